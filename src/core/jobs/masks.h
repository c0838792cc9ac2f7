#pragma once
// File masks: the wildcard entries of a job's include, ignore and empty-folder ignore lists, the
// regular-expression patterns made from them, and the rule by which a path matches a pattern.
//
// On this system "/" separates folders; a folder entry, its pattern and the test path of a folder
// end with "/". A "\" in a mask is an ordinary (literal) character of a file name.

#include <string>
#include <string_view>
#include <vector>

namespace bramble {

inline constexpr char kFolderMark = '/';

// The pattern text of one mask. "*" becomes ".*", "?" becomes ".", "." and "\" are literal, and
// every other character keeps its regular-expression meaning (so "(" opens a group).
std::string MaskToRegExp(std::string_view mask);

// One pattern per mask, in the same order.
std::vector<std::string> MasksToRegExps(const std::vector<std::string>& masks);

// True when the leftmost match of `pattern` in `subject` ends exactly at the end of `subject`.
// No later match is tried, so a tail that occurs twice can fail. Case-sensitive. A pattern that
// does not compile never matches. Subjects and patterns are bytes: a byte that is not UTF-8 counts
// as one character. Compiles the pattern anew on every call; see TPatternCache for repeated tests.
bool MatchRegExp(std::string_view pattern, std::string_view subject) noexcept;

// An entry or pattern that names a folder (it ends with "/").
bool IsFolderPattern(std::string_view pattern);

// Every empty-folder ignore entry names a folder: appends the missing "/".
std::string ToFolderEntry(std::string entry);

}  // namespace bramble
