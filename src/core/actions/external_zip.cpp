#include "core/actions/external_zip.h"

#include <cerrno>

#include "core/naming/external_packing.h"
#include "core/text/format.h"
#include "platform/fs/entry_ops.h"
#include "platform/fs/entry_reader.h"
#include "platform/fs/source_access.h"
#include "platform/fs/temp_entry.h"
#include "platform/process/process_run.h"

namespace bramble {
namespace {

constexpr char kWrittenName[] = "archive";

FileResult Failed(std::string text, std::string& error_text, TLastErrorText& last_error) {
  error_text = text;
  last_error.Set(text);
  return FileResult::Failure(EIO, std::move(text));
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
  // The child reaches the private folder through our descriptor, so the archive lands where it
  // was opened whatever happens to the path meanwhile.
  std::string destination = ChildEntryPath(*workspace, kWrittenName);
  const bool packed = archivator->AddFile(folder, name, destination, stop_requested);
  error_text = archivator->LastError;
  const std::string archive = archive_name + "." + archivator->Extension;
  result =
      packed ? Finish(*source, *workspace, kWrittenName + std::string(".") + archivator->Extension,
                      archive_folder, archive, replace)
             : FileResult::Failure(EIO, error_text);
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

}  // namespace bramble
