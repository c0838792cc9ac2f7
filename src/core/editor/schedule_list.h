#pragma once
// What the Schedule view shows for each job: its folder, description, whether it is on hold, the
// weekdays it may run, how often, and its last and next run; and the same table as text for the
// clipboard. The window only draws this.

#include <array>
#include <string>
#include <vector>

#include "core/jobs/scheduler.h"

namespace bramble {

class TKeepFileItem;
class TKeepFileList;

enum class TScheduleColumn : int {
  kFolder = 0,
  kDescription,
  kStatus,     // "Disabled" for a job on hold, else empty: its schedule starts nothing then
  kDays,
  kTimetable,  // "Purge every 30 minutes", "Purge at 12:00"
  kLastRun,
  kNextRun,
};
inline constexpr int kScheduleColumnCount = 7;

using TScheduleRow = std::array<std::string, kScheduleColumnCount>;

// The column's title in the current language.
std::string ScheduleHeader(TScheduleColumn column);

// The allowed days, Monday first, as the short day names of the current language joined by
// blanks; empty when no day is allowed.
std::string WeekDaysText(TWeek week);

// How the next run follows from the last one; empty for a mode no editor makes.
std::string TimetableText(const TScheduler& schedule);

// The row of `job`. Asking for the next run may clear the schedule's fired-today mark, as every
// reader of the next run does.
TScheduleRow ScheduleRowOf(TKeepFileItem& job);
std::vector<TScheduleRow> ScheduleRowsOf(const TKeepFileList& jobs);

// The header and the rows: TAB between cells, CR LF between rows. A TAB, CR or LF inside a cell
// (possible in a folder name) becomes a blank, so that every row stays one line of its cells.
std::string ScheduleClipboardText(const std::vector<TScheduleRow>& rows);

}  // namespace bramble
