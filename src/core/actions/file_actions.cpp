#include "core/actions/file_actions.h"

#include <cerrno>
#include <cstdint>
#include <optional>
#include <utility>

#include "core/actions/archive_rules.h"
#include "core/actions/free_name.h"
#include "core/actions/zip_file.h"
#include "core/naming/external_packing.h"
#include "platform/fs/entry_copy.h"
#include "platform/fs/entry_ops.h"
#include "platform/fs/file_utils.h"
#include "platform/time/clock.h"
#include "platform/trash/trash.h"

namespace bramble {
namespace {

// The built-in ZIP's size limits: copies and archives refuse files of this size and more, moves
// files of one byte more and above.
constexpr std::uint64_t kCopyZipLimit = 4294967295ULL;
constexpr std::uint64_t kMoveZipLimit = 4294967296ULL;

enum class TPackFor { kCopy, kMove, kArchive };

struct TTargetPlace {
  std::string folder_path;
  std::string name;
};

bool SplitTarget(const std::string& target, TTargetPlace& place) {
  const auto slash = target.rfind('/');
  if (slash == std::string::npos) {
    place = {".", target};
  } else {
    place = {slash == 0 ? "/" : target.substr(0, slash), target.substr(slash + 1)};
  }
  return IsPlainEntryName(place.name);
}

std::string JoinPath(const std::string& folder, const std::string& name) {
  return !folder.empty() && folder.back() == '/' ? folder + name : folder + "/" + name;
}

std::string FolderOfPath(const std::string& path) {
  TTargetPlace place;
  SplitTarget(path, place);
  return place.folder_path;
}

TTransferResult Fail(TTransferResult result, const FileResult& status, TLastErrorText& last_error) {
  result.status = status;
  last_error.Set(status);
  return result;
}

FileResult Refuse(int error, std::string_view text, TLastErrorText& last_error) {
  last_error.Set(text);
  return FileResult::Failure(error, std::string(text));
}

// The packing step's own refusals are archiver messages as well, so that they reach the log.
FileResult RefusePacking(std::string_view text, std::string& error_text,
                         TLastErrorText& last_error) {
  error_text = std::string(text);
  return Refuse(EFBIG, text, last_error);
}

// Packs the source into `target_name` + the archive extension in `target_folder`; on success
// `target_name` is the archive's name. A move and an archive in place delete the source then.
FileResult PackingStep(TPackFor kind, const TActionFile& source, const EntryInfo& info,
                       const FolderHandle& target_folder, std::string& target_name, bool rewrite,
                       const Settings& settings, std::string& error_text,
                       TLastErrorText& last_error, const TStopRequested& stop_requested) {
  const std::uint64_t limit = kind == TPackFor::kMove ? kMoveZipLimit : kCopyZipLimit;
  if (!UsesExternalArchivator(settings) && info.size >= limit)
    return RefusePacking(kZipSizeLimitText, error_text, last_error);
  std::string archive = target_name;
  // The file packed must be the file that goes afterwards.
  const FileResult zipped = ZipFile(settings, source.folder, source.name, target_folder, archive,
                                    error_text, last_error, rewrite, stop_requested, &info);
  if (!zipped.ok()) return zipped;
  EntryInfo packed;
  if (ReadEntryInfo(target_folder, archive, packed).ok() && packed.size > info.size) {
    DeleteEntry(target_folder, archive, true);
    return RefusePacking(kArchiveBiggerText, error_text, last_error);
  }
  if (kind != TPackFor::kCopy) {
    // The source must still be the file that was packed before it goes for good.
    const FileResult deleted = DeleteEntryIfUnchanged(source.folder, source.name, info, true);
    if (!deleted.ok()) {
      last_error.Set(deleted);
      // What stands at the source's name now is not what was packed: no archive stands for it.
      if (deleted.error == EBUSY) DeleteEntry(target_folder, archive, true);
      return deleted;  // else the archive stays
    }
  }
  target_name = archive;
  return FileResult::Success();
}

// The copy keeps the read-only attribute the source had before it was cleared. Only the owner's
// write right goes again: the rest of the mode is what the copy was allowed to keep (a copy that
// could not take over the owner has no set-ID bits, and must not get them back here).
void RestoreReadOnly(const FolderHandle& folder, const std::string& name, mode_t before) {
  constexpr mode_t kOwnerWrite = 0200;
  if (before & kOwnerWrite) return;
  EntryInfo copied;
  if (ReadEntryInfo(folder, name, copied).ok() && copied.kind == EntryKind::kFile)
    SetEntryMode(folder, name, copied.mode & ~kOwnerWrite);
}

std::function<void()>& SameFileHook() {
  static std::function<void()> hook;
  return hook;
}

// The target already holds the source's content: nothing is copied; a move only lets the source
// go, and only while its name still means the file that was compared.
TTransferResult KeepSameFile(TPackFor kind, const TActionFile& source, const EntryInfo& info,
                             const FolderHandle& target_folder, const std::string& folder_path,
                             const std::string& existing, TTransferResult result,
                             TLastErrorText& last_error) {
  FileResult deleted = FileResult::Success();
  if (kind != TPackFor::kCopy) {
    if (SameFileHook()) SameFileHook()();
    deleted = DeleteEntryIfUnchanged(source.folder, source.name, info, true);
  }
  SetEntryTimes(target_folder, existing, info.times);
  if (!deleted.ok()) return Fail(result, deleted, last_error);
  result.target = JoinPath(folder_path, existing);
  return result;
}

TTransferResult TransferInto(TPackFor kind, const TActionFile& source, const TTargetFolder& target,
                             const std::string& target_name, const TTransferOptions& options,
                             const Settings& settings, TLastErrorText& last_error) {
  TTransferResult result;
  result.target = JoinPath(target.path, target_name);
  if (!IsPlainEntryName(target_name))
    return Fail(result, FileResult::FromError(EINVAL), last_error);
  EntryInfo info;
  if (source.known != nullptr) {
    info = *source.known;
  } else if (auto read = ReadEntryInfo(source.folder, source.name, info); !read.ok()) {
    return Fail(result, read, last_error);
  }
  result.size = info.size;
  // What was read of the source stays true for the rename unless read-only bits are cleared.
  const EntryInfo* known = source.known;
  if (options.ignore_read_only) {
    ClearReadOnly(EntryPath(source.folder, source.name));
    known = nullptr;
  }
  // A link is moved or copied as itself; there is nothing in it to pack.
  const bool pack =
      options.pack && info.kind == EntryKind::kFile && !IsDontZipFile(settings, source.name);
  if (IsSameEntry(source.folder, source.name, target.folder, target_name))
    return Fail(result, FileResult::Failure(EINVAL, "Source and target are the same file"),
                last_error);

  std::string name = target_name;
  // A plain move within one file system tries the planned name first: the rename itself refuses
  // a name that is taken, and only then is a free one looked for.
  if (kind == TPackFor::kMove && !pack && !options.rewrite &&
      source.folder.SameDevice(target.folder)) {
    const FileResult moved =
        MoveEntry(source.folder, source.name, target.folder, name, false, known);
    if (moved.ok()) {
      if (options.ignore_read_only) RestoreReadOnly(target.folder, name, info.mode);
      return result;
    }
    if (moved.error != EEXIST) return Fail(result, moved, last_error);
    known = nullptr;
  }
  if (!options.rewrite) {
    const std::string extension = pack ? ArchiveExtension(settings) : std::string();
    const TFreeName free = FindFreeName(source.folder, source.name, target.folder, name, extension);
    if (!free.status.ok()) return Fail(result, free.status, last_error);
    if (free.same_file)
      return KeepSameFile(kind, source, info, target.folder, target.path, free.name + extension,
                          result, last_error);
    name = free.name;
  }
  if (pack) {
    result.status = PackingStep(kind, source, info, target.folder, name, options.rewrite, settings,
                                result.error_text, last_error, options.stop_requested);
    if (!result.ok()) return result;
    result.packed = true;
  } else {
    const FileResult done =
        kind == TPackFor::kMove
            ? MoveEntry(source.folder, source.name, target.folder, name, options.rewrite, known)
            : CopyEntry(source.folder, source.name, target.folder, name, options.rewrite);
    if (!done.ok()) return Fail(result, done, last_error);
    if (options.ignore_read_only) RestoreReadOnly(target.folder, name, info.mode);
  }
  result.target = JoinPath(target.path, name);
  return result;
}

// The target's folders are created and opened by the path the user chose.
TTransferResult Transfer(TPackFor kind, const TActionFile& source,
                         const std::string& planned_target, const TTransferOptions& options,
                         const Settings& settings, TLastErrorText& last_error) {
  TTransferResult result;
  result.target = planned_target;
  TTargetPlace place;
  if (!SplitTarget(planned_target, place))
    return Fail(result, FileResult::FromError(EINVAL), last_error);
  if (!EntryExists(source.folder, source.name))
    return Fail(result, FileResult::FromError(ENOENT), last_error);
  ForceFolders(place.folder_path);
  const auto target_folder = FolderHandle::Open(place.folder_path);
  if (!target_folder) return Fail(result, FileResult::FromError(errno), last_error);
  return TransferInto(kind, source, {*target_folder, place.folder_path}, place.name, options,
                      settings, last_error);
}

}  // namespace

TTransferResult CopyFileTo(const TActionFile& source, const std::string& planned_target,
                           const TTransferOptions& options, const Settings& settings,
                           TLastErrorText& last_error) {
  return Transfer(TPackFor::kCopy, source, planned_target, options, settings, last_error);
}

TTransferResult MoveFileTo(const TActionFile& source, const std::string& planned_target,
                           const TTransferOptions& options, const Settings& settings,
                           TLastErrorText& last_error) {
  return Transfer(TPackFor::kMove, source, planned_target, options, settings, last_error);
}

TTransferResult CopyFileInto(const TActionFile& source, const TTargetFolder& target,
                             const std::string& target_name, const TTransferOptions& options,
                             const Settings& settings, TLastErrorText& last_error) {
  return TransferInto(TPackFor::kCopy, source, target, target_name, options, settings, last_error);
}

TTransferResult MoveFileInto(const TActionFile& source, const TTargetFolder& target,
                             const std::string& target_name, const TTransferOptions& options,
                             const Settings& settings, TLastErrorText& last_error) {
  return TransferInto(TPackFor::kMove, source, target, target_name, options, settings, last_error);
}

TTransferResult ArchiveInPlace(const TActionFile& source, bool ignore_read_only, bool rewrite,
                               const Settings& settings, TLastErrorText& last_error,
                               const TStopRequested& stop_requested) {
  TTransferResult result;
  result.target = source.path;
  if (IsDontZipFile(settings, source.name)) {
    result.status = Refuse(EALREADY, kAlreadyArchivedText, last_error);
    return result;
  }
  EntryInfo info;
  if (auto read = ReadEntryInfo(source.folder, source.name, info); !read.ok())
    return Fail(result, read, last_error);
  result.size = info.size;
  if (ignore_read_only) ClearReadOnly(EntryPath(source.folder, source.name));
  const std::string folder_path = FolderOfPath(source.path);
  std::string name = source.name;
  if (!rewrite) {
    const std::string extension = ArchiveExtension(settings);
    const TFreeName free = FindFreeName(source.folder, source.name, source.folder, name, extension);
    if (!free.status.ok()) return Fail(result, free.status, last_error);
    if (free.same_file)
      return KeepSameFile(TPackFor::kArchive, source, info, source.folder, folder_path,
                          free.name + extension, result, last_error);
    name = free.name;
  }
  result.status = PackingStep(TPackFor::kArchive, source, info, source.folder, name, rewrite,
                              settings, result.error_text, last_error, stop_requested);
  if (!result.ok()) return result;
  result.packed = true;
  result.target = JoinPath(folder_path, name);
  return result;
}

void SetSameFileHookForTesting(std::function<void()> hook) {
  SameFileHook() = std::move(hook);
}

FileResult DeleteOldFile(const TActionFile& source, bool clear_read_only,
                         TLastErrorText& last_error, TSpaceReleaser* releaser) {
  UniqueFd held =
      releaser != nullptr ? TSpaceReleaser::Hold(source.folder, source.name) : UniqueFd();
  const FileResult deleted = DeleteEntry(source.folder, source.name, clear_read_only, source.known);
  if (!deleted.ok()) {
    last_error.Set(deleted);
  } else if (releaser != nullptr) {
    releaser->Release(std::move(held));
  }
  return deleted;
}

FileResult RecycleOldFile(const TActionFile& source, bool clear_read_only,
                          TLastErrorText& last_error) {
  if (clear_read_only) ClearReadOnly(EntryPath(source.folder, source.name));
  const FileResult trashed = MoveToTrash(source.folder, source.name);
  if (!trashed.ok()) last_error.Set(trashed);
  return trashed;
}

FileResult TouchFile(const FolderHandle& folder, const std::string& name, TKeepFileTime times) {
  const SystemTime now = GetClock().Now();
  const auto stamp = [&](TKeepFileTime bit) -> std::optional<SystemTime> {
    if (times & (kTouchAllTimes | bit)) return now;
    return std::nullopt;
  };
  const auto last_access = stamp(kTouchLastAccessTime);
  const auto last_write = stamp(kTouchLastWriteTime);
  if (!last_access && !last_write) return FileResult::Success();
  return SetEntryStamps(folder, name, last_access, last_write);
}

}  // namespace bramble
