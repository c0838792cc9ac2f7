#pragma once
// The folder analysis of the Statistics page: a size tree of a chosen folder and its hundred
// biggest files, filled by a walk (AnalyseFolder or any FolderTreeVisitor feed) on a background
// thread while the page reads snapshots from its own thread.

#include <atomic>
#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

#include "platform/fs/folder_tree.h"

namespace bramble {

inline constexpr std::size_t kTopFileCount = 100;

struct TSizeNode {
  std::string Name;
  bool IsFolder = false;
  std::int64_t Size = 0;         // a folder: everything below it (finished subfolders)
  std::int64_t FileCount = 0;    // a folder: files below it, at any depth
  std::int64_t FolderCount = 0;  // a folder: folders below it, at any depth
  std::vector<TSizeNode> Children;
};

struct TTopFile {
  std::string RelativeName;  // path below the chosen folder
  std::int64_t Size = 0;

  friend bool operator==(const TTopFile&, const TTopFile&) = default;
};

struct TTopFiles {
  std::int64_t TotalSize = 0;  // of all files found
  std::int64_t FileCount = 0;
  std::vector<TTopFile> Files;  // biggest first, at most kTopFileCount
};

struct TTopSlice {
  std::string Label;
  std::int64_t Size = 0;

  friend bool operator==(const TTopSlice&, const TTopSlice&) = default;
};

class TFolderAnalysis final : public FolderTreeVisitor {
 public:
  explicit TFolderAnalysis(std::string root);

  // The feed of the walk.
  void EnterFolder(const std::string& name) override;
  void File(const std::string& name, std::int64_t size) override;
  void LeaveFolder() override;

  const std::string& Root() const { return FRoot; }
  // Copies, safe while the walk runs.
  TSizeNode SizeTree() const;
  TTopFiles TopFiles() const;
  // The pie: the first ten of the Top 100 by name, "Rest files from Top 100" (the others of the
  // hundred) and "Other files" (all files found minus the hundred).
  std::vector<TTopSlice> TopPie() const;

  // "Root Folder: <root>" and a line per file of the Top 100: kind, size, share of all files
  // found in whole percent (100 when nothing was found), relative name, each followed by TAB.
  std::u16string Top100Text() const;
  // "Root Folder: <root> TAB n folders, TAB m files", then the size tree depth-first, one TAB of
  // indent per level, each entry with its share of the parent folder's size.
  std::u16string FileListText() const;

 private:
  void AddToTop(const std::string& name, std::int64_t size);
  std::string RelativeName(const std::string& name) const;

  const std::string FRoot;
  mutable std::mutex FMutex;  // guards everything below
  TSizeNode FTree;
  std::vector<TSizeNode*> FOpenFolders;  // the path from FTree to the folder being walked
  TTopFiles FTop;
};

// Share of `part` in `whole` in whole percent, rounded; a whole of 0 counts as 100 (an empty
// folder or an analysis that found nothing yet).
int SizePercent(std::int64_t part, std::int64_t whole);

// Walks `root` into `analysis`; false when it cannot be read or `stop` was set.
bool AnalyseFolder(TFolderAnalysis& analysis, const std::atomic<bool>* stop = nullptr);

}  // namespace bramble
