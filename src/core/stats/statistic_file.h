#pragma once
// The statistics files of a work folder: a daily file per month (one row per day) and a monthly
// file per year (twelve rows), UTF-16LE rows of fifteen TAB-separated decimal numbers (the row
// index, then c1..c14), each ending in CR LF, no byte-order mark.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/stats/statistic_values.h"

namespace bramble {

struct TStatisticRow {
  std::int64_t Index = 0;
  TStatisticValues Values{};

  friend bool operator==(const TStatisticRow&, const TStatisticRow&) = default;
};

// StatisticPath + folder key + "_Y_M.dat" and "_Y.dat".
std::string DailyStatisticFileName(std::string_view statistic_path, std::string_view start_folder,
                                   int year, int month);
std::string MonthlyStatisticFileName(std::string_view statistic_path, std::string_view start_folder,
                                     int year);

// The complete lines (ended by LF) of UTF-16LE text, at most `max_lines`; CR is dropped anywhere.
std::vector<std::u16string> StatisticLines(std::string_view utf16le_bytes, std::size_t max_lines);

// A row as the files hold it: at most fifteen TAB-separated fields (more are ignored), of each
// field only the digits count, missing trailing fields are 0. Nothing when a field has no digit
// at all or more than a 64-bit number holds.
std::optional<TStatisticRow> ParseStatisticRow(std::u16string_view line);

// The first field of a row by the same rule: the row index.
std::optional<std::int64_t> StatisticRowIndex(std::u16string_view line);

// The rows as file bytes.
std::string StatisticRowsToUtf16Le(const std::vector<TStatisticRow>& rows);

}  // namespace bramble
