#pragma once
// How the walk sees a listed entry by its name and path alone, before anything is read from it:
// entries it passes by, and what the job's include and ignore patterns say of it.

#include <string>
#include <string_view>
#include <vector>

namespace bramble {

class TKeepFileItem;
class TPatternCache;

// "." and "..", and entries under the file actions' temporary name: a copy, save or archive
// another writer is still making, or one a killed writer left (the next writer into that folder
// clears it). Never a file of the user's to act on, count or log.
bool IsPassedBy(std::string_view name);

struct TEntryFlags {
  bool included = false;
  bool ignored = false;
  bool folder_ignored = false;  // a folder pattern matched: the folder is not entered at all
};

// The job's patterns can leave an entry out or ignore it (without, every entry is included and
// none ignored, whatever its path).
bool HasEntryPatterns(const TKeepFileItem& job);

// The patterns' verdict on `test_path` (a folder's ends in "/"), tested through `patterns`, a
// cache only the calling thread uses.
TEntryFlags EntryFlags(const TKeepFileItem& job, TPatternCache& patterns,
                       const std::string& test_path, bool is_folder);

bool MatchesAnyPattern(TPatternCache& patterns, const std::vector<std::string>& list,
                       const std::string& subject);

}  // namespace bramble
