#pragma once
// Packing one file with the external archiver the settings select.

#include <string>

#include "core/actions/last_error_text.h"
#include "core/naming/archivator_item.h"
#include "core/settings/settings.h"
#include "platform/fs/entry_ops.h"
#include "platform/fs/file_result.h"
#include "platform/fs/folder_handle.h"

namespace bramble {

class TArchivatorList;

// Packs the regular file `name` of `folder` into `archive_name` + "." + the archiver's extension
// in `archive_folder`. The archiver works in a private folder beside the archive (nobody else can
// open what it writes there or change what it reads) on the very file that was opened and
// checked, linked there (copied across file systems) under its own name, alone in a folder of its
// own, so that its name cannot reach another file even where it is read as a pattern. The archive
// then gets the file's owner, rights and times and only then its final name (an existing one is
// replaced only with `replace`). The archiver's text goes to `error_text` and the last-error text.
// No archiver selected, or one that is missing or cannot be prepared, fails and switches external
// packing off for the process. A stop request ends the archiver and fails; so does a file changed
// meanwhile, or one that is not `expected` (as ZipFile).
FileResult ZipWithArchivator(const Settings& settings, const FolderHandle& folder,
                             const std::string& name, const FolderHandle& archive_folder,
                             std::string& archive_name, std::string& error_text,
                             TLastErrorText& last_error, bool replace,
                             const TStopRequested& stop_requested,
                             const EntryInfo* expected = nullptr);

// Unpacks the archive `archive_name` of `archive_folder` with the archiver of `archivators` for its
// extension (none: ENOTSUP) and puts the file it holds under `target_name`, its name in the
// archive, of `target_folder` (over an existing file only with `replace`). The archiver works on a
// link to (or a copy of) the archive that was opened, under a name of ours, in a private folder
// beside the target, and unpacks there; only a plain file is taken, given the archive's owner,
// group and rights, and renamed into place. The archiver's text goes to `error_text` and the
// last-error text.
FileResult UnzipWithArchivator(const TArchivatorList* archivators,
                               const FolderHandle& archive_folder, const std::string& archive_name,
                               const FolderHandle& target_folder, const std::string& target_name,
                               bool replace, std::string& error_text, TLastErrorText& last_error);

}  // namespace bramble
