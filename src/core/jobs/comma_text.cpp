/*
 * Writes and reads the comma text of a string list, so that ToCommaText's output reads back
 * through FromCommaText as the same list. Only entries that need it are quoted. An empty entry is
 * written bare, as nothing between commas, and the reader turns a trailing comma into a final
 * empty entry.
 */
#include "core/jobs/comma_text.h"

namespace bramble {
namespace {

constexpr char kQuote = '"';
constexpr char kDelimiter = ',';

// Blanks and every byte below them; bytes of UTF-8 sequences are above.
bool IsBlankOrControl(char c) {
  // The unsigned cast matters where char is signed: without it, bytes from 0x80 up would be
  // negative and count as control characters.
  return static_cast<unsigned char>(c) <= ' ';
}

bool NeedsQuotes(std::string_view entry) {
  for (const char c : entry) {
    if (IsBlankOrControl(c) || c == kQuote || c == kDelimiter) return true;
  }
  return false;
}

std::string Quoted(std::string_view entry) {
  std::string quoted(1, kQuote);
  for (const char c : entry) {
    if (c == kQuote) quoted.push_back(kQuote);
    quoted.push_back(c);
  }
  quoted.push_back(kQuote);
  return quoted;
}

size_t SkipBlanks(std::string_view text, size_t at) {
  while (at < text.size() && IsBlankOrControl(text[at])) ++at;
  return at;
}

// The quoted entry that starts at `at`; `at` moves past its closing quote.
std::string ReadQuoted(std::string_view text, size_t& at) {
  std::string entry;
  for (++at; at < text.size(); ++at) {
    if (text[at] != kQuote) {
      entry.push_back(text[at]);
    } else if (at + 1 < text.size() && text[at + 1] == kQuote) {
      entry.push_back(kQuote);
      ++at;
    } else {
      ++at;
      break;
    }
  }
  return entry;
}

std::string ReadPlain(std::string_view text, size_t& at) {
  const size_t start = at;
  while (at < text.size() && !IsBlankOrControl(text[at]) && text[at] != kDelimiter) ++at;
  return std::string(text.substr(start, at - start));
}

}  // namespace

std::string ToCommaText(const std::vector<std::string>& entries) {
  // An empty entry needs no quotes, so a lone one would give "", which reads back as no entries at
  // all.
  if (entries.size() == 1 && entries[0].empty()) return std::string(2, kQuote);
  std::string text;
  for (size_t i = 0; i < entries.size(); ++i) {
    if (i > 0) text.push_back(kDelimiter);
    text += NeedsQuotes(entries[i]) ? Quoted(entries[i]) : entries[i];
  }
  return text;
}

std::vector<std::string> FromCommaText(std::string_view text) {
  std::vector<std::string> entries;
  size_t at = SkipBlanks(text, 0);
  while (at < text.size()) {
    // An entry that starts at a comma reads as empty: "a,,b" gives "a", "", "b".
    entries.push_back(text[at] == kQuote ? ReadQuoted(text, at) : ReadPlain(text, at));
    at = SkipBlanks(text, at);
    if (at < text.size() && text[at] == kDelimiter) {
      // This pairs with the writer: {"a", ""} is written "a," and reads back as both entries.
      if (at + 1 == text.size()) entries.emplace_back();
      at = SkipBlanks(text, at + 1);
    }
  }
  return entries;
}

}  // namespace bramble
