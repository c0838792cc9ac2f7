/*
 * Packs one file into a single-entry ZIP through libzip, streaming bytes through callback sources
 * over an EntryReader and an EntryWriter. The writer's file is committed under the final name only
 * after the archive is closed and access has been taken from the source. Unpacking reads only the
 * first entry back into a new file. The path-string `UnzipFile` opens both folders and sends
 * non-".zip" names to the external archiver.
 */
#include "core/actions/zip_file.h"

#include <zip.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <optional>
#include <vector>

#include "core/actions/archive_rules.h"
#include "core/actions/external_zip.h"
#include "core/actions/zip_sources.h"
#include "core/naming/archivator_list.h"
#include "core/naming/external_packing.h"
#include "core/text/format.h"
#include "core/text/text_utils.h"
#include "platform/fs/entry_reader.h"
#include "platform/fs/entry_writer.h"

namespace bramble {
namespace {

// A failure of the ZIP library: its own text for the error text, the system's for the code.
FileResult ZipFailure(zip_error_t* error, std::string& error_text) {
  error_text = zip_error_strerror(error);
  // Only a system-type libzip error carries an errno. Format and zlib errors become EIO, whose
  // text then exists only in `error_text`.
  const int code = zip_error_system_type(error) == ZIP_ET_SYS ? zip_error_code_system(error) : 0;
  return code != 0 ? FileResult::FromError(code) : FileResult::Failure(EIO, "");
}

// Writes the archive holding `source` into the writer's file.
FileResult WriteArchive(const EntryReader& source, const std::string& entry_name, EntryWriter& out,
                        std::string& error_text) {
  // Both `sink` and `state` must outlive zip_close, because libzip reads and writes the data only
  // when the archive is closed.
  TWriterSource sink{&out};
  zip_error_t error;
  zip_error_init(&error);
  zip_source_t* output = zip_source_function_create(WriteToEntry, &sink, &error);
  // ZIP_TRUNCATE starts an empty archive instead of trying to read one from the output sink.
  zip_t* archive =
      output ? zip_open_from_source(output, ZIP_CREATE | ZIP_TRUNCATE, &error) : nullptr;
  if (!archive) {
    // A source that zip_open_from_source rejected still belongs to the caller, so it is freed
    // here. Once opened, the archive owns it.
    if (output) zip_source_free(output);
    const FileResult failure = ZipFailure(&error, error_text);
    zip_error_fini(&error);
    return failure;
  }
  zip_error_fini(&error);
  TReaderSource state{&source};
  zip_source_t* entry = zip_source_function(archive, ReadFromEntry, &state);
  const zip_int64_t index =
      entry ? zip_file_add(archive, entry_name.c_str(), entry, ZIP_FL_ENC_GUESS) : -1;
  if (index < 0) {
    // zip_file_add does not take a source it rejects. zip_discard then frees the output source
    // together with the archive.
    if (entry) zip_source_free(entry);
    const FileResult failure = ZipFailure(zip_get_error(archive), error_text);
    zip_discard(archive);
    return failure;
  }
  // The entry keeps the file's mode: the archive itself has it only without execute bits.
  const zip_uint32_t attributes = (S_IFREG | (source.Opened().mode & 0777)) << 16;
  if (zip_file_set_external_attributes(archive, static_cast<zip_uint64_t>(index), 0, ZIP_OPSYS_UNIX,
                                       attributes) != 0 ||
      zip_close(archive) != 0) {
    const FileResult failure = ZipFailure(zip_get_error(archive), error_text);
    zip_discard(archive);
    return failure;
  }
  // A written archive can still fail when the source reports it changed while being read.
  return source.CheckUnchanged();
}

}  // namespace

FileResult ZipFile(const Settings& settings, const FolderHandle& folder, const std::string& name,
                   const FolderHandle& archive_folder, std::string& archive_name,
                   std::string& error_text, TLastErrorText& last_error, bool replace,
                   const TStopRequested& stop_requested, const EntryInfo* expected) {
  error_text.clear();
  // Files the settings exclude end here with EALREADY, before anything is opened.
  if (IsDontZipFile(settings, name)) return FileResult::FromError(EALREADY);
  if (UsesExternalArchivator(settings))
    return ZipWithArchivator(settings, folder, name, archive_folder, archive_name, error_text,
                             last_error, replace, stop_requested, expected);

  FileResult result;
  auto source = EntryReader::Open(folder, name, result);
  // A source that is not the expected entry is dropped, so no writer is made and `result` keeps
  // the mismatch.
  if (source && !(result = source->CheckOpenedAs(expected)).ok()) source.reset();
  const std::string archive = archive_name + std::string(kZipExtension);
  // Private (0600, ours) until it has the source's owner and mode, so that nobody can open it
  // meanwhile; the writer removes it again on any failure.
  std::optional<EntryWriter> out =
      source ? EntryWriter::Create(archive_folder, result) : std::nullopt;
  if (out) {
    result = WriteArchive(*source, name, *out, error_text);
    mode_t mode = 0;
    // TakeAccessFrom fills `mode`, which Commit then applies together with the source's times.
    if (result.ok()) result = out->TakeAccessFrom(*source, MadeAs::kArchive, mode);
    if (result.ok()) result = out->Commit(archive, replace, mode, source->Opened().times);
  }
  // Runs on failures too, whenever the source was opened.
  if (source) source->RestoreAccessTime();
  if (!result.ok()) {
    last_error.Set(result);
    return result;
  }
  // The caller's name gains the extension only on success.
  archive_name = archive;
  return result;
}

namespace {

// Copies the open entry into the writer; false when the archive could not be read. A failed
// write ends the copy too; the writer keeps it and reports it when committed.
bool CopyEntryData(zip_file_t* entry, EntryWriter& out, std::string& error_text) {
  std::vector<char> buffer(1 << 16);
  for (;;) {
    const zip_int64_t got = zip_fread(entry, buffer.data(), buffer.size());
    if (got < 0) {
      error_text = zip_file_strerror(entry);
      return false;
    }
    if (got == 0) return true;
    if (!out.Write(buffer.data(), static_cast<std::size_t>(got))) return true;
  }
}

// The mode the packed file had: the entry's own where it holds a Unix mode, else the archive's,
// which took the file's mode when it was made; never a set-ID bit.
mode_t PackedMode(zip_t* archive, const EntryInfo& archive_info) {
  zip_uint8_t system = 0;
  zip_uint32_t attributes = 0;
  if (zip_file_get_external_attributes(archive, 0, 0, &system, &attributes) == 0 &&
      system == ZIP_OPSYS_UNIX && S_ISREG(attributes >> 16)) {
    // Masking with 0777 drops the type and set-ID bits: attributes of (0104755 << 16) give 0755.
    return (attributes >> 16) & 0777;
  }
  return archive_info.mode & 0777;
}

// The file comes back with the owner, group and mode it had when it was packed: the archive has
// its owner and group (as far as this process may give files away).
FileResult ExtractFirstEntry(zip_t* archive, const EntryInfo& archive_info,
                             const FolderHandle& target_folder, const std::string& target,
                             std::string& error_text) {
  zip_stat_t stat;
  // Only entry 0 is read, and any further entries are ignored.
  zip_file_t* entry =
      zip_get_num_entries(archive, 0) > 0 ? zip_fopen_index(archive, 0, 0) : nullptr;
  if (!entry || zip_stat_index(archive, 0, 0, &stat) != 0) {
    if (entry) zip_fclose(entry);
    // An open entry whose stat failed reports libzip's archive error. An empty archive gets a
    // fixed text.
    error_text = entry ? zip_strerror(archive) : "The archive holds no file";
    return FileResult::Failure(EIO, error_text);
  }
  FileResult result;
  auto out = EntryWriter::Create(target_folder, result);
  // The entry is closed before either failure is checked, so it is closed on every path.
  const bool read = out && CopyEntryData(entry, *out, error_text);
  zip_fclose(entry);
  if (!out) return result;
  if (!read) return FileResult::Failure(EIO, error_text);
  std::optional<FileTimes> times;
  // Without a valid mtime in the entry, Commit gets no times.
  if (stat.valid & ZIP_STAT_MTIME) {
    const SystemTime written = std::chrono::system_clock::from_time_t(stat.mtime);
    times = FileTimes{std::nullopt, written, written};
  }
  out->GiveTo(archive_info.owner, archive_info.group);
  // Replace is true, so an existing target is overwritten.
  return out->Commit(target, true, PackedMode(archive, archive_info), times);
}

bool IsZipArchiveName(const std::string& name) {
  // A name must have something before ".zip": "a.zip" passes, while ".zip" alone does not.
  return name.size() > 4 && UpperCaseAscii(name.substr(name.size() - 4)) == ".ZIP";
}

}  // namespace

FileResult UnzipFile(const FolderHandle& archive_folder, const std::string& archive_name,
                     const FolderHandle& target_folder, std::string& error_text,
                     TLastErrorText& last_error) {
  // The last four characters are dropped: "data.txt.zip" gives "data.txt". Names of four
  // characters or fewer give an empty target.
  const std::string target =
      archive_name.size() > 4 ? archive_name.substr(0, archive_name.size() - 4) : std::string();
  return UnzipFileTo(archive_folder, archive_name, target_folder, target, error_text, last_error);
}

FileResult UnzipFileTo(const FolderHandle& archive_folder, const std::string& archive_name,
                       const FolderHandle& target_folder, const std::string& target_name,
                       std::string& error_text, TLastErrorText& last_error) {
  error_text.clear();
  FileResult result;
  const auto source = EntryReader::Open(archive_folder, archive_name, result);
  // Non-".zip" names are opened first and then refused with ENOTSUP.
  if (source && !IsZipArchiveName(archive_name))
    result = FileResult::FromError(ENOTSUP);  // an external archiver's archive
  if (!source || !result.ok()) {
    last_error.Set(result);
    return result;
  }
  TReaderSource state{&*source};
  zip_error_t error;
  zip_error_init(&error);
  zip_source_t* input = zip_source_function_create(ReadFromEntry, &state, &error);
  zip_t* archive = input ? zip_open_from_source(input, ZIP_RDONLY, &error) : nullptr;
  if (!archive) {
    // The same rule as when packing: a rejected source is still the caller's to free.
    if (input) zip_source_free(input);
    result = ZipFailure(&error, error_text);
  } else {
    result = ExtractFirstEntry(archive, source->Opened(), target_folder, target_name, error_text);
    zip_discard(archive);
  }
  zip_error_fini(&error);
  source->RestoreAccessTime();
  // The result's own message is preferred, and otherwise libzip's text is used.
  if (!result.ok()) last_error.Set(result.message.empty() ? error_text : result.message);
  return result;
}

FileResult UnzipFile(const std::string& archive_file, const std::string& destination,
                     std::string& error_text, TLastErrorText& last_error,
                     const TArchivatorList* archivators) {
  // Gives the folder with its trailing slash and the name: "/a/b.zip" gives ("/a/", "b.zip"), and
  // "b.zip" gives (".", "b.zip").
  const auto split = [](const std::string& path) {
    const auto slash = path.rfind('/');
    return slash == std::string::npos ? std::pair<std::string, std::string>(".", path)
                                      : std::pair<std::string, std::string>(
                                            path.substr(0, slash + 1), path.substr(slash + 1));
  };
  const auto [archive_folder_path, archive_name] = split(archive_file);
  const auto archive_folder = FolderHandle::Open(archive_folder_path);
  // Only the destination's folder is opened. Its name part is used only by the archiver path,
  // while a ZIP's target name comes from the archive name.
  const auto target_folder = FolderHandle::Open(split(destination).first);
  if (!archive_folder || !target_folder) {
    const FileResult result = FileResult::FromError(errno);
    last_error.Set(result);
    return result;
  }
  if (!IsZipArchiveName(archive_name)) {
    return UnzipWithArchivator(archivators, *archive_folder, archive_name, *target_folder,
                               split(destination).second, true, error_text, last_error);
  }
  return UnzipFile(*archive_folder, archive_name, *target_folder, error_text, last_error);
}

}  // namespace bramble
