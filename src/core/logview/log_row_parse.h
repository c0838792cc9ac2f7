#pragma once
// One line of a job log turned into a row of the log table.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/logview/log_line_reader.h"
#include "core/logview/log_table.h"
#include "platform/time/clock.h"

namespace bramble {

// Language texts of the warning rows.
inline constexpr int kTextErrorReadingLog = 476;  // "Error reading of log-file."
inline constexpr int kTextLogDamaged = 477;       // "Log file is damage or corrupt."

// The fields of a line as the reader gave it: CRs dropped, split at TAB, each field UTF-8 (the
// escaped bytes of a current-format line back as they were); fields past F7 have no column and are
// dropped. An empty line gives no fields.
std::vector<std::string> LogLineFields(std::string_view line, TLogTextEncoding encoding);

// F1 with every character but digits and "." made a ".", read as "D.M.YYYY" ("5.3.2013" too).
std::optional<LocalDateTime> ParseLogDateField(std::string_view field);
// F2 with every character but digits and ":" made a ":", read by the schedule's time parser.
std::optional<LocalDateTime> ParseLogTimeField(std::string_view field);

// The row of a record: the date and time in the locale's forms, the action, F4 on from column 5.
// Nothing when the date or time cannot be read.
std::optional<TLogRow> LogRowFromFields(const std::vector<std::string>& fields);

// A row that stands for a problem with a log file rather than for a record.
TLogRow LogWarningRow(std::string_view mark, std::string_view message,
                      std::string_view log_file = {});

}  // namespace bramble
