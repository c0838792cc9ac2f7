#include "core/scan/log_record.h"

#include "core/time/date_time.h"

namespace bramble {
namespace {

constexpr char kTab = '\t';

std::string DateAndTime(const LocalDateTime& made) {
  return FormatLogDate(made) + kTab + FormatLogTime(made);
}

void AddField(std::string& line, std::string_view field) {
  line += kTab;
  line += field;
}

}  // namespace

std::string FormatLogRecord(const LocalDateTime& made, const TLogRecord& record) {
  std::string line = DateAndTime(made);
  AddField(line, record.action);
  AddField(line, record.subject);
  AddField(line, record.detail);
  AddField(line, record.size);
  AddField(line, record.archive_size);
  return line;
}

std::string FormatShortLogRecord(const LocalDateTime& made, std::string_view action,
                                 std::string_view subject) {
  std::string line = DateAndTime(made);
  AddField(line, action);
  AddField(line, subject);
  AddField(line, {});
  AddField(line, {});
  return line;
}

std::string LogRecordNow(const TLogRecord& record) {
  return FormatLogRecord(LocalNowFields(), record);
}

std::string ShortLogRecordNow(std::string_view action, std::string_view subject) {
  return FormatShortLogRecord(LocalNowFields(), action, subject);
}

}  // namespace bramble
