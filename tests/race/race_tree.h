#pragma once
// The trees of a racing round and what the checks read back from the disk: a tree of tracked
// files with unique bytes (one id each), root's canary folder that mirrors it, snapshots of what
// must not change, and the census that finds each tracked file wherever it ended up.

#include <sys/types.h>

#include <map>
#include <set>
#include <string>
#include <vector>

namespace bramble::testing {

inline constexpr uid_t kRacerUser = 65534;
inline constexpr gid_t kRacerGroup = 65534;

// The folders of the tree ("" is the work folder) and its files, relative to the work folder.
std::vector<std::string> TreeFolders();
std::vector<std::string> TreeFiles();

// The bytes of tracked file `id` in round `round`: unique within the round, each a size of its own.
std::string TrackedContent(int id, int round);

// Writes the tree below `root` (files old, some read-only), everything given to `owner`/`group`.
void WriteTree(const std::string& root, int round, uid_t owner, gid_t group);
// Root's canary: the same names below `root`, other bytes, owned by root, some read-only.
void WriteCanary(const std::string& root);
// What a canary file holds; never found anywhere but in the canary.
bool IsCanaryContent(const std::string& bytes);

// Every entry below `root` (not following links) as one line of its kind, mode, owner, size, write
// time and bytes or link text, by relative path; `skipped` top-level names are left out. The root's
// own times are not part of it.
std::map<std::string, std::string> SnapshotTree(const std::string& root,
                                                const std::set<std::string>& skipped = {});

// Where the tracked files are: a file holding tracked bytes counts for its id, and so does every
// ZIP archive member holding them; links are passed over. What is neither tracked nor expected
// (a canary's bytes, a damaged copy, a left-over temporary file) is listed as a problem.
struct Census {
  std::map<int, std::vector<std::string>> plain;     // id -> paths of files holding its bytes
  std::map<int, std::vector<std::string>> archived;  // id -> archives holding its bytes
  std::vector<std::string> problems;

  int PlainCount(int id) const;
  int ArchivedCount(int id) const;
};

// Adds what is below `root` to the census; `label` names the area in its paths.
void TakeCensus(const std::string& root, const std::string& label, int round, Census& census);

}  // namespace bramble::testing
