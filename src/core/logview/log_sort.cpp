/*
 * Sorts the log table by one column without reordering rows mid-sort. One key per row is computed
 * first, then a list of row indices is stable-sorted, and only at the end are the rows moved into
 * the new order. Each column gives keys of a single variant alternative, so keys compare as
 * doubles, integers or text. A stop request is thrown out of the comparator. Since the rows have
 * not moved yet, a stopped sort leaves the table as it was.
 */
#include "core/logview/log_sort.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <numeric>
#include <optional>
#include <string_view>
#include <variant>
#include <vector>

namespace bramble {
namespace {

// Comparisons between two looks at the stop request; a sort of a million rows asks some thousand
// times.
constexpr std::size_t kComparisonsPerCheck = 4096;

struct SortStopped {};

std::optional<long long> Number(std::string_view text) {
  long long value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  // Rejects an empty text and any text with anything after the number, so "12 KB" is not a number.
  if (error != std::errc() || end != text.data() + text.size() || text.empty()) return std::nullopt;
  return value;
}

using SortKey = std::variant<double, long long, std::string_view>;

SortKey KeyOf(const TLogRow& row, std::size_t column) {
  switch (column) {
    case lcDate:
    case lcTime:
      return row.Moment;
    case lcArchiving:
      return PackingRatio(row);
    case lcFileSize:
    case lcArchiveSize:
      // A size that is not a number gets key -1, placing it before every real size.
      return Number(row.Cells[column]).value_or(-1);
    default:
      // Views into the row cells, which stay put until the sort is done and rows are moved.
      return std::string_view(row.Cells[column]);
  }
}

}  // namespace

// A file size of 2000 with an archive size of 500 gives 25. Rounding is to the nearest whole
// percent.
long long PackingRatio(const TLogRow& row) {
  const std::string& file = row[lcFileSize];
  const std::string& archive = row[lcArchiveSize];
  if (file.empty() || archive.empty()) return -1;
  const long long file_size = Number(file).value_or(0);
  if (file_size == 0) return 100;
  const long double ratio =
      static_cast<long double>(Number(archive).value_or(0)) * 100 / static_cast<long double>(file_size);
  return std::llround(ratio);
}

bool SortLogTable(TLogTable& table, std::size_t column, const TLogSortControl& control) {
  if (table.Rows.size() < 2 || column >= kLogColumnCount) return true;
  std::vector<SortKey> keys;
  keys.reserve(table.Rows.size());
  for (const TLogRow& row : table.Rows) keys.push_back(KeyOf(row, column));
  std::vector<std::size_t> order(table.Rows.size());
  std::iota(order.begin(), order.end(), 0);
  std::size_t comparisons = 0;
  // A merge sort of n rows compares about n * log2(n) times: that many comparisons put all n rows
  // in place, as far as the progress bar can tell.
  const std::size_t total = table.Rows.size();
  // For 100000 rows, log2 is about 16.6, so per_row is 17. The first progress call, at 4096
  // comparisons, reports 240 rows. The report is capped at total.
  const std::size_t per_row = std::max<std::size_t>(
      1, static_cast<std::size_t>(std::ceil(std::log2(static_cast<double>(total)))));
  try {
    std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
      if (++comparisons % kComparisonsPerCheck == 0) {
        // Throwing leaves the index list part sorted, but table.Rows is untouched and the function
        // returns false.
        if (control.stop && control.stop()) throw SortStopped{};
        if (control.progress) control.progress(std::min(total, comparisons / per_row), total);
      }
      return keys[a] < keys[b];
    });
  } catch (const SortStopped&) {
    return false;
  }
  std::vector<TLogRow> sorted;
  sorted.reserve(order.size());
  // Each row is moved exactly once, because order is a permutation of the row indices.
  for (const std::size_t index : order) sorted.push_back(std::move(table.Rows[index]));
  table.Rows = std::move(sorted);
  return true;
}

}  // namespace bramble
