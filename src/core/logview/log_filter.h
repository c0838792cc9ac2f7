#pragma once
// The three filters of the log view, each chosen by its position in its list: the time filter
// (0 "All Time" .. 14 "Last Year"), the action filter (0 "All Actions" .. 11 "Totals") and the job
// filter (0 every job, n the n-th job's work folder).

#include <string>
#include <string_view>
#include <vector>

#include "platform/time/clock.h"

namespace bramble {

enum TTimeFilterEntry : int {
  tfAllTime = 0,
  tfLastDay = 1,  // 2 .. 6: "Last 2 Days" .. "Last 6 Days"
  tfLastWeek = 7,
  tfLast2Weeks = 8,
  tfLast3Weeks = 9,
  tfLastMonth = 10,
  tfLast2Months = 11,
  tfLast3Months = 12,
  tfLastHalfYear = 13,
  tfLastYear = 14,
};

enum TActionFilterEntry : int {
  afAllActions = 0,
  afArchived = 1,
  afDeleted = 2,
  afRecycleBin = 3,
  afMoved = 4,
  afCopied = 5,
  afReport = 6,
  afError = 7,
  afRecreateFolder = 8,
  afShortcut = 9,
  afStartStop = 10,
  afTotals = 11,
};

// The captions of the entries as the window's form has them (the language table may replace them
// on screen; the position is what counts).
const std::vector<std::string_view>& TimeFilterCaptions();
const std::vector<std::string_view>& ActionFilterCaptions();

struct TLogFilter {
  int TimeEntry = tfAllTime;
  int ActionEntry = afAllActions;
  int JobEntry = 0;
};

// The first date the time filter admits, at midnight, counted back from `today`'s date across
// month and year ends. "All Time" admits every record; for it this gives 1 January three years
// back, where the day files of mode 1 are looked for from. Unknown entries count as "All Time".
LocalDateTime TimeFilterStartDate(int entry, const LocalDateTime& today);

// The action words an action filter entry keeps; empty for "All Actions" and unknown entries.
const std::vector<std::string_view>& ActionFilterWords(int entry);
bool ActionFilterKeeps(int entry, std::string_view action);

// The work folders whose logs are read: all of them for entry 0 (a folder shared by several jobs
// once, as they share its log), else the one chosen; none for an entry past the list.
std::vector<std::string> JobFoldersToRead(const std::vector<std::string>& work_folders, int entry);

}  // namespace bramble
