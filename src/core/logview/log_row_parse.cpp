/*
 * Turns the raw bytes of a log line into field strings, and fields into a TLogRow. The date and
 * time fields are normalised first: every character that is not a digit becomes the separator, so
 * dates and times written with other separators read the same. Fields F4 to F7 fill columns 5 to
 * 8. LogWarningRow builds the rows that stand for file problems rather than records.
 */
#include "core/logview/log_row_parse.h"

#include <algorithm>
#include <charconv>

#include "core/logs/log_record.h"
#include "core/text/codec.h"
#include "core/time/date_time.h"
#include "core/time/locale_date_time.h"
#include "core/time/time_text.h"

namespace bramble {
namespace {

// F1 to F7 have a place in a row: F1 and F2 the date and time, F3 the action, F4 to F7 columns 5
// to 8.
constexpr std::size_t kFieldsWithAColumn = 7;

// Both length bounds and a full parse are required, so "2013" passes for a year while "213" or
// "20131" does not.
bool ReadNumber(std::string_view text, std::size_t min_digits, std::size_t max_digits, int& value) {
  if (text.size() < min_digits || text.size() > max_digits) return false;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  return error == std::errc() && end == text.data() + text.size();
}

bool IsDigit(char16_t c) {
  return c >= u'0' && c <= u'9';
}

// Every code point that is neither a digit nor `kept` becomes `kept`, one for one, so that fixed
// positions count characters.
std::string OnlyDigitsAnd(std::string_view field, char16_t kept) {
  // Worked on as UTF-16 so that a character outside the basic plane, a surrogate pair, is replaced
  // by a single separator: "5/3/2013" with '.' becomes "5.3.2013", with its length in characters
  // unchanged.
  std::u16string units = text::Utf8ToUtf16(field);
  std::u16string result;
  for (std::size_t i = 0; i < units.size(); ++i) {
    const char16_t c = units[i];
    // A surrogate pair is one character.
    if (c >= 0xD800 && c <= 0xDBFF && i + 1 < units.size() && units[i + 1] >= 0xDC00 &&
        units[i + 1] <= 0xDFFF) {
      ++i;
    }
    result += IsDigit(c) ? c : kept;
  }
  return text::Utf16ToUtf8(result);
}

}  // namespace

std::vector<std::string> LogLineFields(std::string_view line, TLogTextEncoding encoding) {
  std::vector<std::string> fields;
  if (encoding == TLogTextEncoding::Utf16Le) {
    std::u16string units = text::LeBytesToUtf16(line);
    // Every CR is removed, not only one before the line feed.
    std::erase(units, u'\r');
    if (units.empty()) return fields;
    fields = LogRecordFromUtf16(units).Fields;
  } else {
    std::string bytes(line);
    std::erase(bytes, '\r');
    if (bytes.empty()) return fields;
    fields = LogRecordFromText(bytes).Fields;
  }
  // Extra fields are cut here, so LogRowFromFields never sees more than seven.
  if (fields.size() > kFieldsWithAColumn) fields.resize(kFieldsWithAColumn);
  return fields;
}

std::optional<LocalDateTime> ParseLogDateField(std::string_view field) {
  const std::string text = OnlyDigitsAnd(field, u'.');
  const std::size_t first = text.find('.');
  // Only the first two separators split. Everything after the second is the year, so any further
  // separator stops the year from being exactly four digits.
  const std::size_t second = first == std::string::npos ? first : text.find('.', first + 1);
  if (second == std::string::npos) return std::nullopt;
  const std::string_view view(text);
  LocalDateTime date;
  if (!ReadNumber(view.substr(0, first), 1, 2, date.day) ||
      !ReadNumber(view.substr(first + 1, second - first - 1), 1, 2, date.month) ||
      !ReadNumber(view.substr(second + 1), 4, 4, date.year) ||
      !IsValidDate(date.year, date.month, date.day)) {
    return std::nullopt;
  }
  // Passed through EncodeDateTime and DecodeDateTime so the fields the decoder derives are filled,
  // as for the filter's dates.
  return DecodeDateTime(EncodeDateTime(date));
}

std::optional<LocalDateTime> ParseLogTimeField(std::string_view field) {
  return ParseTimeText(OnlyDigitsAnd(field, u':'));
}

std::optional<TLogRow> LogRowFromFields(const std::vector<std::string>& fields) {
  if (fields.size() < 2) return std::nullopt;
  const std::optional<LocalDateTime> date = ParseLogDateField(fields[0]);
  const std::optional<LocalDateTime> time = ParseLogTimeField(fields[1]);
  if (!date || !time) return std::nullopt;
  // The date gives year, month and day and the time gives the rest. Moment holds both as one
  // number, so sorting needs no locale text.
  LocalDateTime moment = *date;
  moment.hour = time->hour;
  moment.minute = time->minute;
  moment.second = time->second;
  moment.millisecond = time->millisecond;
  TLogRow row;
  row.Moment = EncodeDateTime(moment);
  row[lcDate] = LocaleShortDateText(moment);
  row[lcTime] = LocaleLongTimeText(moment);
  if (fields.size() > 2) row[lcAction] = fields[2];
  for (std::size_t i = 3; i < fields.size() && i < kFieldsWithAColumn; ++i) {
    // F4 goes to lcFile and each later field to the next column, so F7 lands in lcArchiveSize.
    row.Cells[lcFile + (i - 3)] = fields[i];
  }
  return row;
}

// The message goes in the file column and the log's path in the destination column. Moment stays
// 0, so warning rows sort before every record by date or time.
TLogRow LogWarningRow(std::string_view mark, std::string_view message, std::string_view log_file) {
  TLogRow row;
  row[lcMark] = mark;
  row[lcAction] = kWarningAction;
  row[lcFile] = message;
  row[lcDestination] = log_file;
  return row;
}

}  // namespace bramble
