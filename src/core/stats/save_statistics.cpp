#include "core/stats/save_statistics.h"

#include <algorithm>
#include <cerrno>
#include <limits>
#include <optional>
#include <utility>
#include <vector>

#include "core/logs/logger.h"
#include "core/stats/statistic_file.h"
#include "core/time/date_time.h"
#include "platform/fs/entry_ops.h"
#include "platform/fs/folder_handle.h"
#include "platform/fs/shared_file.h"
#include "platform/process/process_umask.h"

namespace bramble {
namespace {

using Rows = std::vector<TStatisticRow>;

// A file of 31 rows of fifteen 64-bit numbers takes less than 20 KiB; a much bigger one is not
// ours to read whole.
constexpr std::size_t kLargestStatisticFile = 1 << 20;
constexpr mode_t kNewStatisticFileMode = 0644;  // before the umask

// Reports why a save left the file as it was.
bool Refused(const std::string& file_name, const std::string& reason) {
  TLogger::getInstance().error("SaveStatistics() - " + file_name + ": " + reason +
                               "; the file is left as it was");
  return false;
}

// The statistics file's folder and name; a name without a folder is in the working folder.
std::pair<std::string, std::string> FolderAndName(const std::string& file_name) {
  const auto slash = file_name.rfind('/');
  if (slash == std::string::npos) return {".", file_name};
  return {slash == 0 ? "/" : file_name.substr(0, slash), file_name.substr(slash + 1)};
}

// Values come from files anyone can edit: a sum stops at the largest number instead of wrapping.
std::int64_t AddSaturating(std::int64_t a, std::int64_t b) {
  std::int64_t sum = 0;
  if (__builtin_add_overflow(a, b, &sum)) {
    return b > 0 ? std::numeric_limits<std::int64_t>::max()
                 : std::numeric_limits<std::int64_t>::min();
  }
  return sum;
}

Rows ZeroRows(int count) {
  Rows rows(static_cast<std::size_t>(count));
  for (int i = 0; i < count; ++i) rows[static_cast<std::size_t>(i)].Index = i + 1;
  return rows;
}

// Reads the file's rows over `rows`; false when a row to be read cannot be converted.
bool ReadRows(std::string_view bytes, Rows& rows, const std::string& file_name) {
  const std::vector<std::u16string> lines = StatisticLines(bytes, rows.size());
  for (std::size_t j = 0; j < lines.size(); ++j) {
    const std::optional<std::int64_t> index = StatisticRowIndex(lines[j]);
    if (index && *index > static_cast<std::int64_t>(rows.size())) break;
    const std::optional<TStatisticRow> row = ParseStatisticRow(lines[j]);
    if (!row) {
      return Refused(file_name, "row " + std::to_string(j + 1) + " has a field without a number");
    }
    rows[j] = *row;
  }
  return true;
}

// Month m's row is m when row 1 holds month 1, as it always does in a file this program wrote.
std::size_t MonthlyTarget(const Rows& rows, int month) {
  std::int64_t number = month + rows[0].Index - 1;
  if (number > 12) number -= 12;
  if (number < 1) number += 12;  // a row 1 with index 0 would point before the first row
  return static_cast<std::size_t>(number - 1);
}

// Sum of floor(j / divisor) for j = first .. last.
std::int64_t SumOfQuotients(std::int64_t first, std::int64_t last, std::int64_t divisor) {
  std::int64_t sum = 0;
  for (std::int64_t j = first; j <= last; ++j) sum = AddSaturating(sum, j / divisor);
  return sum;
}

// `events` > 1: q holds the sums of that many handled-file events (each q1 = 1, q12 = 0).
void ApplyDaily(Rows& rows, std::size_t target, TStatisticValues& q, std::int64_t events) {
  TStatisticValues& c = rows[target].Values;
  if (StatisticValue(c, 12) < StatisticValue(q, 12)) {
    StatisticValue(c, 12) = StatisticValue(q, 12);
    StatisticValue(c, 1) = StatisticValue(q, 1);
  } else if (StatisticValue(q, 12) == 0) {
    StatisticValue(c, 1) = AddSaturating(StatisticValue(c, 1), StatisticValue(q, 1));
  }
  std::int64_t files = 0;
  std::int64_t largest_sizes = 0;
  std::int64_t smallest = 0;
  std::int64_t biggest = 0;
  std::int64_t active_days = 0;
  for (const TStatisticRow& row : rows) {
    const std::int64_t c1 = StatisticValue(row.Values, 1);
    const std::int64_t c12 = StatisticValue(row.Values, 12);
    files = AddSaturating(files, c1);
    largest_sizes = AddSaturating(largest_sizes, c12);
    if (c12 > 0 && (smallest == 0 || c12 < smallest)) smallest = c12;
    biggest = std::max(biggest, c12);
    if (c1 > 0) ++active_days;
  }
  StatisticValue(q, 1) = active_days > 0 ? files / active_days : files;
  StatisticValue(q, 12) = active_days > 0 ? largest_sizes / active_days : largest_sizes;
  // Saved one by one, each event would add the month's average as it stood after it; the days'
  // biggest sizes are the same for all of them, so the monthly row either takes the last average
  // (q12 > 0) or adds up all of them, which is what q1 then carries.
  if (events > 1 && StatisticValue(q, 12) == 0 && active_days > 0) {
    StatisticValue(q, 1) = SumOfQuotients(files - events + 1, files, active_days);
  }
  StatisticValue(q, 13) = smallest;
  StatisticValue(q, 14) = biggest;
}

void ApplyMonthly(TStatisticValues& c, const TStatisticValues& q) {
  if (StatisticValue(q, 12) > 0) {
    StatisticValue(c, 12) = StatisticValue(q, 12);
    StatisticValue(c, 13) = StatisticValue(q, 13);
    StatisticValue(c, 14) = StatisticValue(q, 14);
    StatisticValue(c, 1) = StatisticValue(q, 1);
  } else if (StatisticValue(q, 12) == 0) {
    StatisticValue(c, 1) = AddSaturating(StatisticValue(c, 1), StatisticValue(q, 1));
  }
}

}  // namespace

bool SaveStatistics(const std::string& file_name, bool daily, const LocalDateTime& today,
                    TStatisticValues& q, std::int64_t events) {
  const int row_count = daily ? DaysInMonth(today.year, today.month) : 12;
  if (row_count <= 0) return false;
  const auto [folder_path, name] = FolderAndName(file_name);
  if (!IsPlainEntryName(name)) return Refused(file_name, "no file name");
  // A program file, not a job's: no link another user could lay leads the save elsewhere.
  const std::optional<FolderHandle> folder = FolderHandle::OpenTrusted(folder_path);
  if (!folder) return Refused(file_name, "cannot open its folder: " + SystemErrorText(errno));
  // The whole read, change and replace happens under the lock, so that another process's save
  // in between is never lost.
  std::string lock_error;
  const std::optional<FolderLock> lock = FolderLock::Take(*folder, &lock_error);
  if (!lock) return Refused(file_name, lock_error);

  std::string bytes;
  const FileResult read = ReadSmallEntry(*folder, name, kLargestStatisticFile, bytes);
  if (!read.ok() && read.error != ENOENT) return Refused(file_name, read.message);
  // The new file keeps the old one's read and write bits; a data file never needs more.
  EntryInfo existing;
  const mode_t mode = read.ok() && ReadEntryInfo(*folder, name, existing).ok()
                          ? existing.mode & 0666
                          : ModeUnderUmask(kNewStatisticFileMode);
  Rows rows = ZeroRows(row_count);
  if (!ReadRows(bytes, rows, file_name)) return false;

  const std::size_t target =
      daily ? static_cast<std::size_t>(today.day - 1) : MonthlyTarget(rows, today.month);
  TStatisticValues& c = rows[target].Values;
  for (int n = 2; n <= 11; ++n) {
    StatisticValue(c, n) = AddSaturating(StatisticValue(c, n), StatisticValue(q, n));
  }
  TStatisticValues updated = q;
  if (daily) {
    ApplyDaily(rows, target, updated, events);
  } else {
    ApplyMonthly(c, updated);
  }
  // Replaced whole: a full disk or a crash leaves the old file, never a cut one.
  const FileResult written =
      WriteEntryAtomically(*folder, name, StatisticRowsToUtf16Le(rows), mode, true);
  if (!written.ok()) return Refused(file_name, written.message);
  q = updated;
  return true;
}

void UpdateFileStatistics(const std::string& statistic_path, const std::string& start_folder,
                          TKeepFileAction action, bool ziping, std::int64_t file_size,
                          std::int64_t archive_size) {
  SaveStatisticEvents(statistic_path, start_folder, LocalNowFields(),
                      FileStatisticValues(action, ziping, file_size, archive_size), 1);
}

void SaveStatisticEvents(const std::string& statistic_path, const std::string& start_folder,
                         const LocalDateTime& day, TStatisticValues q, std::int64_t events) {
  if (statistic_path.empty() || events < 1) return;
  SaveStatistics(DailyStatisticFileName(statistic_path, start_folder, day.year, day.month), true,
                 day, q, events);
  SaveStatistics(MonthlyStatisticFileName(statistic_path, start_folder, day.year), false, day, q,
                 events);
}

}  // namespace bramble
