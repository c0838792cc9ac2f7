/*
 * Collects a folder's size tree and its hundred biggest files from the callbacks of a folder walk.
 * FOpenFolders is a stack of pointers from the root to the folder being walked. EnterFolder pushes
 * a new child onto it, File adds to the folder on top, and LeaveFolder pops the top folder and
 * adds its totals to its parent. One mutex guards the tree, the stack and the top list, so copies
 * can be taken while the walk runs.
 */
#include "core/stats/folder_analysis.h"

#include <algorithm>

#include "core/text/language.h"

namespace bramble {
namespace {

constexpr std::size_t kPieFiles = 10;
constexpr int kRestFilesFromTop100 = 725;
constexpr int kOtherFiles = 726;

}  // namespace

TFolderAnalysis::TFolderAnalysis(std::string root) : FRoot(std::move(root)) {
  FTree.Name = FRoot;
  FTree.IsFolder = true;
  // The root stays at the bottom of the stack; LeaveFolder refuses to pop it.
  FOpenFolders.push_back(&FTree);
}

void TFolderAnalysis::EnterFolder(const std::string& name) {
  const std::lock_guard lock(FMutex);
  TSizeNode& parent = *FOpenFolders.back();
  parent.Children.push_back(TSizeNode{name, true, 0, 0, 0, {}});
  // A folder's Children grow only while that folder is on top of the stack, so this pointer into
  // the parent's vector stays valid until LeaveFolder pops it.
  FOpenFolders.push_back(&parent.Children.back());
}

void TFolderAnalysis::File(const std::string& name, std::int64_t size) {
  const std::lock_guard lock(FMutex);
  TSizeNode& folder = *FOpenFolders.back();
  folder.Children.push_back(TSizeNode{name, false, size, 0, 0, {}});
  // Only direct files are added here; subfolders add their totals on LeaveFolder, so a folder's
  // figures are final only once it has been left.
  folder.Size += size;
  ++folder.FileCount;
  AddToTop(name, size);
}

void TFolderAnalysis::LeaveFolder() {
  const std::lock_guard lock(FMutex);
  if (FOpenFolders.size() < 2) return;
  const TSizeNode& done = *FOpenFolders.back();
  FOpenFolders.pop_back();
  TSizeNode& parent = *FOpenFolders.back();
  parent.Size += done.Size;
  parent.FileCount += done.FileCount;
  // The +1 counts the folder just left.
  parent.FolderCount += done.FolderCount + 1;
}

// Kept sorted at every step, so that the last of the hundred is always the smallest one and a
// bigger file found later always gets in.
void TFolderAnalysis::AddToTop(const std::string& name, std::int64_t size) {
  FTop.TotalSize += size;
  ++FTop.FileCount;
  std::vector<TTopFile>& files = FTop.Files;
  if (files.size() >= kTopFileCount) {
    // A file that only ties the smallest of the hundred does not get in, so among equal sizes the
    // one found first stays.
    if (size <= files.back().Size) return;
    files.pop_back();
  }
  // upper_bound with "greater than" finds the first file smaller than the new one, which keeps the
  // list biggest first and puts a new file after existing files of the same size.
  const auto place = std::upper_bound(
      files.begin(), files.end(), size,
      [](std::int64_t new_size, const TTopFile& file) { return new_size > file.Size; });
  files.insert(place, TTopFile{RelativeName(name), size});
}

std::string TFolderAnalysis::RelativeName(const std::string& name) const {
  std::string relative;
  // Starting at index 1 skips the root, so a file x found in sub/a gets the name "sub/a/x".
  for (std::size_t i = 1; i < FOpenFolders.size(); ++i) {
    relative += FOpenFolders[i]->Name;
    relative += '/';
  }
  return relative + name;
}

TSizeNode TFolderAnalysis::SizeTree() const {
  const std::lock_guard lock(FMutex);
  return FTree;
}

TTopFiles TFolderAnalysis::TopFiles() const {
  const std::lock_guard lock(FMutex);
  return FTop;
}

std::vector<TTopSlice> TFolderAnalysis::TopPie() const {
  const TTopFiles top = TopFiles();
  std::vector<TTopSlice> slices;
  std::int64_t rest = 0;
  std::int64_t hundred = 0;
  for (std::size_t i = 0; i < top.Files.size(); ++i) {
    hundred += top.Files[i].Size;
    if (i < kPieFiles) {
      slices.push_back({top.Files[i].RelativeName, top.Files[i].Size});
    } else {
      rest += top.Files[i].Size;
    }
  }
  slices.push_back({LanguageText(kRestFilesFromTop100), rest});
  // Example: 120 files totalling 500, with the hundred summing to 480, give Other files 20.
  slices.push_back({LanguageText(kOtherFiles), top.TotalSize - hundred});
  return slices;
}

bool AnalyseFolder(TFolderAnalysis& analysis, const std::atomic<bool>* stop) {
  return WalkFolderTree(analysis.Root(), analysis, stop);
}

}  // namespace bramble
