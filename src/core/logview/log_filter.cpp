/*
 * Turns the log view's filter positions into concrete checks. A time entry becomes the first date
 * it admits, an action entry becomes the action words it keeps, and a job entry becomes the work
 * folders whose logs are read. The caption lists give the order the positions index into. The word
 * table follows the action captions one for one. Dates are built as LocalDateTime and passed once
 * through EncodeDateTime and DecodeDateTime, so the fields the decoder derives are filled in.
 */
#include "core/logview/log_filter.h"

#include <algorithm>
#include <array>

#include "core/time/date_time.h"

namespace bramble {
namespace {

LocalDateTime DateOnly(int year, int month, int day) {
  LocalDateTime date;
  date.year = year;
  date.month = month;
  date.day = day;
  return DecodeDateTime(EncodeDateTime(date));  // sets the weekday
}

// Counts back through the day number, so month and year ends need no special case: 1 March 2024
// back one day decodes to 29 February 2024.
LocalDateTime DaysBack(const LocalDateTime& today, int days) {
  return DecodeDateTime(
      static_cast<TDateTime>(DaysFromCivil(today.year, today.month, today.day) - days));
}

// Months are numbered from year 0 as year * 12 + month - 1, so the subtraction borrows across
// years: March 2024 is 24290, back 5 is 24285, which splits into year 2023 and remainder 9, giving
// 1 October 2023.
LocalDateTime FirstOfMonthBack(const LocalDateTime& today, int months) {
  const int index = today.year * 12 + (today.month - 1) - months;
  return DateOnly(index / 12, index % 12 + 1, 1);
}

}  // namespace

// Day entries go back entry - 1 days, so "Last Day" starts today and "Last 3 Days" two days back.
// Week entries go back 6, 13 and 20 days, so today is one of the 7, 14 or 21 days. Month entries
// start at the first of a month, with "Last Month" meaning the current month. "Last Year" starts
// on 1 January of the current year.
LocalDateTime TimeFilterStartDate(int entry, const LocalDateTime& today) {
  switch (entry) {
    case tfLastDay:
    case tfLastDay + 1:
    case tfLastDay + 2:
    case tfLastDay + 3:
    case tfLastDay + 4:
    case tfLastDay + 5:
      return DaysBack(today, entry - tfLastDay);
    case tfLastWeek:
      return DaysBack(today, 6);
    case tfLast2Weeks:
      return DaysBack(today, 13);
    case tfLast3Weeks:
      return DaysBack(today, 20);
    case tfLastMonth:
      return FirstOfMonthBack(today, 0);
    case tfLast2Months:
      return FirstOfMonthBack(today, 1);
    case tfLast3Months:
      return FirstOfMonthBack(today, 2);
    case tfLastHalfYear:
      return FirstOfMonthBack(today, 5);
    case tfLastYear:
      return DateOnly(today.year, 1, 1);
    // tfAllTime has no case of its own and lands here, as does any negative or too large entry.
    default:
      return DateOnly(today.year - 3, 1, 1);
  }
}

const std::vector<std::string_view>& TimeFilterCaptions() {
  static const std::vector<std::string_view> kCaptions{
      "All Time",     "Last Day",     "Last 2 Days",  "Last 3 Days",    "Last 4 Days",
      "Last 5 Days",  "Last 6 Days",  "Last Week",    "Last 2 Week",    "Last 3 Week",
      "Last Month",   "Last 2 Month", "Last 3 Month", "Last Half Year", "Last Year"};
  return kCaptions;
}

const std::vector<std::string_view>& ActionFilterCaptions() {
  static const std::vector<std::string_view> kCaptions{
      "All Actions", "Archived", "Deleted",         "Recycle Bin", "Moved",        "Copyed",
      "Report",      "Error",    "Recreate Folder", "Shortcut",    "Start / Stop", "Totals"};
  return kCaptions;
}

// Positions match ActionFilterCaptions and TActionFilterEntry. Each word is compared whole against
// a record's action field, so "Moved & Zip" needs its own entry beside "Moved". "Totals" gathers
// the total words that the single-action entries also keep.
const std::vector<std::string_view>& ActionFilterWords(int entry) {
  static const std::array<std::vector<std::string_view>, 12> kWords = {{
      {},
      {"Archived", "Archived Total"},
      {"Deleted", "Delete Total"},
      {"RecycleBin", "RecycleBin Total"},
      {"Moved", "Moved & Zip", "Move Total"},
      {"Copy", "Copy & Zip", "Copy Total"},
      {"Report", "Report Total"},
      {"Error"},
      {"Delete Folder", "Recreate Folder"},
      {"Create Shortcut", "Delete Shortcut"},
      {"Thread Started.", "Thread Finished.", "Thread Stoped."},
      {"Move Total", "Copy Total", "Report Total", "Delete Total", "Archived Total",
       "RecycleBin Total"},
  }};
  // An out-of-range entry gets the empty list, which ActionFilterKeeps reads as keeping every
  // action.
  if (entry < 0 || entry >= static_cast<int>(kWords.size())) return kWords[0];
  return kWords[static_cast<std::size_t>(entry)];
}

bool ActionFilterKeeps(int entry, std::string_view action) {
  const std::vector<std::string_view>& words = ActionFilterWords(entry);
  return words.empty() || std::find(words.begin(), words.end(), action) != words.end();
}

// A positive entry is 1-based into work_folders: entry 2 reads work_folders[1]. Zero and negative
// entries take every folder, keeping each folder's first position and dropping later repeats.
std::vector<std::string> JobFoldersToRead(const std::vector<std::string>& work_folders, int entry) {
  if (entry > 0) {
    if (static_cast<std::size_t>(entry) > work_folders.size()) return {};
    return {work_folders[static_cast<std::size_t>(entry - 1)]};
  }
  std::vector<std::string> folders;
  for (const std::string& folder : work_folders) {
    if (std::find(folders.begin(), folders.end(), folder) == folders.end()) {
      folders.push_back(folder);
    }
  }
  return folders;
}

}  // namespace bramble
