/*
 * Carries out the depth-first walk of one run. Run applies the same entry test (Enters) to the top
 * folder as to any subfolder. It then either lists each folder itself (WalkOpened, ListFolder) or,
 * for a walk that acts on nothing outside check mode, takes chunks from a TReadAhead reader in
 * walk order (WalkRead). Both paths hand every entry to VisitEntry, which counts it, gets its
 * flags and goes on to VisitFolder or VisitFile. VisitFolder recurses, may remove the emptied
 * folder and puts back the times it had before. The destination and OS folder handles are opened
 * once, in the constructor.
 */
#include "core/scan/folder_walk.h"

#include <optional>

#include "core/jobs/keep_file_item.h"
#include "core/logs/logger.h"
#include "core/scan/file_examination.h"
#include "core/scan/folder_path.h"
#include "core/scan/log_record.h"
#include "core/scan/scan_folder_thread.h"
#include "core/scan/scan_texts.h"
#include "core/scan/worker_priority.h"
#include "platform/fs/entry_ops.h"
#include "platform/fs/file_utils.h"
#include "platform/process/thread_priority.h"

namespace bramble {
namespace {

// The destination as it is when the run begins; none when it is empty (a formatter gives the whole
// target path) or does not exist, since then the walk cannot meet it.
std::optional<FolderHandle> FolderNotToWalk(const std::string& destination) {
  if (destination.empty()) return std::nullopt;
  // A destination made only of slashes becomes "" here and is opened as the root "/".
  const std::string folder = WithoutTrailingSlashes(destination);
  return FolderHandle::OpenTrusted(folder.empty() ? "/" : folder);
}

}  // namespace

bool WalkActsOnNothing(const TKeepFileItem& job) {
  return job.DoIt() == TKeepFileAction::afReport && !job.DeleteEmptyFolders();
}

TFolderWalk::TFolderWalk(TScanFolderThread& worker)
    : worker_(worker),
      job_(worker.Options()),
      destination_(FolderNotToWalk(job_.Destination())),
      os_folder_(FolderHandle::OpenTrusted(GetWindowsFolder())),
      acts_on_nothing_(WalkActsOnNothing(job_)) {}

TFolderWalk::~TFolderWalk() = default;

void TFolderWalk::Run(const FolderHandle& work_folder, const std::string& path, bool check_mode) {
  check_mode_ = check_mode;
  // Depth 0 is the work folder itself; a stop or a cleared AllOld ends the run before anything is
  // listed.
  if (!Enters(path, 0)) return;
  // A check walk stops at the first young file, long before a reader would.
  if (!acts_on_nothing_ || check_mode) {
    WalkOpened(work_folder, path, 0);
    return;
  }
  // The reader's first chunk is the work folder's own listing. WalkRead consumes the rest in
  // order, and the reader is dropped once the walk returns.
  reader_ = std::make_unique<TReadAhead>(ReadAheadRules(), work_folder, path);
  WalkRead(work_folder, path, 0, reader_->Next());
  reader_.reset();
}

TReadAheadRules TFolderWalk::ReadAheadRules() const {
  const TThreadPriority priority = worker_.Priority();
  // The reader gets the walk's own set-aside test and depth limit, plus a callback that applies
  // the worker's priority, read now, to whichever thread calls it.
  return TReadAheadRules{
      job_, [this](const FolderHandle& folder) { return IsSetAside(folder); }, kMaxFolderDepth,
      [priority] { ApplyThreadScheduling(CurrentThreadId(), SchedulingFor(priority)); }};
}

bool TFolderWalk::Enters(const std::string& path, int depth) {
  auto& trace = TLogger::getInstance();
  trace.debug("TScanFolderThread.ScanDir(" + path + ") - " + job_.StartFolder());
  if (worker_.CheckTerminated()) return false;
  // In check mode, once a young file has cleared AllOld, no further folder is entered.
  if (check_mode_ && !worker_.AllOld) return false;
  // The work folder is depth 0, so a folder 257 levels below it is refused with an error trace.
  if (depth > kMaxFolderDepth) {
    trace.error("TScanFolderThread.ScanDir(" + path + ") - deeper than " +
                std::to_string(kMaxFolderDepth) + " levels, not entered");
    return false;
  }
  return true;
}

void TFolderWalk::WalkOpened(const FolderHandle& folder, const std::string& path, int depth) {
  // Folders are set aside after opening, by identity, so the destination or OS folder is skipped
  // however its path is spelled.
  if (IsSetAside(folder)) return;
  ListFolder(folder, path, depth);
  TraceFolderEnd(path);
}

void TFolderWalk::WalkRead(const FolderHandle& folder, const std::string& path, int depth,
                           std::unique_ptr<TReadChunk> chunk) {
  // What the reader could not open or would not enter, the walk tries itself.
  if (!chunk || !chunk->folder) {
    WalkOpened(folder, path, depth);
    return;
  }
  for (;;) {
    for (const TReadEntry& entry : chunk->entries) {
      // A stop leaves this folder at once, without its end trace.
      if (!VisitEntry(folder, path, depth, entry.listed, &entry)) return;
    }
    if (chunk->last) break;
    chunk = reader_->Next();
    // Every further chunk must continue this same folder at this depth. Otherwise the rest of the
    // listing is abandoned with an error rather than mixing in another folder's entries.
    if (!chunk || chunk->depth != depth || chunk->first) {
      TLogger::getInstance().error("TScanFolderThread.ScanDir(" + path +
                                   ") - the rest of the listing was not read");
      return;
    }
  }
  TraceFolderEnd(path);
}

void TFolderWalk::TraceFolderEnd(const std::string& path) const {
  TLogger::getInstance().debug("TScanFolderThread.ScanDir(" + path + ") - end. -" +
                               job_.StartFolder());
}

bool TFolderWalk::IsSetAside(const FolderHandle& folder) const {
  // A handle that could not be opened at construction is empty and sets nothing aside.
  return (destination_ && folder.SameFolder(*destination_)) ||
         (os_folder_ && folder.SameFolder(*os_folder_));
}

void TFolderWalk::ListFolder(const FolderHandle& folder, const std::string& path, int depth) {
  FolderListing listing(folder);
  // The first false from VisitEntry, meaning the run was stopped, ends the listing.
  while (auto entry = listing.Next()) {
    if (!VisitEntry(folder, path, depth, *entry, nullptr)) break;
  }
}

bool TFolderWalk::VisitEntry(const FolderHandle& folder, const std::string& path, int depth,
                             const ListedEntry& entry, const TReadEntry* read) {
  // Every listed entry counts as scanned, including the ones IsPassedBy skips.
  ++worker_.Counters().FCountScan;
  worker_.ShowProgress();
  if (!IsPassedBy(entry.name)) {
    const std::string entry_path = path + "/" + entry.name;
    const bool is_folder = entry.kind == EntryKind::kFolder;
    // Flags the reader already computed are reused. Otherwise a folder is tested by its path with
    // a trailing "/", for example "/w/logs/", the same form its records use.
    const TEntryFlags flags =
        read != nullptr && read->flags
            ? *read->flags
            : EntryFlags(job_, job_.Patterns(), is_folder ? entry_path + "/" : entry_path,
                         is_folder);
    if (is_folder) {
      VisitFolder(folder, entry.name, entry_path, flags, depth, read != nullptr && read->entered);
    } else {
      // The file's information is passed on only when the reader managed to read it; otherwise
      // ExamineFile reads it itself.
      const TReadInfo* info = read != nullptr && read->info ? &*read->info : nullptr;
      VisitFile(folder, path, entry.name, entry_path, flags, info);
    }
  }
  return !worker_.CheckTerminated();
}

void TFolderWalk::VisitFolder(const FolderHandle& parent, const std::string& name,
                              const std::string& entry_path, const TEntryFlags& flags, int depth,
                              bool read_ahead) {
  // The reader's chunks of a folder it entered come next: taken whether the walk enters or not.
  // (It judged by these same flags, so it entered none of the folders passed over just below.)
  std::unique_ptr<TReadChunk> chunk = read_ahead ? reader_->Next() : nullptr;
  // Without subfolders, a folder is neither logged, entered, removed nor given its times back.
  if (!job_.IncludeSubFolders()) return;
  const std::string test_path = entry_path + "/";
  // A folder_ignored folder is passed over completely: no entry, no removal, no time reset.
  if (flags.folder_ignored) {
    LogIf(job_.AddIgnoredFilesToLog(), kRecordIgnored, test_path);
    return;
  }
  if (flags.included && !flags.ignored) {
    LogIf(job_.AddIncludedFilesToLog(), kRecordIncluded, test_path);
  }
  // A folder that is only ignored is not entered, but it can still be removed when empty and still
  // has its times put back.
  const bool enters = !flags.ignored && Enters(entry_path, depth + 1);
  // The walk will consume none of this folder's chunks, so the reader is told to skip that depth.
  if (chunk && !enters) reader_->SkipFolder(depth + 1);
  const bool was_read = chunk && chunk->folder;
  std::optional<FolderHandle> opened;
  const FolderHandle* folder = nullptr;
  // Reuse the handle the reader opened; otherwise open the child through the parent's descriptor,
  // never by path.
  if (enters && was_read) {
    folder = chunk->folder.get();
  } else if (enters) {
    opened = parent.OpenChild(name);
    if (opened) folder = &*opened;
  }
  // Listing and emptying the folder change its times; the user's view of it should not change.
  // A walk that acts on nothing leaves them as they were where it lists without touching them.
  const bool untouched = acts_on_nothing_ && (!folder || folder->ListingKeepsAccessTime());
  EntryInfo before;
  bool known = false;
  // The times are captured before the folder is listed or emptied, since both change them.
  if (!untouched && was_read) {
    // The reader listed it already: its times from before that.
    known = chunk->before.has_value();
    if (known) before = *chunk->before;
  } else if (!untouched) {
    known = ReadEntryInfo(parent, name, before).ok();
  }
  // A folder that cannot be listed is passed over.
  if (folder && was_read) {
    // A folder that could not be opened is not walked, but the removal test and time reset below
    // still apply to it.
    WalkRead(*folder, entry_path, depth + 1, std::move(chunk));
  } else if (folder) {
    WalkOpened(*folder, entry_path, depth + 1);
  }
  // Removal comes after the contents were walked, so a folder emptied by this walk can go.
  if (job_.DeleteEmptyFolders()) RemoveIfEmpty(parent, name, entry_path, test_path);
  if (!known) return;
  // The old times are put back; a failure only sets the worker's last error text and ends nothing.
  if (const FileResult reset = SetEntryTimes(parent, name, before.times); !reset.ok()) {
    worker_.LastErrorText.Set(reset);
  }
}

void TFolderWalk::RemoveIfEmpty(const FolderHandle& parent, const std::string& name,
                                const std::string& entry_path, const std::string& test_path) {
  // Folders matching the ignored-empty-folder patterns stay; they are tested by their path with a
  // trailing "/".
  if (MatchesAnyPattern(job_.Patterns(), job_.IgnoredEmptyFoldersListRegExp(), test_path)) return;
  // A folder that is not empty, or cannot be removed, gets no record.
  if (!RemoveEmptyFolder(parent, name).ok()) return;
  worker_.ShowScanedFile(entry_path, kTextWordDelete);
  worker_.WriteLog(LogRecordNow({kRecordDeleteFolder, entry_path}));
}

void TFolderWalk::VisitFile(const FolderHandle& folder, const std::string& folder_path,
                            const std::string& name, const std::string& path,
                            const TEntryFlags& flags, const TReadInfo* read) {
  // Each file gets at most one of these records; not included takes precedence over ignored. Only
  // an included file that is not ignored is examined.
  if (!flags.included) {
    LogIf(job_.AddNotIncludedFilesToLog(), kRecordNotIncluded, path);
  } else if (flags.ignored) {
    LogIf(job_.AddIgnoredFilesToLog(), kRecordIgnored, path);
  } else {
    LogIf(job_.AddIncludedFilesToLog(), kRecordIncluded, path);
    ExamineFile(worker_, folder, folder_path, name, path, check_mode_, read);
  }
}

void TFolderWalk::LogIf(bool wanted, std::string_view action, const std::string& path) {
  if (wanted) worker_.WriteLog(ShortLogRecordNow(action, path));
}

}  // namespace bramble
