#pragma once
// The walk of a run: depth first over the work folder, every entry tested against the include and
// ignore patterns as it is listed, folders walked, emptied folders removed, files examined.
//
// Everything below the work folder is reached through the descriptor of its folder; a link is an
// entry of its own and a link to a folder is never walked. The destination and the OS folder are
// known by their device and inode, so no spelling of their paths lets the walk enter them. Folders
// deeper than kMaxFolderDepth below the work folder are not entered (one descriptor is open per
// level). A walk that acts on nothing has the folders read ahead by a second thread (read_ahead.h).

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/scan/entry_flags.h"
#include "core/scan/file_examination.h"
#include "core/scan/read_ahead.h"
#include "platform/fs/folder_handle.h"
#include "platform/fs/folder_listing.h"

namespace bramble {

class TKeepFileItem;
class TScanFolderThread;

inline constexpr int kMaxFolderDepth = 256;

// A walk of this job creates, moves and removes nothing: a report that removes no empty folder.
bool WalkActsOnNothing(const TKeepFileItem& job);

class TFolderWalk {
 public:
  explicit TFolderWalk(TScanFolderThread& worker);
  ~TFolderWalk();

  // Walks the open work folder, whose path is `path` (no trailing "/"; "" is the root). In check
  // mode nothing is acted on: the walk only finds out whether every selected file is old.
  void Run(const FolderHandle& work_folder, const std::string& path, bool check_mode);

 private:
  bool Enters(const std::string& path, int depth);
  void WalkOpened(const FolderHandle& folder, const std::string& path, int depth);
  // A folder the reader may have read: from its chunks, else as WalkOpened.
  void WalkRead(const FolderHandle& folder, const std::string& path, int depth,
                std::unique_ptr<TReadChunk> chunk);
  void TraceFolderEnd(const std::string& path) const;
  bool IsSetAside(const FolderHandle& folder) const;
  void ListFolder(const FolderHandle& folder, const std::string& path, int depth);
  // One listed entry (`read`: what the reader made of it, if it did); false once stopped.
  bool VisitEntry(const FolderHandle& folder, const std::string& path, int depth,
                  const ListedEntry& entry, const TReadEntry* read);
  void VisitFolder(const FolderHandle& parent, const std::string& name,
                   const std::string& entry_path, const TEntryFlags& flags, int depth,
                   bool read_ahead);
  void VisitFile(const FolderHandle& folder, const std::string& folder_path,
                 const std::string& name, const std::string& path, const TEntryFlags& flags,
                 const TReadInfo* read);
  void RemoveIfEmpty(const FolderHandle& parent, const std::string& name,
                     const std::string& entry_path, const std::string& test_path);
  void LogIf(bool wanted, std::string_view action, const std::string& path);
  TReadAheadRules ReadAheadRules() const;

  TScanFolderThread& worker_;
  const TKeepFileItem& job_;
  const std::optional<FolderHandle> destination_;
  const std::optional<FolderHandle> os_folder_;
  const bool acts_on_nothing_;
  bool check_mode_ = false;
  std::unique_ptr<TReadAhead> reader_;  // while a walk that acts on nothing runs
};

}  // namespace bramble
