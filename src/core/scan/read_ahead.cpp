/*
 * The constructor starts a reader thread that walks the work folder depth-first through ReadFolder
 * and EnterFolder. Each chunk goes through Hand into a bounded deque guarded by mutex_. The walk
 * takes chunks with Next, Peek and SkipFolder, all of which block in AwaitChunks. Each side sleeps
 * on changed_ and is woken in batches, not once per chunk. The destructor sets stopped_, after
 * which Hand returns false and the recursion unwinds.
 */
#include "core/scan/read_ahead.h"

#include <exception>
#include <utility>

#include "core/jobs/keep_file_item.h"
#include "core/logs/logger.h"
#include "core/scan/entry_flags.h"
#include "platform/fs/entry_ops.h"

namespace bramble {

TReadAhead::TReadAhead(TReadAheadRules rules, const FolderHandle& work_folder, std::string path)
    : rules_(std::move(rules)),
      work_folder_(work_folder),
      path_(std::move(path)),
      has_patterns_(HasEntryPatterns(rules_.job)) {
  // Started in the body, after every member is built, because Read uses patterns_ and the lock
  // state at once.
  thread_ = std::thread([this] { Read(); });
}

TReadAhead::~TReadAhead() {
  {
    std::lock_guard lock(mutex_);
    // Set under the lock so a reader inside changed_.wait cannot miss it; stopping_ mirrors it for
    // the checks between entries.
    stopped_ = true;
  }
  stopping_.store(true);
  changed_.notify_all();
  thread_.join();
}

void TReadAhead::Read() {
  if (rules_.on_start) rules_.on_start();
  try {
    if (rules_.set_aside(work_folder_)) {
      // An empty chunk at depth 0 with no folder.
      Hand(std::make_unique<TReadChunk>());  // the walk finds it set aside itself
    } else {
      // The work folder belongs to the walk: the chunks only point at it.
      const std::shared_ptr<const FolderHandle> unowned(std::shared_ptr<void>(), &work_folder_);
      ReadFolder(work_folder_, unowned, path_, 0, std::nullopt);
    }
  } catch (const std::exception& e) {
    TLogger::getInstance().error("TReadAhead.Read(" + path_ + ") - " + e.what());
  } catch (...) {
    TLogger::getInstance().error("TReadAhead.Read(" + path_ + ") - unknown exception");
  }
  {
    std::lock_guard lock(mutex_);
    ended_ = true;
  }
  changed_.notify_all();
}

void TReadAhead::ReadFolder(const FolderHandle& folder,
                            const std::shared_ptr<const FolderHandle>& kept,
                            const std::string& path, int depth, std::optional<EntryInfo> before) {
  FolderListing listing(folder);
  for (bool first = true;; first = false) {
    auto chunk = std::make_unique<TReadChunk>();
    chunk->depth = depth;
    chunk->first = first;
    chunk->folder = kept;
    if (first) chunk->before = std::move(before);
    bool ended = false;
    std::vector<std::string> entered;
    // Decided once per chunk. With 300 entries waiting, the chunk carries bare listings; with 600
    // waiting, the reader also reads file entries.
    const bool read_info = waiting_entries_seen_.load() >= kReadFromWaiting;
    while (chunk->entries.size() < kChunkEntries && !stopping_.load()) {
      auto listed = listing.Next();
      if (!listed) {
        ended = true;
        break;
      }
      TReadEntry& entry = chunk->entries.emplace_back();
      entry.listed = std::move(*listed);
      ReadEntry(folder, path, depth, read_info, entry);
      if (entry.entered) entered.push_back(entry.listed.name);
    }
    chunk->last = ended;
    // False once stopped: returning here unwinds every EnterFolder above.
    if (!Hand(std::move(chunk))) return;
    // Each subfolder is opened when its turn comes: one descriptor per level, as in the walk.
    for (const std::string& name : entered) EnterFolder(folder, path, depth, name);
    if (ended) return;
  }
}

void TReadAhead::ReadEntry(const FolderHandle& folder, const std::string& path, int depth,
                           bool read_info, TReadEntry& entry) {
  const std::string& name = entry.listed.name;
  if (IsPassedBy(name)) return;
  const TKeepFileItem& job = rules_.job;
  const bool is_folder = entry.listed.kind == EntryKind::kFolder;
  if (has_patterns_) {
    const std::string entry_path = path + "/" + name;
    // Folder paths get a trailing "/" for the patterns.
    entry.flags = EntryFlags(job, patterns_, is_folder ? entry_path + "/" : entry_path, is_folder);
  } else {
    entry.flags = TEntryFlags{true, false, false};
  }
  if (is_folder) {
    // With max_depth 2, a subfolder seen at depth 1 is entered (2 <= 2), but one seen at depth 2
    // is not.
    entry.entered = job.IncludeSubFolders() && !entry.flags->ignored &&
                    !entry.flags->folder_ignored && depth + 1 <= rules_.max_depth;
    return;
  }
  if (!entry.flags->included || entry.flags->ignored) return;
  // Skipped when the walk is close to running dry or the job ignores file dates; the walk then
  // reads the entry itself.
  if (!read_info || job.FileDate() == TFileTimeType::ftAnyFileTime) return;
  TReadInfo info;
  // A failed read is kept with ok false, so the walk knows it was already tried.
  info.ok = ReadEntryInfo(folder, name, info.info).ok();
  entry.info = info;
}

void TReadAhead::EnterFolder(const FolderHandle& parent, const std::string& path, int depth,
                             const std::string& name) {
  if (stopping_.load()) return;
  std::optional<FolderHandle> child = parent.OpenChild(name);
  // The entry is marked entered, so the stream still owes a chunk at depth+1. This empty chunk has
  // no folder, and the walk opens the folder itself.
  if (!child || rules_.set_aside(*child)) {
    auto unread = std::make_unique<TReadChunk>();
    unread->depth = depth + 1;
    Hand(std::move(unread));  // the walk tries it itself
    return;
  }
  std::optional<EntryInfo> before;
  // Read from the parent before listing the child can change its access time.
  if (!child->ListingKeepsAccessTime()) {
    EntryInfo info;
    if (ReadEntryInfo(parent, name, info).ok()) before = info;
  }
  // Shared so that chunks keep the folder open after the reader has moved on.
  const auto kept = std::make_shared<const FolderHandle>(std::move(*child));
  ReadFolder(*kept, kept, path + "/" + name, depth + 1, std::move(before));
}

bool TReadAhead::Hand(std::unique_ptr<TReadChunk> chunk) {
  std::unique_lock lock(mutex_);
  // Full at 64 chunks or 4096 entries. HalfEmpty resumes the reader at 32 chunks and 2048 entries
  // or fewer.
  if (waiting_.size() >= kMostWaitingChunks || waiting_entries_ >= kMostWaitingEntries) {
    // Once full, the reader goes on when the walk has taken half: not one wake-up per chunk.
    reader_waits_ = true;
    changed_.wait(lock, [this] { return stopped_ || HalfEmpty(); });
    reader_waits_ = false;
  }
  if (stopped_) return false;
  waiting_entries_ += chunk->entries.size();
  waiting_entries_seen_.store(waiting_entries_);
  waiting_.push_back(std::move(chunk));
  // The walk is woken only at 256 entries or 16 chunks; the end of the read wakes it from Read.
  const bool wake =
      walk_waits_ && (waiting_entries_ >= kWakeEntries || waiting_.size() >= kWakeChunks);
  lock.unlock();
  if (wake) changed_.notify_all();
  return true;
}

void TReadAhead::AwaitChunks(std::unique_lock<std::mutex>& lock) {
  // Any waiting chunk, however small, is returned without waiting.
  if (!waiting_.empty() || ended_) return;
  walk_waits_ = true;
  changed_.wait(lock, [this] {
    return ended_ || waiting_entries_ >= kWakeEntries || waiting_.size() >= kWakeChunks;
  });
  walk_waits_ = false;
}

std::unique_ptr<TReadChunk> TReadAhead::Next() {
  std::unique_lock lock(mutex_);
  AwaitChunks(lock);
  // Empty only once the reader has ended and everything has been taken.
  if (waiting_.empty()) return nullptr;
  auto chunk = std::move(waiting_.front());
  waiting_.pop_front();
  waiting_entries_ -= chunk->entries.size();
  waiting_entries_seen_.store(waiting_entries_);
  const bool wake = reader_waits_ && HalfEmpty();
  lock.unlock();
  if (wake) changed_.notify_all();
  return chunk;
}

bool TReadAhead::HalfEmpty() const {
  return waiting_.size() <= kMostWaitingChunks / 2 && waiting_entries_ <= kMostWaitingEntries / 2;
}

const TReadChunk* TReadAhead::Peek() {
  std::unique_lock lock(mutex_);
  AwaitChunks(lock);
  // The pointer stays valid until Next removes the chunk; only the walk's thread takes chunks.
  return waiting_.empty() ? nullptr : waiting_.front().get();
}

void TReadAhead::SkipFolder(int depth) {
  while (const TReadChunk* next = Peek()) {
    // Stops at a shallower chunk or at a sibling folder's first chunk. Later chunks of the skipped
    // folder and all deeper chunks are dropped.
    if (next->depth < depth || (next->depth == depth && next->first)) return;
    Next();
  }
}

}  // namespace bramble
