#include "core/scan/folder_walk.h"

#include <optional>

#include "core/jobs/keep_file_item.h"
#include "core/jobs/masks.h"
#include "core/logs/logger.h"
#include "core/scan/file_examination.h"
#include "core/scan/folder_path.h"
#include "core/scan/log_record.h"
#include "core/scan/scan_folder_thread.h"
#include "core/scan/scan_texts.h"
#include "platform/fs/entry_ops.h"
#include "platform/fs/file_utils.h"
#include "platform/fs/temp_entry.h"

namespace bramble {
namespace {

// The destination as it is when the run begins; none when it is empty (a formatter gives the whole
// target path) or does not exist, since then the walk cannot meet it.
std::optional<FolderHandle> FolderNotToWalk(const std::string& destination) {
  if (destination.empty()) return std::nullopt;
  const std::string folder = WithoutTrailingSlashes(destination);
  return FolderHandle::OpenTrusted(folder.empty() ? "/" : folder);
}

bool IsDotEntry(const std::string& name) {
  return name == "." || name == "..";
}

// An entry under the file actions' temporary name is a copy, save or archive another writer is
// still making, or one a killed writer left (the next writer into that folder clears it): never a
// file of the user's to act on, count or log.
bool IsPassedBy(const std::string& name) {
  return IsDotEntry(name) || IsTempEntryName(name);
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

void TFolderWalk::Run(const FolderHandle& work_folder, const std::string& path, bool check_mode) {
  check_mode_ = check_mode;
  if (Enters(path, 0)) WalkOpened(work_folder, path, 0);
}

bool TFolderWalk::Enters(const std::string& path, int depth) {
  auto& trace = TLogger::getInstance();
  trace.debug("TScanFolderThread.ScanDir(" + path + ") - " + job_.StartFolder());
  if (worker_.CheckTerminated()) return false;
  if (check_mode_ && !worker_.AllOld) return false;
  if (depth > kMaxFolderDepth) {
    trace.error("TScanFolderThread.ScanDir(" + path + ") - deeper than " +
                std::to_string(kMaxFolderDepth) + " levels, not entered");
    return false;
  }
  return true;
}

void TFolderWalk::WalkOpened(const FolderHandle& folder, const std::string& path, int depth) {
  if (IsSetAside(folder)) return;
  ListFolder(folder, path, depth);
  TLogger::getInstance().debug("TScanFolderThread.ScanDir(" + path + ") - end. -" +
                               job_.StartFolder());
}

bool TFolderWalk::IsSetAside(const FolderHandle& folder) const {
  return (destination_ && folder.SameFolder(*destination_)) ||
         (os_folder_ && folder.SameFolder(*os_folder_));
}

void TFolderWalk::ListFolder(const FolderHandle& folder, const std::string& path, int depth) {
  FolderListing listing(folder);
  while (auto entry = listing.Next()) {
    ++worker_.Counters().FCountScan;
    worker_.ShowProgress();
    if (!IsPassedBy(entry->name)) {
      const std::string entry_path = path + "/" + entry->name;
      const bool is_folder = entry->kind == EntryKind::kFolder;
      const Flags flags = FlagsOf(is_folder ? entry_path + "/" : entry_path, is_folder);
      if (is_folder) {
        VisitFolder(folder, entry->name, entry_path, flags, depth);
      } else {
        VisitFile(folder, path, entry->name, entry_path, flags);
      }
    }
    if (worker_.CheckTerminated()) break;
  }
}

void TFolderWalk::VisitFolder(const FolderHandle& parent, const std::string& name,
                              const std::string& entry_path, const Flags& flags, int depth) {
  if (!job_.IncludeSubFolders()) return;
  const std::string test_path = entry_path + "/";
  if (flags.folder_ignored) {
    LogIf(job_.AddIgnoredFilesToLog(), kRecordIgnored, test_path);
    return;
  }
  if (flags.included && !flags.ignored) {
    LogIf(job_.AddIncludedFilesToLog(), kRecordIncluded, test_path);
  }
  std::optional<FolderHandle> folder;
  if (!flags.ignored && Enters(entry_path, depth + 1)) folder = parent.OpenChild(name);
  // Listing and emptying the folder change its times; the user's view of it should not change.
  // A walk that acts on nothing leaves them as they were where it lists without touching them.
  const bool untouched = acts_on_nothing_ && (!folder || folder->ListingKeepsAccessTime());
  EntryInfo before;
  const bool known = !untouched && ReadEntryInfo(parent, name, before).ok();
  // A folder that cannot be listed is passed over.
  if (folder) WalkOpened(*folder, entry_path, depth + 1);
  if (job_.DeleteEmptyFolders()) RemoveIfEmpty(parent, name, entry_path, test_path);
  if (!known) return;
  if (const FileResult reset = SetEntryTimes(parent, name, before.times); !reset.ok()) {
    worker_.LastErrorText.Set(reset);
  }
}

void TFolderWalk::RemoveIfEmpty(const FolderHandle& parent, const std::string& name,
                                const std::string& entry_path, const std::string& test_path) {
  if (MatchesAny(job_.IgnoredEmptyFoldersListRegExp(), test_path)) return;
  if (!RemoveEmptyFolder(parent, name).ok()) return;
  worker_.ShowScanedFile(entry_path, kTextWordDelete);
  worker_.WriteLog(LogRecordNow({kRecordDeleteFolder, entry_path}));
}

void TFolderWalk::VisitFile(const FolderHandle& folder, const std::string& folder_path,
                            const std::string& name, const std::string& path, const Flags& flags) {
  if (!flags.included) {
    LogIf(job_.AddNotIncludedFilesToLog(), kRecordNotIncluded, path);
  } else if (flags.ignored) {
    LogIf(job_.AddIgnoredFilesToLog(), kRecordIgnored, path);
  } else {
    LogIf(job_.AddIncludedFilesToLog(), kRecordIncluded, path);
    ExamineFile(worker_, folder, folder_path, name, path, check_mode_);
  }
}

TFolderWalk::Flags TFolderWalk::FlagsOf(const std::string& test_path, bool is_folder) const {
  Flags flags;
  const auto& includes = job_.IncludeFileListRegExp();
  flags.included = includes.empty() || MatchesAny(includes, test_path);
  for (const auto& pattern : job_.IgnoredFileListRegExp()) {
    if (!flags.included && !is_folder) break;
    const bool folder_pattern = IsFolderPattern(pattern);
    if (!flags.included && !folder_pattern) continue;
    if (!job_.Patterns().Match(pattern, test_path)) continue;
    flags.ignored = flags.included;
    if (folder_pattern) {
      flags.folder_ignored = true;
      break;
    }
  }
  return flags;
}

bool TFolderWalk::MatchesAny(const std::vector<std::string>& patterns,
                             const std::string& subject) const {
  for (const auto& pattern : patterns) {
    if (job_.Patterns().Match(pattern, subject)) return true;
  }
  return false;
}

void TFolderWalk::LogIf(bool wanted, std::string_view action, const std::string& path) {
  if (wanted) worker_.WriteLog(ShortLogRecordNow(action, path));
}

}  // namespace bramble
