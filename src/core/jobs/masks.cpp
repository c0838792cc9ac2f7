#include "core/jobs/masks.h"

#include "core/jobs/compiled_pattern.h"

namespace bramble {
namespace {

// "*.*" would demand a dot; users mean every name by it.
constexpr std::string_view kAllFilesMask = "*.*";

bool IsWildcard(char c) {
  return c == '*' || c == '?';
}

// A "*" swallows the "*" and "?" on both sides of it: "a?*?b" becomes "a*b".
std::string CollapseWildcardRuns(std::string_view mask) {
  std::string out;
  out.reserve(mask.size());
  for (size_t i = 0; i < mask.size(); ++i) {
    if (mask[i] != '*') {
      out.push_back(mask[i]);
      continue;
    }
    while (!out.empty() && IsWildcard(out.back())) out.pop_back();
    out.push_back('*');
    while (i + 1 < mask.size() && IsWildcard(mask[i + 1])) ++i;
  }
  return out;
}

// Only the wildcards, the dot and the backslash are translated; every other character keeps its
// regular-expression meaning, as users of the masks have always had it.
std::string WildcardsToRegExp(std::string_view mask) {
  std::string out;
  out.reserve(mask.size() * 2);
  for (const char c : mask) {
    switch (c) {
      case '.':
        out += "[.]";
        break;
      case '*':
        out += ".*";
        break;
      case '?':
        out += '.';
        break;
      case '\\':
        out += "\\\\";
        break;
      default:
        out += c;
    }
  }
  return out;
}

}  // namespace

std::string MaskToRegExp(std::string_view mask) {
  if (mask == kAllFilesMask) mask = "*";
  return WildcardsToRegExp(CollapseWildcardRuns(mask));
}

std::vector<std::string> MasksToRegExps(const std::vector<std::string>& masks) {
  std::vector<std::string> patterns;
  patterns.reserve(masks.size());
  for (const std::string& mask : masks) patterns.push_back(MaskToRegExp(mask));
  return patterns;
}

bool MatchRegExp(std::string_view pattern, std::string_view subject) noexcept {
  try {
    TMatchData scratch;
    return TCompiledPattern(pattern).MatchesAtEnd(subject, scratch);
  } catch (...) {
    return false;
  }
}

bool IsFolderPattern(std::string_view pattern) {
  return !pattern.empty() && pattern.back() == kFolderMark;
}

std::string ToFolderEntry(std::string entry) {
  if (!IsFolderPattern(entry)) entry += kFolderMark;
  return entry;
}

}  // namespace bramble
