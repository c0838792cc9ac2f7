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

// Packs the regular file `name` of `folder` into `archive_name` + "." + the archiver's extension
// in `archive_folder`. The archiver starts in the file's folder and writes into a private folder
// beside the archive (nobody else can open what it writes there); the archive then gets the
// file's owner, rights and times and only then its final name (an existing one is replaced only
// with `replace`). The archiver's text goes to `error_text` and the last-error text. No archiver
// selected, or one that is missing or cannot be prepared, fails and switches external packing off
// for the process. A stop request ends the archiver and fails; so does a file changed meanwhile, or
// one that is not `expected` (as ZipFile).
FileResult ZipWithArchivator(const Settings& settings, const FolderHandle& folder,
                             const std::string& name, const FolderHandle& archive_folder,
                             std::string& archive_name, std::string& error_text,
                             TLastErrorText& last_error, bool replace,
                             const TStopRequested& stop_requested,
                             const EntryInfo* expected = nullptr);

}  // namespace bramble
