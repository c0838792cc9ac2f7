#include "core/actions/external_zip.h"

#include <cerrno>

#include "core/naming/external_packing.h"
#include "core/text/format.h"
#include "platform/entry_ops.h"
#include "platform/process_run.h"
#include "platform/temp_entry.h"

namespace bramble {
namespace {

FileResult Failed(std::string text, std::string& error_text, TLastErrorText& last_error) {
  error_text = text;
  last_error.Set(text);
  return FileResult::Failure(EIO, std::move(text));
}

}  // namespace

FileResult ZipWithArchivator(const Settings& settings, const FolderHandle& folder,
                             const std::string& name, const FolderHandle& archive_folder,
                             std::string& archive_name, std::string& error_text,
                             TLastErrorText& last_error, bool replace,
                             const TStopRequested& stop_requested) {
  error_text.clear();
  auto archivator = SelectedArchivator(settings);
  if (!archivator) {
    SwitchOffExternalPacking();
    return Failed(text::Format(kArchivatorNotFound, ""), error_text, last_error);
  }
  EntryInfo source;
  if (FileResult read = ReadEntryInfo(folder, name, source); !read.ok()) {
    last_error.Set(read);
    return read;
  }
  // The child reaches the folder through our descriptor, so the archive lands where it was opened.
  const std::string temp = NewTempEntryName();
  std::string destination = ChildEntryPath(archive_folder, temp);
  const bool packed = archivator->AddFile(folder, name, destination, stop_requested);
  error_text = archivator->LastError;
  const std::string temp_archive = temp + "." + archivator->Extension;
  EntryInfo written;
  FileResult result = packed ? ReadEntryInfo(archive_folder, temp_archive, written)
                             : FileResult::Failure(EIO, error_text);
  if (result.ok() && written.kind != EntryKind::kFile)
    result = FileResult::Failure(EIO, "The archiver left no archive file");
  if (result.ok()) result = SetEntryTimes(archive_folder, temp_archive, source.times);
  const std::string archive = archive_name + "." + archivator->Extension;
  if (result.ok())
    result = RenameEntry(archive_folder, temp_archive, archive_folder, archive, replace);
  if (!result.ok()) {
    DeleteEntry(archive_folder, temp_archive, true);
    last_error.Set(error_text.empty() ? result.message : error_text);
    return result;
  }
  // An archiver that reported an error but wrote its archive has packed the file; its text stays.
  last_error.Set(error_text);
  archive_name = archive;
  return result;
}

}  // namespace bramble
