/*
 * Appends through SharedAppendFile; false when opening yields nothing or the append fails.
 */
#include "platform/fs/append_file.h"

#include "platform/fs/shared_file.h"

namespace bramble {

bool AppendToFile(const std::string& path, std::string_view bytes) {
  std::optional<SharedAppendFile> file = SharedAppendFile::Open(path);
  return file && file->Append(bytes);
}

}  // namespace bramble
