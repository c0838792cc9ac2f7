#include "core/errors/error_log_archive.h"

#include <zip.h>

#include <optional>

#include "platform/fs/atomic_file.h"

namespace bramble {
namespace {

// The archive's bytes, built in memory: the library never opens a path, so no link in the log
// folder can lead it to another file.
std::optional<std::string> ArchiveHolding(const std::string& entry_name,
                                          const std::string& content) {
  zip_error_t error;
  zip_error_init(&error);
  zip_source_t* buffer = zip_source_buffer_create(nullptr, 0, 0, &error);
  zip_error_fini(&error);
  if (!buffer) return std::nullopt;
  zip_source_keep(buffer);  // read back after the archive closed
  zip_t* archive = zip_open_from_source(buffer, ZIP_CREATE | ZIP_TRUNCATE, nullptr);
  if (!archive) {
    zip_source_free(buffer);
    zip_source_free(buffer);
    return std::nullopt;
  }
  zip_source_t* entry = zip_source_buffer(archive, content.data(), content.size(), 0);
  const bool added =
      entry && zip_file_add(archive, entry_name.c_str(), entry, ZIP_FL_ENC_GUESS) >= 0;
  if (!added && entry) zip_source_free(entry);
  if (!added || zip_close(archive) != 0) {
    zip_discard(archive);
    zip_source_free(buffer);
    return std::nullopt;
  }
  std::optional<std::string> bytes;
  zip_stat_t size;
  if (zip_source_stat(buffer, &size) == 0 && (size.valid & ZIP_STAT_SIZE) &&
      zip_source_open(buffer) == 0) {
    std::string read(size.size, '\0');
    if (zip_source_read(buffer, read.data(), read.size()) ==
        static_cast<zip_int64_t>(read.size())) {
      bytes = std::move(read);
    }
    zip_source_close(buffer);
  }
  zip_source_free(buffer);
  return bytes;
}

}  // namespace

bool PackErrorLog(const std::string& log_path, std::string& archive_path) {
  archive_path = log_path + ".zip";
  RemoveFileInTrustedFolder(archive_path);
  std::string content;
  if (!ReadWholeFile(log_path, content)) return false;
  const std::size_t slash = log_path.rfind('/');
  const std::string entry_name = slash == std::string::npos ? log_path : log_path.substr(slash + 1);
  const std::optional<std::string> archive = ArchiveHolding(entry_name, content);
  // Private: it holds the log, whoever may read the folder.
  return archive && WriteFileAtomically(archive_path, *archive, 0600);
}

}  // namespace bramble
