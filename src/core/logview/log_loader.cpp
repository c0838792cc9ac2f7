/*
 * Loads the log table in one TLoadRun. It walks each chosen work folder, that folder's log file
 * names for the date range, and each name's parts, reading every file line by line. Each line is
 * split into fields, filtered by date and action, made into a row and checked at once, so its mark
 * shows whether the row's file still exists. File problems become warning rows that follow that
 * file's rows. A cancel is asked after every line, and the rows gathered so far are returned.
 */
#include "core/logview/log_loader.h"

#include <cerrno>

#include "core/logs/log_file_names.h"
#include "core/logs/logger.h"
#include "core/logs/size_text.h"
#include "core/logview/log_file_list.h"
#include "core/logview/log_row_parse.h"
#include "core/text/language.h"
#include "core/time/date_time.h"
#include "platform/fs/file_owner.h"
#include "platform/fs/regular_file_reader.h"

namespace bramble {
namespace {

// Shared by every file of one load, so all rows and warning rows go into the same table in reading
// order.
struct TLoadRun {
  const TLogFilter& filter;
  const TLogLoadCallbacks& callbacks;
  std::optional<uid_t> trusted_owner;
  std::int64_t first_day;  // the time filter's start date as a day number
  TLogTable table;
  bool cancelled = false;
};

std::int64_t DayNumber(const LocalDateTime& date) {
  return DaysFromCivil(date.year, date.month, date.day);
}

// The row of one line, or nothing; `bad` is set for a line that cannot be read.
std::optional<TLogRow> FilteredRow(const TLoadRun& run, const std::vector<std::string>& fields,
                                   bool& bad) {
  // The date is parsed here only when a time filter is set. An unreadable date then marks the line
  // bad. With "All Time", LogRowFromFields catches it instead.
  if (run.filter.TimeEntry != tfAllTime) {
    const std::optional<LocalDateTime> date = ParseLogDateField(fields[0]);
    if (!date) {
      bad = true;
      return std::nullopt;
    }
    // Compares whole days, so any record on the first day passes whatever its time.
    if (DayNumber(*date) < run.first_day) return std::nullopt;
  }
  // A line with fewer than three fields is matched with an empty action, which only an entry with
  // no words keeps.
  if (!ActionFilterKeeps(run.filter.ActionEntry, fields.size() > 2 ? fields[2] : std::string())) {
    return std::nullopt;
  }
  std::optional<TLogRow> row = LogRowFromFields(fields);
  if (!row) bad = true;
  return row;
}

// The log at `path`, opened through the trusted way when an owner is required; nothing, with a
// warning row unless it is simply missing, when it cannot be read or is refused.
std::optional<RegularFileReader> OpenLogFile(TLoadRun& run, const std::string& path) {
  FileResult opened;
  if (!run.trusted_owner) {
    std::optional<RegularFileReader> file = RegularFileReader::Open(path, opened);
    // A missing file adds no row; any other open error adds a warning row naming the path.
    if (!file && opened.error != ENOENT) {
      run.table.Rows.push_back(LogWarningRow(kMarkWarning, opened.message, path));
    }
    return file;
  }
  UniqueFd fd;
  FileOwnership ownership;
  std::string error;
  // The ownership is checked on the descriptor that was opened, and that same descriptor is
  // adopted for reading, so the file checked is the file read.
  switch (OpenFileWithOwnership(path, fd, ownership, &error)) {
    case FileReadStatus::kMissing:
      return std::nullopt;
    case FileReadStatus::kFailed:
      run.table.Rows.push_back(LogWarningRow(kMarkWarning, error, path));
      return std::nullopt;
    case FileReadStatus::kRead:
      break;
  }
  if (const std::string problem = OwnershipProblem(ownership, *run.trusted_owner);
      !problem.empty()) {
    const std::string message = "Log file " + path + " refused: " + problem;
    TLogger::getInstance().error(message);
    // A refusal is reported three ways: the trace, the Refused callback, and a warning row.
    if (run.callbacks.Refused) run.callbacks.Refused(message);
    run.table.Rows.push_back(LogWarningRow(kMarkWarning, message, path));
    return std::nullopt;
  }
  std::optional<RegularFileReader> file = RegularFileReader::Adopt(std::move(fd), opened);
  if (!file) run.table.Rows.push_back(LogWarningRow(kMarkWarning, opened.message, path));
  return file;
}

void ReadLogFile(TLoadRun& run, const std::string& path, TLogTextEncoding encoding) {
  const std::optional<RegularFileReader> file = OpenLogFile(run, path);
  if (!file) return;
  TLogLineReader reader(*file, encoding);
  bool bad_lines = false;
  std::string line;
  // Empty lines give no row but still report progress and ask for a cancel.
  while (reader.NextLine(line)) {
    const std::vector<std::string> fields = LogLineFields(line, encoding);
    if (!fields.empty()) {
      bool bad = false;
      std::optional<TLogRow> row = FilteredRow(run, fields, bad);
      bad_lines = bad_lines || bad;
      if (row) {
        run.table.Rows.push_back(std::move(*row));
        // Checked right after being appended, so its index is the last one.
        run.table.CheckRow(run.table.Rows.size() - 1);
      }
    }
    if (run.callbacks.Progress) run.callbacks.Progress(path, reader.Position(), file->Size());
    if (run.callbacks.Cancelled && run.callbacks.Cancelled()) {
      run.cancelled = true;
      break;
    }
  }
  // One damaged-log row per file, however many of its lines were bad.
  if (bad_lines) {
    run.table.Rows.push_back(LogWarningRow(kMarkWarning, LanguageText(kTextLogDamaged), path));
  }
  if (reader.Error() != 0) {
    run.table.Rows.push_back(LogWarningRow(kMarkWarning, SystemErrorText(reader.Error()), path));
  }
}

}  // namespace

std::string LogLoadProgressText(const std::string& log_file, std::int64_t done, std::int64_t size) {
  return log_file + " (" + SizeToText(done) + " / " + SizeToText(size) + ")";
}

// Rounds down: 512 of 2048 bytes gives 25; a size of 0 or less, or done at or past size, gives
// 100.
int LogLoadProgressPercent(std::int64_t done, std::int64_t size) {
  if (size <= 0 || done >= size) return 100;
  return static_cast<int>(done * 100 / size);
}

TLogTable LoadLogTable(const TLogSettings& settings, const std::vector<std::string>& work_folders,
                       const TLogFilter& filter, const TLogLoadCallbacks& callbacks,
                       std::optional<uid_t> trusted_owner) {
  // Read once, so every folder and file of the load uses the same date range.
  const LocalDateTime today = LocalNowFields();
  const LocalDateTime first_date = TimeFilterStartDate(filter.TimeEntry, today);
  TLoadRun run{filter, callbacks, trusted_owner, DayNumber(first_date), {}};
  if (settings.LogPath.empty()) return run.table;
  for (const std::string& folder : JobFoldersToRead(work_folders, filter.JobEntry)) {
    for (const std::string& name : JobLogFileNames(settings, folder, first_date, today)) {
      // The file name's extension alone decides whether lines are read as UTF-16 or as single
      // bytes.
      const TLogTextEncoding encoding =
          name.ends_with(kLogFileExtension) ? TLogTextEncoding::Utf16Le : TLogTextEncoding::Bytes;
      for (const std::string& path : LogFileWithParts(name)) {
        ReadLogFile(run, path, encoding);
        // A cancel stops the load before any further part, name or folder is read.
        if (run.cancelled) return std::move(run.table);
      }
    }
  }
  return std::move(run.table);
}

std::optional<uid_t> TrustedLogOwner() {
  const uid_t user = EffectiveUserId();
  // Root must own the logs it reads; for any other user no owner is required.
  return user == 0 ? std::optional<uid_t>(user) : std::nullopt;
}

}  // namespace bramble
