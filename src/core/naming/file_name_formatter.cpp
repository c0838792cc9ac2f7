/*
 * Expands a destination-name template. Run copies plain text, turning "\" into "/", until a "<"
 * starts a token. It gathers characters up to the next ">" and passes the token to Evaluate.
 * Evaluate tries the name and path tokens first, then the moment fields, then the environment
 * tokens, then the folder tokens; a token that none of them claims adds nothing. An Expansion
 * holds the text being built, the local time read once in its constructor, and the folder list,
 * which is built on the first <folder.N>. It serves a single Run, because Run moves the result
 * out.
 */
#include "core/naming/file_name_formatter.h"

#include <charconv>
#include <cstdlib>
#include <optional>
#include <vector>

#include "platform/time/clock.h"

namespace bramble {
namespace {

constexpr char kSeparator = '/';
constexpr std::string_view kFolderToken = "<folder.";
constexpr std::string_view kCutFolderToken = "<cut.folder.";
constexpr std::string_view kVariablePrefix = "<VAR_";

bool IsSeparator(char c) {
  return c == kSeparator;
}

// A number right-aligned in `width`, padded with zeros.
std::string Padded(int value, int width) {
  // A longer number is not cut: Padded(7, 2) gives "07", while Padded(12345, 4) gives "12345".
  std::string digits = std::to_string(value);
  if (static_cast<int>(digits.size()) < width)
    digits.insert(0, static_cast<std::size_t>(width) - digits.size(), '0');
  return digits;
}

std::string Variable(const char* name) {
  const char* value = std::getenv(name);
  return value ? value : "";
}

// The first variable of `names` that is set; the Windows name comes first, then the name the same
// thing has here.
std::string FirstVariable(std::initializer_list<const char*> names) {
  for (const char* name : names) {
    if (const char* value = std::getenv(name)) return value;
  }
  return {};
}

std::string_view BareName(std::string_view path) {
  const auto slash = path.rfind(kSeparator);
  return slash == std::string_view::npos ? path : path.substr(slash + 1);
}

// The folder part with its last separator; empty when there is none.
std::string_view FolderPart(std::string_view path) {
  const auto slash = path.rfind(kSeparator);
  return slash == std::string_view::npos ? std::string_view{} : path.substr(0, slash + 1);
}

// A name's extension starts at its last dot.
std::string_view Extension(std::string_view name) {
  const auto dot = name.rfind('.');
  return dot == std::string_view::npos ? std::string_view{} : name.substr(dot + 1);
}

std::string_view WithoutExtension(std::string_view name) {
  const auto dot = name.rfind('.');
  return dot == std::string_view::npos ? name : name.substr(0, dot);
}

// N of "<folder.N>" and "<cut.folder.N>": a decimal integer between the prefix and the ">".
std::optional<int> TokenNumber(std::string_view token, std::string_view prefix) {
  // The digits lie between the prefix and the closing ">": for "<folder.12>" that is substr(8, 2),
  // which is "12". A leading "+" is skipped because from_chars rejects it. "12a" gives nullopt;
  // "-3" parses and is left to the callers' range checks.
  std::string_view digits = token.substr(prefix.size(), token.size() - prefix.size() - 1);
  if (!digits.empty() && digits.front() == '+') digits.remove_prefix(1);
  int value = 0;
  const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
  if (digits.empty() || error != std::errc{} || end != digits.data() + digits.size())
    return std::nullopt;
  return value;
}

// Each entry after the first keeps its leading separator; the final separator is never an entry.
std::vector<std::string> FolderList(std::string_view file_name) {
  std::vector<std::string> entries;
  std::string piece;
  for (const char c : FolderPart(file_name)) {
    if (IsSeparator(c) && !piece.empty()) {
      entries.push_back(piece);
      piece.clear();
    }
    piece += c;
  }
  return entries;
}

std::string CollapseDoubledSeparators(std::string text) {
  const std::size_t length = text.size();
  // Example: "/a//b" becomes "/a/b".
  for (std::size_t i = 0; i + 2 < length && i + 1 < text.size(); ++i) {
    if (IsSeparator(text[i]) && IsSeparator(text[i + 1])) text.erase(i, 1);
  }
  return text;
}

// Removes component `n` (1 = the text before the first separator) with its leading separator.
void CutFolder(std::string& result, int n) {
  // Doubled separators are collapsed first so that each separator marks one component boundary.
  // Example with "/x/y/z": for n=2 the separators are at 0, 2 and 4, so erase(0, 2) leaves "/y/z".
  // If `n` exceeds the number of separators, the text stays as it is.
  result = CollapseDoubledSeparators(result);
  if (n < 1) return;
  std::vector<std::size_t> separators;
  for (std::size_t i = 0; i < result.size(); ++i) {
    if (IsSeparator(result[i])) separators.push_back(i);
  }
  if (separators.size() < static_cast<std::size_t>(n)) return;
  if (n == 1) {
    result.erase(0, separators[0]);
    return;
  }
  const std::size_t from = separators[static_cast<std::size_t>(n) - 2];
  result.erase(from, separators[static_cast<std::size_t>(n) - 1] - from);
}

class Expansion {
 public:
  Expansion(std::string_view work_folder, std::string_view dest_folder, std::string_view file_name)
      : work_folder_(work_folder),
        dest_folder_(dest_folder),
        file_name_(file_name),
        now_(ToLocal(GetClock().Now())) {}

