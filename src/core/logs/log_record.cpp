/*
 * Builds log records as lists of fields, joins them with TAB for trace text or file output, and
 * splits joined lines back into fields. The record makers read the local date and time once and
 * put them in front of the given fields. The UTF-16 writer escapes each field on its own through
 * the codec before joining, and the UTF-16 reader turns each field back to UTF-8.
 */
#include "core/logs/log_record.h"

#include "core/text/codec.h"
#include "core/time/date_time.h"

namespace bramble {
namespace {

TLogRecord Stamped(std::initializer_list<std::string_view> rest) {
  const LocalDateTime now = LocalNowFields();
  TLogRecord record;
  record.Fields.reserve(2 + rest.size());
  record.Fields.push_back(FormatLogDate(now));
  record.Fields.push_back(FormatLogTime(now));
  for (const std::string_view field : rest) record.Fields.emplace_back(field);
  return record;
}

}  // namespace

std::string TLogRecord::Text() const {
  std::string text;
  for (std::size_t i = 0; i < Fields.size(); ++i) {
    if (i > 0) text += '\t';
    text += Fields[i];
  }
  return text;
}

TLogRecord MakeLogRecord(std::string_view action, std::string_view subject, std::string_view detail,
                         std::string_view size, std::string_view archive_size) {
  return Stamped({action, subject, detail, size, archive_size});
}

TLogRecord MakeShortLogRecord(std::string_view action, std::string_view subject) {
  // Four given fields, the last two empty, make six with the date and time.
  return Stamped({action, subject, {}, {}});
}

TLogRecord LogRecordFromText(std::string_view line) {
  TLogRecord record;
  while (true) {
    const std::size_t tab = line.find('\t');
    record.Fields.emplace_back(line.substr(0, tab));
    // Splitting stops only when no TAB is left, so "" gives one empty field and "a\t" gives "a"
    // and "".
    if (tab == std::string_view::npos) break;
    line.remove_prefix(tab + 1);
  }
  return record;
}

std::u16string LogRecordToUtf16(const TLogRecord& record) {
  // Counting one unit per field covers the TABs between them, with one unit to spare.
  std::size_t units = record.Fields.size();
  for (const std::string& field : record.Fields) units += field.size();
  std::u16string line;
  line.reserve(units);  // UTF-8 never has fewer bytes than UTF-16 has units
  for (std::size_t i = 0; i < record.Fields.size(); ++i) {
    if (i > 0) line += u'\t';
    text::AppendRecordFieldUtf16(line, record.Fields[i]);
  }
  return line;
}

TLogRecord LogRecordFromUtf16(std::u16string_view line) {
  TLogRecord record;
  while (true) {
    const std::size_t tab = line.find(u'\t');
    record.Fields.push_back(text::Utf16ToUtf8(line.substr(0, tab)));
    if (tab == std::u16string_view::npos) break;
    line.remove_prefix(tab + 1);
  }
  return record;
}

}  // namespace bramble
