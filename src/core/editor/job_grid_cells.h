#pragma once
// What one row of the job grid shows for a job: its status, the eight column texts, the icons of
// the date, option and destination columns, and the row's colours. The window only draws this.
// Icon names are the base names of the program's images ("status_waiting" for status_waiting.svg).

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "core/jobs/job_types.h"

namespace bramble {

class TKeepFileItem;

// The grid's columns, in display order.
enum class TJobGridColumn : int {
  kStatus = 0,
  kFolder = 1,  // start folder when detailed, else description
  kKeep = 2,
  kDate = 3,
  kSettings = 4,
  kDestination = 5,
  kFileMask = 6,
  kIgnoreList = 7,
};
inline constexpr int kJobGridColumnCount = 8;

enum class TJobGridStatus { kRunning, kWaiting, kEnabled, kDisabled };

struct TRgb {
  std::uint8_t r = 0;
  std::uint8_t g = 0;
  std::uint8_t b = 0;
  friend bool operator==(const TRgb&, const TRgb&) = default;
};

struct TJobGridRow {
  TJobGridStatus status = TJobGridStatus::kEnabled;
  // The job's place in the start queue while it waits; 0 otherwise.
  std::int32_t queue_number = 0;
  std::string status_icon;
  // One text per column; the status, date and settings columns have none.
  std::array<std::string, kJobGridColumnCount> texts;
  // Empty when the job judges no file date at all.
  std::string date_icon;
  // One icon per option that is on, in the grid's fixed option order.
  std::vector<std::string> option_icons;
  std::string action_icon;
  TRgb text_color;
  // The job's selection mark (Ctrl+click), drawn in bold.
  bool marked = false;
  friend bool operator==(const TJobGridRow&, const TJobGridRow&) = default;
};

// The header of a column in the current language; column 1 depends on the detailed view.
std::string JobGridHeader(TJobGridColumn column, bool detailed);

// The row of `item`. `animation_frame` (0 or 1) picks the running icon's frame.
TJobGridRow JobGridRowOf(const TKeepFileItem& item, bool detailed, int animation_frame);

// "Move to /dest", "Copy to /dest", "Delete", "Archiving", "Report", "RecycleBin".
std::string JobGridDestinationText(const TKeepFileItem& item);
std::string JobGridActionIcon(TKeepFileAction action);
TRgb JobGridTextColor(TKeepFileAction action);
// Rows alternate white and a faint grey, starting with white.
TRgb JobGridRowBackground(int row);

}  // namespace bramble
