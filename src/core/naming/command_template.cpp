/*
 * Prepares archiver commands. A template is split at its first space into the program name and the
 * rest. The rest is cut into words, honouring double quotes. Then %1 and %2 in each word are
 * replaced by the caller's two values, so a value is never split across words or read again for
 * placeholders.
 */
#include "core/naming/command_template.h"

namespace bramble {
namespace {

bool IsBlank(char c) {
  return c == ' ' || c == '\t';
}

// A value at the start of a word that a program would read as an option or, as archivers do
// with "@", as the name of a list of files.
std::string AsArgument(const std::string& value, bool starts_word) {
  if (starts_word && (value.starts_with('-') || value.starts_with('@'))) return "./" + value;
  return value;
}

}  // namespace

TCommandTemplate SplitCommandTemplate(std::string_view command) {
  // Only a space splits here, not a tab. "7z a %1 %2" gives "7z" and " a %1 %2".
  const auto blank = command.find(' ');
  if (blank == std::string_view::npos) return {std::string(command), {}};
  return {std::string(command.substr(0, blank)), std::string(command.substr(blank))};
}

std::optional<std::vector<std::string>> TemplateWords(std::string_view arguments) {
  std::vector<std::string> words;
  std::string word;
  bool in_word = false;
  bool quoted = false;
  for (const char c : arguments) {
    // Quote characters are dropped and only change how blanks are read. `""` still yields an empty
    // word because it sets in_word, and `a "my file" x` gives a, my file and x.
    if (c == '"') {
      quoted = !quoted;
      in_word = true;
    } else if (IsBlank(c) && !quoted) {
      if (in_word) words.push_back(word);
      word.clear();
      in_word = false;
    } else {
      word += c;
      in_word = true;
    }
  }
  // An unclosed quote makes the whole template invalid rather than guessing where the word ends.
  if (quoted) return std::nullopt;
  if (in_word) words.push_back(word);
  return words;
}

std::vector<std::string> FillPlaceholders(const std::vector<std::string>& words,
                                          const std::string& first, const std::string& second) {
  std::vector<std::string> filled;
  filled.reserve(words.size());
  for (const std::string& word : words) {
    std::string out;
    for (std::size_t i = 0; i < word.size(); ++i) {
      if (word[i] == '%' && i + 1 < word.size() && (word[i + 1] == '1' || word[i + 1] == '2')) {
        // The value is protected only when the placeholder opens the word. For example, name "-rf"
        // in word "%2" becomes "./-rf", while "x%2" gives "x-rf".
        out += AsArgument(word[i + 1] == '1' ? first : second, i == 0);
        ++i;
      } else {
        // A % not followed by 1 or 2 stays as it is.
        out += word[i];
      }
    }
    filled.push_back(std::move(out));
  }
  return filled;
}

}  // namespace bramble
