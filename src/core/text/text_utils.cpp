/*
 * Folds and compares ASCII letters only, replaces single characters, and names the numbered parts
 * of a log file. LogPartFileName splits the name at the extension that ExtensionStart finds, lifts
 * a trailing ".v214" mark off the stem and puts the part number before it.
 */
#include "core/text/text_utils.h"

#include <algorithm>

namespace bramble {
namespace {

constexpr std::string_view kCurrentLogMark = ".v214";

// Offset of the extension's "." within the last path component, or the end of the name.
size_t ExtensionStart(std::string_view file_name) {
  const size_t slash = file_name.rfind('/');
  const size_t name_start = slash == std::string_view::npos ? 0 : slash + 1;
  // A dot before the last slash belongs to a folder: in "a.d/log" the dot at 1 lies before
  // name_start 4, so the whole name is the stem. A leading dot counts, so ".log" has an empty
  // stem.
  const size_t dot = file_name.rfind('.');
  return dot == std::string_view::npos || dot < name_start ? file_name.size() : dot;
}

char UpperAscii(char c) {
  return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}

}  // namespace

std::string UpperCaseAscii(std::string_view text) {
  std::string upper(text);
  for (char& c : upper) c = UpperAscii(c);
  return upper;
}

bool SameTextAscii(std::string_view a, std::string_view b) {
  // The four-iterator form makes texts of different lengths unequal instead of reading past the
  // shorter one.
  return std::equal(a.begin(), a.end(), b.begin(), b.end(),
                    [](char x, char y) { return UpperAscii(x) == UpperAscii(y); });
}

std::string ReplaceChar(std::string_view text, char character, char replacement) {
  std::string replaced(text);
  std::replace(replaced.begin(), replaced.end(), character, replacement);
  return replaced;
}

std::string LogPartFileName(std::string_view log_file_name, int part) {
  const size_t extension_start = ExtensionStart(log_file_name);
  std::string_view stem = log_file_name.substr(0, extension_start);
  const std::string_view extension = log_file_name.substr(extension_start);
  std::string_view mark;
  if (stem.ends_with(kCurrentLogMark)) {
    stem.remove_suffix(kCurrentLogMark.size());
    mark = kCurrentLogMark;
  }
  std::string result(stem);
  result += '.';
  result += std::to_string(part);
  result += mark;
  result += extension;
  return result;
}

}  // namespace bramble
