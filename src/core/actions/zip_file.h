#pragma once
// The built-in ZIP: one file packed into an archive of its own, and unpacked again for a restore.

#include <string>
#include <string_view>

#include "core/actions/last_error_text.h"
#include "core/naming/archivator_item.h"
#include "core/settings/settings.h"
#include "platform/fs/entry_ops.h"
#include "platform/fs/file_result.h"
#include "platform/fs/folder_handle.h"

namespace bramble {

class TArchivatorList;

// The messages of the packing step, as records show them.
inline constexpr std::string_view kZipSizeLimitText =
    "Internal Archivator cannot ZIP files with size more than 2Gb. Use an external archivators.";
inline constexpr std::string_view kArchiveBiggerText =
    "File size of Archive bigger than original file size.";
inline constexpr std::string_view kAlreadyArchivedText = "It's already archived.";

// Packs the regular file `name` of `folder` into `archive_name` + ".zip" in `archive_folder`:
// one entry under the file's bare name, stamped with its last-write time. The archive is written
// into a private temporary file, given the file's rights (its owner and group where the process
// may give files away, its mode without execute or set-ID bits, its ACL) and times, and only then
// renamed into place: a half archive never stands under the final name, and no archive lets in
// anyone the file kept out. An existing archive is replaced only with `replace`.
// On success `archive_name` is the archive's name. Nothing is packed for a do-not-zip file (the
// result is EALREADY without texts). With UseExternalArchivator on (and not switched off for the
// process) the selected external archiver packs instead (see ZipWithArchivator); a stop request
// ends it. A failure of the ZIP writer leaves its message in `error_text` and the system's
// message (empty when it has none) in `last_error`. A file that changed while it was packed gives
// no archive, nor does one that is not `expected` (when given: what the caller read of it, so
// that the file packed is the file it will remove).
FileResult ZipFile(const Settings& settings, const FolderHandle& folder, const std::string& name,
                   const FolderHandle& archive_folder, std::string& archive_name,
                   std::string& error_text, TLastErrorText& last_error, bool replace = false,
                   const TStopRequested& stop_requested = {},
                   const EntryInfo* expected = nullptr);

// Unpacks the first entry of the ZIP archive `archive_name` of `archive_folder` into
// `target_folder`, under the archive's name without its last four characters (".zip"); an
// existing file there is replaced, atomically. The file gets the owner and group of the archive
// (where this process may give files away) and the mode its entry holds (the archive's for an
// entry without one), without set-ID bits. Archives of external archivers (another
// extension) are unpacked by the path form below: ENOTSUP here. A damaged archive, a missing one or
// a file that cannot be written fails with the reason in `error_text` and `last_error`.
FileResult UnzipFile(const FolderHandle& archive_folder, const std::string& archive_name,
                     const FolderHandle& target_folder, std::string& error_text,
                     TLastErrorText& last_error);

// The same under the name `target_name` of `target_folder`, for a restore that puts the file
// back under the name it had, whatever name its archive got.
FileResult UnzipFileTo(const FolderHandle& archive_folder, const std::string& archive_name,
                       const FolderHandle& target_folder, const std::string& target_name,
                       std::string& error_text, TLastErrorText& last_error);

// The same for paths as a restore has them: the archive and the former path of the file, whose
// folder receives it. An archive of another extension is unpacked as UnzipWithArchivator unpacks
// it, an existing file at `destination` replaced.
FileResult UnzipFile(const std::string& archive_file, const std::string& destination,
                     std::string& error_text, TLastErrorText& last_error,
                     const TArchivatorList* archivators = nullptr);

}  // namespace bramble
