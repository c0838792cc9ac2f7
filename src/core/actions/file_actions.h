#pragma once
// The file actions on one old file, one attempt each: copy, move, archive in place, delete,
// recycle and touch. They work on the entry of the walked folder that the walk found, never on a
// path that could have been swapped for a link meanwhile; targets are full paths (a destination
// the user chose). A failure sets the worker's last-error text and comes back with its errno.

#include <cstdint>
#include <functional>
#include <string>

#include "core/actions/last_error_text.h"
#include "core/jobs/job_types.h"
#include "core/naming/archivator_item.h"
#include "core/settings/settings.h"
#include "platform/fs/entry_ops.h"
#include "platform/fs/file_result.h"
#include "platform/fs/folder_handle.h"
#include "platform/fs/space_releaser.h"

namespace bramble {

// The file an action works on: an entry of the open folder that was walked.
struct TActionFile {
  const FolderHandle& folder;
  std::string name;
  std::string path;  // its full path, as records name it
  // What the run read of the file moments before (a delete need not read it again); nothing:
  // read it now.
  const EntryInfo* known = nullptr;
};

struct TTransferOptions {
  bool ignore_read_only = false;    // clear the source's read-only attribute first
  bool rewrite = false;             // replace an existing target instead of finding a free name
  bool pack = false;                // pack into a ZIP archive (unless the do-not-zip rule says no)
  TStopRequested stop_requested{};  // ends an external archiver when the job is stopped
};

struct TTransferResult {
  FileResult status;       // the failure's errno and the text the last-error text got
  bool packed = false;     // `target` is the archive
  std::string target;      // where the file or its archive is; the planned target on failure
  std::string error_text;  // the packing step's own message (the archiver message record)
  std::uint64_t size = 0;  // the size of the file moved, copied or packed, as this attempt read it

  bool ok() const { return status.ok(); }
};

// The open folder a moved or copied file goes into, and its path as records name it.
struct TTargetFolder {
  const FolderHandle& folder;
  std::string path;
};

// Copies the source to `planned_target` (its folders created first). Without rewrite an
// existing target gets the free-name rule; a target that is already the same file is kept and
// given the source's times. Unpacked, the copy gets the source's mode (read-only included, as it
// was before it was cleared) and times. Packed, the archive gets the source's times. A symbolic
// link is copied as a link and never packed.
TTransferResult CopyFileTo(const TActionFile& source, const std::string& planned_target,
                           const TTransferOptions& options, const Settings& settings,
                           TLastErrorText& last_error);

// The same into an open folder, under the planned name `target_name`.
TTransferResult CopyFileInto(const TActionFile& source, const TTargetFolder& target,
                             const std::string& target_name, const TTransferOptions& options,
                             const Settings& settings, TLastErrorText& last_error);

// As CopyFileTo, but the source goes: renamed where it can be, else copied and removed only once
// the copy is complete. When the target already is the same file, the source is deleted. After
// packing, the source is deleted; when that fails the archive stays and the move fails.
TTransferResult MoveFileTo(const TActionFile& source, const std::string& planned_target,
                           const TTransferOptions& options, const Settings& settings,
                           TLastErrorText& last_error);
TTransferResult MoveFileInto(const TActionFile& source, const TTargetFolder& target,
                             const std::string& target_name, const TTransferOptions& options,
                             const Settings& settings, TLastErrorText& last_error);

// Packs the source into an archive beside it (NAME.EXT.zip, or a free name) and deletes the
// source. A do-not-zip file fails with "It's already archived."; an archive bigger than the file
// is removed again and the source stays.
TTransferResult ArchiveInPlace(const TActionFile& source, bool ignore_read_only, bool rewrite,
                               const Settings& settings, TLastErrorText& last_error,
                               const TStopRequested& stop_requested = {});

// Tests only: called after a move or an archive in place found its target to be the source's twin
// and before the source goes, so that a test can change the disk at that very moment.
void SetSameFileHookForTesting(std::function<void()> hook);

// Deletes the source; a read-only one only with `clear_read_only`. With a `releaser`, the file's
// space is freed on the releaser's thread (the entry is gone when this returns).
FileResult DeleteOldFile(const TActionFile& source, bool clear_read_only,
                         TLastErrorText& last_error, TSpaceReleaser* releaser = nullptr);

// Sends the source to the recycle bin (the user's Trash); never deletes it instead.
FileResult RecycleOldFile(const TActionFile& source, bool clear_read_only,
                          TLastErrorText& last_error);

// Sets the stamps of `times` to the clock's "now": last access for 0x01 and 0x04, last write for
// 0x01 and 0x08. A creation time cannot be set on Linux: 0x02 alone does nothing.
FileResult TouchFile(const FolderHandle& folder, const std::string& name, TKeepFileTime times);

}  // namespace bramble
