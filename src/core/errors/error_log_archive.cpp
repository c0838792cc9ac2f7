#include "core/errors/error_log_archive.h"

#include <unistd.h>
#include <zip.h>

#include <cerrno>

namespace bramble {

bool PackErrorLog(const std::string& log_path, std::string& archive_path) {
  archive_path = log_path + ".zip";
  if (::unlink(archive_path.c_str()) != 0 && errno != ENOENT) return false;
  if (::access(log_path.c_str(), R_OK) != 0) return false;
  int error = 0;
  zip_t* archive = zip_open(archive_path.c_str(), ZIP_CREATE | ZIP_EXCL, &error);
  if (!archive) return false;
  const std::size_t slash = log_path.rfind('/');
  const std::string entry_name = slash == std::string::npos ? log_path : log_path.substr(slash + 1);
  // Length 0: up to the end of the file.
  zip_source_t* source = zip_source_file(archive, log_path.c_str(), 0, 0);
  if (!source || zip_file_add(archive, entry_name.c_str(), source, ZIP_FL_ENC_GUESS) < 0) {
    if (source) zip_source_free(source);
    zip_discard(archive);
    return false;
  }
  if (zip_close(archive) != 0) {
    zip_discard(archive);
    ::unlink(archive_path.c_str());
    return false;
  }
  return true;
}

}  // namespace bramble
