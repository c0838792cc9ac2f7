#include "core/actions/external_zip.h"

#include <sys/stat.h>

#include <cerrno>

#include "core/naming/archivator_list.h"
#include "core/naming/external_packing.h"
#include "core/text/format.h"
#include "platform/fs/entry_ops.h"
#include "platform/fs/entry_reader.h"
#include "platform/fs/opened_file_link.h"
#include "platform/fs/source_access.h"
#include "platform/fs/temp_entry.h"
#include "platform/process/process_run.h"

namespace bramble {
namespace {

constexpr char kWrittenName[] = "archive";
// The folder inside the private one that holds the file to pack, alone, or what was unpacked.
constexpr char kInnerFolder[] = "file";

FileResult Failed(std::string text, std::string& error_text, TLastErrorText& last_error) {
  error_text = text;
  last_error.Set(text);
  return FileResult::Failure(EIO, std::move(text));
}

std::optional<FolderHandle> MakeInnerFolder(const FolderHandle& workspace) {
  if (::mkdirat(workspace.fd(), kInnerFolder, 0700) != 0) return std::nullopt;
  return workspace.OpenChild(kInnerFolder);
}

// The archive the archiver wrote into the private folder gets the source's owner, rights and
// times, reaches the disk, and only then, if the source did not change meanwhile, takes its final
// name beside the private folder.
FileResult Finish(const EntryReader& source, const FolderHandle& workspace,
                  const std::string& written, const FolderHandle& archive_folder,
                  const std::string& archive, bool replace) {
  FileResult result;
  const auto made = EntryReader::Open(workspace, written, result);
  if (!made) return FileResult::Failure(EIO, "The archiver left no archive file");
  mode_t mode = 0;
  result = GiveSourceAccess(source, made->fd(), MadeAs::kArchive, mode);
  if (result.ok()) result = SetEntryTimes(workspace, written, source.Opened().times);
  if (result.ok()) result = SyncFile(made->fd());
  if (result.ok()) result = source.CheckUnchanged();  // the file changed while it was packed
  if (result.ok()) result = RenameEntry(workspace, written, archive_folder, archive, replace);
  if (result.ok()) SyncFolder(archive_folder);
  return result;
}

// Runs the archiver on the very file `source` holds: linked (or copied) under its own name into a
// folder of the private one where it stands alone, so that its name, even one the archiver reads
// as a pattern, can only mean that file, and nobody can put anything else in its place.
bool Pack(TArchivatorItem& archivator, const EntryReader& source, const std::string& name,
          const FolderHandle& workspace, const TStopRequested& stop_requested, FileResult& result) {
  const auto inner = MakeInnerFolder(workspace);
  if (!inner) {
    result = FileResult::FromError(errno);
    return false;
  }
  result = LinkOpenedFile(source, *inner, name);
  if (!result.ok()) return false;
  // The child reaches the private folder through our descriptor, so the archive lands where it
  // was opened whatever happens to the path meanwhile.
  std::string destination = ChildEntryPath(workspace, kWrittenName);
  return archivator.AddFile(*inner, name, destination, stop_requested);
}

std::string ExtensionOf(const std::string& name) {
  const auto dot = name.rfind('.');
  return dot == std::string::npos ? std::string() : name.substr(dot + 1);
}

// The file the archiver unpacked gets the archive's owner, group and rights (those the file had,
// as far as an archive keeps them) and its place. Only a plain file made by the unpacking counts:
// never a link, nor another name of a file elsewhere.
FileResult PlaceUnpacked(const EntryReader& archive, const FolderHandle& unpacked,
                         const std::string& name, const FolderHandle& target_folder,
                         const std::string& target_name, bool replace) {
  FileResult result;
  const auto file = EntryReader::Open(unpacked, name, result);
  if (!file) return result;
  if (file->Opened().links != 1)
    return FileResult::Failure(EINVAL, "The archive holds no plain file of that name");
  mode_t mode = 0;
  result = GiveSourceAccess(archive, file->fd(), MadeAs::kCopy, mode);
  if (result.ok()) result = SyncFile(file->fd());
  if (result.ok()) result = RenameEntry(unpacked, name, target_folder, target_name, replace);
  if (result.ok()) SyncFolder(target_folder);
  return result;
}

}  // namespace

FileResult ZipWithArchivator(const Settings& settings, const FolderHandle& folder,
                             const std::string& name, const FolderHandle& archive_folder,
                             std::string& archive_name, std::string& error_text,
                             TLastErrorText& last_error, bool replace,
                             const TStopRequested& stop_requested,
                             const EntryInfo* expected) {
  error_text.clear();
  auto archivator = SelectedArchivator(settings);
  if (!archivator) {
    SwitchOffExternalPacking();
    return Failed(text::Format(kArchivatorNotFound, ""), error_text, last_error);
  }
  FileResult result;
  auto source = EntryReader::Open(folder, name, result);
  if (source && !(result = source->CheckOpenedAs(expected)).ok()) source.reset();
  if (!source) {
    last_error.Set(result);
    return result;
  }
  std::string workspace_name;
  const auto workspace = CreatePrivateFolder(archive_folder, workspace_name);
  if (!workspace) {
    result = FileResult::FromError(errno);
    last_error.Set(result);
    return result;
  }
  const bool packed = Pack(*archivator, *source, name, *workspace, stop_requested, result);
  if (result.ok()) error_text = archivator->LastError;
  const std::string archive = archive_name + "." + archivator->Extension;
  if (packed) {
    result = Finish(*source, *workspace, kWrittenName + std::string(".") + archivator->Extension,
                    archive_folder, archive, replace);
  } else if (result.ok()) {
    result = FileResult::Failure(EIO, error_text);
  }
  RemoveTempFolder(archive_folder, workspace_name);
  if (!result.ok()) {
    last_error.Set(error_text.empty() ? result.message : error_text);
    return result;
  }
  // An archiver that reported an error but wrote its archive has packed the file; its text stays.
  last_error.Set(error_text);
  archive_name = archive;
  return result;
}

FileResult UnzipWithArchivator(const TArchivatorList* archivators,
                               const FolderHandle& archive_folder, const std::string& archive_name,
                               const FolderHandle& target_folder, const std::string& target_name,
                               bool replace, std::string& error_text, TLastErrorText& last_error) {
  error_text.clear();
  const std::string extension = ExtensionOf(archive_name);
  const int index = archivators ? archivators->FindItemWithExtention(extension) : -1;
  FileResult result;
  const auto archive = EntryReader::Open(archive_folder, archive_name, result);
  if (archive && index < 0) result = FileResult::FromError(ENOTSUP);
  if (!archive || !result.ok()) {
    last_error.Set(result);
    return result;
  }
  std::string workspace_name;
  const auto workspace = CreatePrivateFolder(target_folder, workspace_name);
  if (!workspace) {
    result = FileResult::FromError(errno);
    last_error.Set(result);
    return result;
  }
  // The archiver gets the archive that was opened here under a name of ours, and unpacks into a
  // folder nobody else can enter, so that nothing it writes can be sent elsewhere by a link.
  TArchivatorItem archivator = (*archivators)[index];
  const std::string packed = kWrittenName + std::string(".") + extension;
  result = LinkOpenedFile(*archive, *workspace, packed);
  const auto unpacked = result.ok() ? MakeInnerFolder(*workspace) : std::nullopt;
  if (result.ok() && !unpacked) result = FileResult::FromError(errno);
  if (result.ok()) {
    archivator.ExtractFile(*workspace, packed, kInnerFolder + std::string("/"));
    error_text = archivator.LastError;
    result =
        EntryExists(*unpacked, target_name)
            ? PlaceUnpacked(*archive, *unpacked, target_name, target_folder, target_name, replace)
            : FileResult::Failure(EIO, error_text);
  }
  RemoveTempFolder(target_folder, workspace_name);
  if (!result.ok()) {
    if (result.message.empty() && !error_text.empty())
      last_error.Set(error_text);
    else
      last_error.Set(result);
    return result;
  }
  last_error.Set(error_text);
  return result;
}

}  // namespace bramble
