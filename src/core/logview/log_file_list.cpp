/*
 * Lists the log file names of a work folder. NamingDates picks the dates the effective logging
 * mode keeps, and LogFileNameForDate turns each date into a current-format name. Each name also
 * gets an old-format twin, and all the old names come before the current ones. LogFileWithParts
 * expands one plain name into its numbered parts found on disk, followed by the name itself.
 */
#include "core/logview/log_file_list.h"

#include "core/logs/log_file_names.h"
#include "core/text/text_utils.h"
#include "core/time/date_time.h"
#include "platform/fs/shared_file.h"

namespace bramble {
namespace {

// The dates whose files the mode keeps, as moments for the name builder.
std::vector<LocalDateTime> NamingDates(const TLogSettings& settings,
                                       const LocalDateTime& first_date,
                                       const LocalDateTime& today) {
  std::vector<LocalDateTime> dates;
  switch (EffectiveLoggingMode(settings.LoggingMode)) {
    case TLoggingMode::lmOneFile:
      dates.push_back(today);
      break;
    case TLoggingMode::lmDayFiles: {
      // Dates are compared as day counts, so the loop includes both first_date and today. A
      // first_date after today gives no dates.
      const std::int64_t last = DaysFromCivil(today.year, today.month, today.day);
      for (std::int64_t day = DaysFromCivil(first_date.year, first_date.month, first_date.day);
           day <= last; ++day) {
        dates.push_back(DecodeDateTime(static_cast<TDateTime>(day)));
      }
      break;
    }
    case TLoggingMode::lmWeekdayFiles:
      // 2 January 2000 was a Sunday.
      for (int weekday = 0; weekday < 7; ++weekday) {
        dates.push_back(
            DecodeDateTime(static_cast<TDateTime>(DaysFromCivil(2000, 1, 2 + weekday))));
      }
      break;
  }
  return dates;
}

std::string OldFormatName(std::string current) {
  // The name is expected to end with the current extension. That many characters are cut off and
  // ".log" is appended.
  current.resize(current.size() - kLogFileExtension.size());
  current += kOldLogFileExtension;
  return current;
}

}  // namespace

std::vector<std::string> JobLogFileNames(const TLogSettings& settings, std::string_view work_folder,
                                         const LocalDateTime& first_date,
                                         const LocalDateTime& today) {
  std::vector<std::string> current;
  for (const LocalDateTime& date : NamingDates(settings, first_date, today)) {
    current.push_back(LogFileNameForDate(settings, work_folder, date));
  }
  std::vector<std::string> names;
  names.reserve(current.size() * 2);
  for (const std::string& name : current) names.push_back(OldFormatName(name));
  names.insert(names.end(), current.begin(), current.end());
  return names;
}

std::vector<std::string> LogFileWithParts(const std::string& plain_name) {
  std::vector<std::string> files;
  if (plain_name.ends_with(kLogFileExtension)) {
    // Parts are probed from 1 upward, and the first missing number ends the search. With parts 1,
    // 2 and 4 on disk, only 1 and 2 are listed before the plain name.
    for (int part = 1;; ++part) {
      std::string name = LogPartFileName(plain_name, part);
      if (!EntryExists(name)) break;
      files.push_back(std::move(name));
    }
  }
  files.push_back(plain_name);
  return files;
}

}  // namespace bramble
