#pragma once
// The command templates of external archivers: "7zz a -aoa -- %1 %2" is the executable's name,
// then the argument template. The template is split into words first and the placeholders are put
// into single words afterwards, so a file name with blanks, quotes or ";" stays one argument and
// nothing in it is ever read as a further word.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace bramble {

struct TCommandTemplate {
  std::string executable_name;  // the text before the first blank
  std::string arguments;        // the rest, from the blank on; empty without a blank
};

TCommandTemplate SplitCommandTemplate(std::string_view command);

// The words of an argument template: split at blanks and tabs; a double-quoted stretch belongs to
// its word and loses its quotes ("%1" is the word %1). nullopt for a quote that is never closed.
std::optional<std::vector<std::string>> TemplateWords(std::string_view arguments);

// Puts `first` and `second` in place of every %1 and %2 inside each word, in one pass (a value is
// never searched for placeholders itself). A relative value that begins with "-" or "@" and begins
// its word is given a leading "./", so that no program takes a file name for an option or a list
// file.
std::vector<std::string> FillPlaceholders(const std::vector<std::string>& words,
                                          const std::string& first, const std::string& second);

}  // namespace bramble
