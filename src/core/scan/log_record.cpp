/*
 * Assembles log records. The Format functions put the given time's date and time before the text
 * fields, and the short form leaves detail and sizes empty. The Now functions hand the fields to
 * MakeLogRecord and MakeShortLogRecord, which stamp the record with the clock's time.
 */
#include "core/scan/log_record.h"

#include "core/time/date_time.h"

namespace bramble {

TLogRecord FormatLogRecord(const LocalDateTime& made, const TLogRecordFields& record) {
  return TLogRecord{{FormatLogDate(made), FormatLogTime(made), std::string(record.action),
                     std::string(record.subject), std::string(record.detail),
                     std::string(record.size), std::string(record.archive_size)}};
}

TLogRecord FormatShortLogRecord(const LocalDateTime& made, std::string_view action,
                                std::string_view subject) {
  // Only two empty fields follow the subject, so a short record has six fields, against the full
  // record's seven.
  return TLogRecord{{FormatLogDate(made), FormatLogTime(made), std::string(action),
                     std::string(subject), std::string(), std::string()}};
}

TLogRecord LogRecordNow(const TLogRecordFields& record) {
  return MakeLogRecord(record.action, record.subject, record.detail, record.size,
                       record.archive_size);
}

TLogRecord ShortLogRecordNow(std::string_view action, std::string_view subject) {
  return MakeShortLogRecord(action, subject);
}

}  // namespace bramble
