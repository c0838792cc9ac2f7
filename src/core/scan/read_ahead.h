#pragma once
// Reading ahead of a walk that acts on nothing (a report): a second thread lists the folders and
// reads the entries of the files the walk will examine, in the walk's own order, while the walk
// judges and records what was read before. Nothing the run does can change what the reader read
// too early, and the two halves, one mostly system calls and one mostly the run's own work, share
// the machine's cores.
//
// The reader hands over chunks, in the order a depth-first walk meets them: a chunk of a folder's
// entries, then for each of its subfolders the reader entered (marked in the entry) that folder's
// chunks and everything below it, then the folder's next chunk. What the reader cannot or will not
// enter (a folder it cannot open, one set aside, one its patterns ignore) the walk finds unmarked
// and handles as it always does. Memory stays bounded: the reader waits while the walk is behind.
// Where the walk is about to run dry, the reader leaves reading the files' entries to it, so that
// the two threads share the system calls rather than one waiting for the other.

#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "core/jobs/pattern_cache.h"
#include "core/scan/entry_flags.h"
#include "core/scan/file_examination.h"
#include "platform/fs/folder_handle.h"
#include "platform/fs/folder_listing.h"

namespace bramble {

class TKeepFileItem;

struct TReadEntry {
  ListedEntry listed;
  std::optional<TEntryFlags> flags;  // for every entry the walk does not pass by
  std::optional<TReadInfo> info;     // read for a file the walk will examine (else the walk reads)
  bool entered = false;              // a folder whose chunks follow in the stream
};

struct TReadChunk {
  int depth = 0;  // of the folder the entries are in; the work folder is 0
  bool first = true;
  bool last = true;
  // The folder (nothing when the reader could not open the folder after all: the walk then does).
  std::shared_ptr<const FolderHandle> folder;
  // In a folder's first chunk: its own entry as it was before the reader listed it, where listing
  // changes its access time (it was not opened with O_NOATIME), so that the walk can restore it.
  std::optional<EntryInfo> before;
  std::vector<TReadEntry> entries;
};

struct TReadAheadRules {
  const TKeepFileItem& job;
  // Whether the walk would enter this folder (set aside by identity, not by path).
  std::function<bool(const FolderHandle&)> set_aside;
  int max_depth = 0;
  // Run first on the reader's thread (its scheduling priority).
  std::function<void()> on_start;
};

class TReadAhead {
 public:
  // Starts reading `work_folder` (path `path`), which must outlive this object.
  TReadAhead(TReadAheadRules rules, const FolderHandle& work_folder, std::string path);
  ~TReadAhead();  // stops the reader and waits for it
  TReadAhead(const TReadAhead&) = delete;
  TReadAhead& operator=(const TReadAhead&) = delete;

  // The next chunk in walk order; nothing once the reader has handed over everything.
  std::unique_ptr<TReadChunk> Next();
  // Drops what follows the first chunk of a folder at `depth` the walk does not enter: the
  // folder's later chunks and everything below it.
  void SkipFolder(int depth);

 private:
  static constexpr std::size_t kChunkEntries = 512;
  static constexpr std::size_t kMostWaitingEntries = 4096;
  static constexpr std::size_t kMostWaitingChunks = 64;
  // The reader reads files' entries while the walk has this many waiting: with fewer, the walk is
  // about to run dry, and the reader hands over bare listings, which are quick to make.
  static constexpr std::size_t kReadFromWaiting = 512;
  // A walk that has caught up waits for this many entries (or chunks) at once, not for each chunk.
  static constexpr std::size_t kWakeEntries = 256;
  static constexpr std::size_t kWakeChunks = 16;

  void Read();
  void ReadFolder(const FolderHandle& folder, const std::shared_ptr<const FolderHandle>& kept,
                  const std::string& path, int depth, std::optional<EntryInfo> before);
  void ReadEntry(const FolderHandle& folder, const std::string& path, int depth, bool read_info,
                 TReadEntry& entry);
  void EnterFolder(const FolderHandle& parent, const std::string& path, int depth,
                   const std::string& name);
  bool Hand(std::unique_ptr<TReadChunk> chunk);  // false once stopped
  const TReadChunk* Peek();
  void AwaitChunks(std::unique_lock<std::mutex>& lock);
  bool HalfEmpty() const;  // with mutex_ held

  TReadAheadRules rules_;
  const FolderHandle& work_folder_;
  const std::string path_;
  const bool has_patterns_;
  TPatternCache patterns_;  // the reader's own: a cache serves one thread

  std::mutex mutex_;
  std::condition_variable changed_;
  std::deque<std::unique_ptr<TReadChunk>> waiting_;  // guarded by mutex_, as are the five below
  std::size_t waiting_entries_ = 0;
  bool ended_ = false;
  bool stopped_ = false;
  bool walk_waits_ = false;
  bool reader_waits_ = false;
  std::atomic<std::size_t> waiting_entries_seen_{0};  // waiting_entries_, for the reader's choice
  std::atomic<bool> stopping_{false};  // stopped_, read without the lock between two entries
  std::thread thread_;
};

}  // namespace bramble
