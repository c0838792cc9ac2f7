/*
 * Builds the Schedule view's text rows from jobs and turns them into clipboard text. Every visible
 * string comes from LanguageText by number, and titles and the "Purge" labels lose trailing blanks
 * and colons first. A row is filled column by column from the job's folder, description, enabled
 * state, scheduler week and mode, and its last and next scan times. The clipboard text puts a
 * header row first and turns TABs and line breaks inside cells into blanks.
 */
#include "core/editor/schedule_list.h"

#include <algorithm>

#include "core/control/keep_file_list.h"
#include "core/jobs/keep_file_item.h"
#include "core/text/language.h"

namespace bramble {
namespace {

// Indexed by the TScheduleColumn value, so this order must follow that enum.
constexpr int kHeaderTexts[kScheduleColumnCount] = {
    224,  // "Job Folder"
    492,  // "Description"
    139,  // "Status"
    218,  // "Days"
    172,  // "Schedule"
    210,  // "Last purge time:"
    212,  // "Next purge time:"
};
constexpr int kDisabledText = 321;
constexpr int kPurgeEveryText = 207;
constexpr int kPurgeAtText = 208;
constexpr int kMinutesText = 216;
constexpr int kHoursText = 217;

// Short day names, Monday first, with their bits.
constexpr struct {
  TWeek bit;
  int text;
} kDays[] = {{dwMonday, 164}, {dwTuesday, 165}, {dwWednesday, 166}, {dwThursday, 167},
             {dwFriday, 168}, {dwSaturday, 169}, {dwSunday, 163}};

// Texts ending in blanks or colons, as "Last purge time:" does, lose them. They can then serve as
// column titles or start a phrase such as "Purge every 30 minutes".
std::string TrimmedText(int n) {
  std::string text = LanguageText(n);
  while (!text.empty() && (text.back() == ' ' || text.back() == ':')) text.pop_back();
  return text;
}

std::string Cell(std::string text) {
  std::replace_if(
      text.begin(), text.end(), [](char c) { return c == '\t' || c == '\r' || c == '\n'; }, ' ');
  return text;
}

}  // namespace

std::string ScheduleHeader(TScheduleColumn column) {
  return TrimmedText(kHeaderTexts[static_cast<int>(column)]);
}

std::string WeekDaysText(TWeek week) {
  std::string text;
  for (const auto& day : kDays) {
    if ((week & day.bit) == 0) continue;
    if (!text.empty()) text += ' ';
    text += LanguageText(day.text);
  }
  return text;
}

std::string TimetableText(const TScheduler& schedule) {
  switch (schedule.Mode()) {
    case TScheduler::kEveryMinutes:
      return TrimmedText(kPurgeEveryText) + ' ' + std::to_string(schedule.Minutes()) + ' ' +
             LanguageText(kMinutesText);
    case TScheduler::kEveryHours:
      return TrimmedText(kPurgeEveryText) + ' ' + std::to_string(schedule.Hours()) + ' ' +
             LanguageText(kHoursText);
    case TScheduler::kDailyAt:
      // Only the first five characters of the scheduler's time text are shown; a shorter text
      // stays whole.
      return TrimmedText(kPurgeAtText) + ' ' + schedule.Time().substr(0, 5);
    default:
      return {};
  }
}

TScheduleRow ScheduleRowOf(TKeepFileItem& job) {
  TScheduleRow row;
  const auto set = [&row](TScheduleColumn column, std::string text) {
    row[static_cast<std::size_t>(column)] = std::move(text);
  };
  set(TScheduleColumn::kFolder, job.StartFolder());
  set(TScheduleColumn::kDescription, job.Description);
  set(TScheduleColumn::kStatus, job.Enabled() ? std::string() : LanguageText(kDisabledText));
  set(TScheduleColumn::kDays, WeekDaysText(job.Scheduler().Week()));
  set(TScheduleColumn::kTimetable, TimetableText(job.Scheduler()));
  set(TScheduleColumn::kLastRun, job.LastScanTime());
  set(TScheduleColumn::kNextRun, job.NextScanTime());
  return row;
}

std::vector<TScheduleRow> ScheduleRowsOf(const TKeepFileList& jobs) {
  std::vector<TScheduleRow> rows;
  rows.reserve(static_cast<std::size_t>(jobs.Count()));
  for (int i = 0; i < jobs.Count(); ++i) rows.push_back(ScheduleRowOf(jobs[i]));
  return rows;
}

std::string ScheduleClipboardText(const std::vector<TScheduleRow>& rows) {
  // The header is built as a row too, so it passes through the same cell cleaning and TAB joining
  // as the data.
  TScheduleRow header;
  for (int c = 0; c < kScheduleColumnCount; ++c) {
    header[static_cast<std::size_t>(c)] = ScheduleHeader(static_cast<TScheduleColumn>(c));
  }
  std::string text;
  const auto append = [&text](const TScheduleRow& row) {
    for (std::size_t c = 0; c < row.size(); ++c) {
      if (c > 0) text += '\t';
      text += Cell(row[c]);
    }
  };
  append(header);
  for (const TScheduleRow& row : rows) {
    // CR LF goes before each data row rather than after it, so the text never ends with a line
    // break.
    text += "\r\n";
    append(row);
  }
  return text;
}

}  // namespace bramble
