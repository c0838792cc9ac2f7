/*
 * Decides how the walk treats an entry from its name and path alone. HasEntryPatterns tells
 * whether a job's patterns can matter at all, and EntryFlags applies the include list first and
 * then the ignore list.
 */
#include "core/scan/entry_flags.h"

#include <algorithm>

#include "core/jobs/keep_file_item.h"
#include "core/jobs/masks.h"
#include "core/jobs/pattern_cache.h"
#include "platform/fs/temp_entry.h"

namespace bramble {

bool IsPassedBy(std::string_view name) {
  return name == "." || name == ".." || IsTempEntryName(name);
}

bool HasEntryPatterns(const TKeepFileItem& job) {
  // ".*" (the masks "*" and "*.*") includes everything, as no include pattern does.
  const auto& includes = job.IncludeFileListRegExp();
  // An empty include list or one holding ".*" includes every path.
  const bool includes_all =
      includes.empty() || std::find(includes.begin(), includes.end(), ".*") != includes.end();
  return !includes_all || !job.IgnoredFileListRegExp().empty();
}

TEntryFlags EntryFlags(const TKeepFileItem& job, TPatternCache& patterns,
                       const std::string& test_path, bool is_folder) {
  TEntryFlags flags;
  const auto& includes = job.IncludeFileListRegExp();
  flags.included = includes.empty() || MatchesAnyPattern(patterns, includes, test_path);
  for (const auto& pattern : job.IgnoredFileListRegExp()) {
    // An excluded file can be neither ignored nor skipped, so no ignore pattern needs testing.
    if (!flags.included && !is_folder) break;
    const bool folder_pattern = IsFolderPattern(pattern);
    // For an excluded folder, only folder patterns count, since they decide whether it is entered.
    if (!flags.included && !folder_pattern) continue;
    if (!patterns.Match(pattern, test_path)) continue;
    // An excluded folder matched by a folder pattern gets ignored false but folder_ignored true.
    // An included file that matches keeps testing only in case a later folder pattern also
    // matches.
    flags.ignored = flags.included;
    if (folder_pattern) {
      flags.folder_ignored = true;
      break;
    }
  }
  return flags;
}

bool MatchesAnyPattern(TPatternCache& patterns, const std::vector<std::string>& list,
                       const std::string& subject) {
  for (const auto& pattern : list) {
    if (patterns.Match(pattern, subject)) return true;
  }
  return false;
}

}  // namespace bramble