  // A second "<" inside a token just joins the token, so "<a<b>" matches nothing and adds nothing.
  // A ">" outside any token stays in the text; it then evaluates an empty token, which adds
  // nothing. A "<" that is never closed, together with everything after it, is dropped. A "\"
  // inside a token is not converted.
  std::string Run(std::string_view formatter) {
    bool inside = false;
    std::string token;
    for (const char c : formatter) {
      if (c == '<') inside = true;
      if (inside) {
        token += c;
      } else {
        result_ += c == '\\' ? kSeparator : c;
      }
      if (c == '>') {
        inside = false;
        Evaluate(token);
        token.clear();
      }
    }
    // This also removes doubles that form where a token's value meets a literal "/", for example a
    // work folder ending in "/" followed by "/".
    return CollapseDoubledSeparators(std::move(result_));
  }

 private:
  void Evaluate(std::string_view token) {
    // The bare name is the text after the last "/", so a "\" in a file name belongs to the name.
    const std::string_view name = BareName(file_name_);
    if (token == "<file.name>") {
      result_ += WithoutExtension(name);
    } else if (token == "<file.ext>") {
      result_ += Extension(name);
    } else if (token == "<file.name.ext>") {
      result_ += name;
    } else if (token == "<file.path>") {
      const std::string_view folder = FolderPart(file_name_);
      // The path is cut by length only, without comparing the texts. Example: the file
      // "/dst/sub/f.txt" has the folder "/dst/sub/" (9 characters); with the destination "/dst/"
      // (5 characters) the token gives "sub/". If the destination is not shorter than the folder,
      // the token adds nothing.
      if (dest_folder_.size() < folder.size()) result_ += folder.substr(dest_folder_.size());
    } else if (token == "<work.folder>") {
      result_ += work_folder_;
    } else if (!EvaluateMoment(token) && !EvaluateEnvironment(token)) {
      EvaluateFolder(token);
    }
  }

  bool EvaluateMoment(std::string_view token) {
    struct Field {
      std::string_view token;
      int value;
      int width;
    };
    const Field fields[] = {{"<YY>", now_.year, 4},       {"<MM>", now_.month, 2},
                            {"<DD>", now_.day, 2},        {"<hh>", now_.hour, 2},
                            {"<mm>", now_.minute, 2},     {"<ss>", now_.second, 2},
                            {"<ms>", now_.millisecond, 3}};
    for (const Field& field : fields) {
      if (token == field.token) {
        result_ += Padded(field.value, field.width);
        return true;
      }
    }
    return false;
  }

  bool EvaluateEnvironment(std::string_view token) {
    struct Named {
      std::string_view token;
      std::initializer_list<const char*> variables;
    };
    // Each entry lists the variable names to try in order. A token that matches but has none of
    // its variables set adds an empty text and is still claimed.
    static const Named kNamed[] = {
        {"<SYSTEMDRIVE>", {"SystemDrive"}}, {"<SYSTEMROOT>", {"SystemRoot"}},
        {"<WINDIR>", {"windir"}},           {"<PROGRAMFILES>", {"ProgramFiles"}},
        {"<TEMP>", {"TEMP", "TMPDIR"}},     {"<OS>", {"OS"}},
        {"<USERDOMAIN>", {"USERDOMAIN"}},   {"<USERNAME>", {"USERNAME", "USER"}}};
    for (const Named& named : kNamed) {
      if (token == named.token) {
        result_ += FirstVariable(named.variables);
        return true;
      }
    }
    // "<VAR_" then the name then ">": the first five characters and the last one.
    if (token.size() < kVariablePrefix.size() + 1 ||
        token.substr(0, kVariablePrefix.size()) != kVariablePrefix)
      return false;
    const std::string variable(
        token.substr(kVariablePrefix.size(), token.size() - kVariablePrefix.size() - 1));
    if (!variable.empty()) result_ += Variable(variable.c_str());
    return true;
  }

  void EvaluateFolder(std::string_view token) {
    if (token.starts_with(kFolderToken)) {
      const auto n = TokenNumber(token, kFolderToken);
      // The list comes from `file_name_`, not from the text built so far, and it is built at most
      // once per expansion.
      if (!folders_) folders_ = FolderList(file_name_);
      // N counts from 1: for "/a/b/c.txt", <folder.2> gives "/b". An N out of range, or not a
      // number, adds nothing.
      if (n && *n >= 1 && static_cast<std::size_t>(*n) <= folders_->size())
        result_ += (*folders_)[static_cast<std::size_t>(*n) - 1];
    } else if (token.starts_with(kCutFolderToken)) {
      // CutFolder edits `result_`, so it affects only the text produced before this token in the
      // formatter.
      if (const auto n = TokenNumber(token, kCutFolderToken)) CutFolder(result_, *n);
    }
  }

  std::string_view work_folder_;
  std::string_view dest_folder_;
  std::string_view file_name_;
  LocalDateTime now_;
  std::string result_;
  std::optional<std::vector<std::string>> folders_;
};

}  // namespace

std::string ExpandFileNameFormatter(std::string_view work_folder, std::string_view dest_folder,
                                    std::string_view file_name, std::string_view formatter) {
  try {
    return Expansion(work_folder, dest_folder, file_name).Run(formatter);
  } catch (...) {  // out of memory: the move or copy then fails on the empty path
    return {};
  }
}

bool IsBadFormattedPath(std::string_view path) {
  // An empty path is bad. A lone ">" that Run kept as text, for example, also makes the path bad.
  if (path.empty() || path.front() != kSeparator) return true;
  return path.find_first_of("*?\"<>|") != std::string_view::npos;
}

}  // namespace bramble
