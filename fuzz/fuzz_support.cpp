/*
 * Gives the fuzz targets three shared helpers: a scratch file for readers that only take a path, a
 * split of one input at its first NUL, and a hard stop that libFuzzer records as a crash. The
 * scratch folder is made on the first call to BytesAsFile and removed by the static's destructor
 * when the process exits normally. Every later call truncates and rewrites the same file, so a
 * target must be done reading one input before it passes the next.
 */
#include "fuzz_support.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <filesystem>

namespace bramble::fuzz {
namespace {

struct ScratchFile {
  std::string folder;
  std::string path;

  ScratchFile() {
    const char* tmp = std::getenv("TMPDIR");
    std::string pattern =
        std::string(tmp != nullptr && *tmp != '\0' ? tmp : "/tmp") + "/bramble-fuzz-XXXXXX";
    if (mkdtemp(pattern.data()) == nullptr) {
      std::perror("bramble fuzz: mkdtemp");
      std::abort();
    }
    folder = pattern;
    path = folder + "/input";
  }
  ~ScratchFile() {
    std::error_code ignored;
    std::filesystem::remove_all(folder, ignored);
  }
};

}  // namespace

const std::string& BytesAsFile(std::string_view bytes) {
  static const ScratchFile scratch;
  // O_TRUNC drops what the previous input left, so a shorter input never keeps old bytes at its
  // end.
  const int fd = open(scratch.path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
  if (fd < 0) {
    std::perror("bramble fuzz: open");
    std::abort();
  }
  while (!bytes.empty()) {
    const ssize_t written = write(fd, bytes.data(), bytes.size());
    // A write interrupted by a signal is retried, and a partial write moves the view past what was
    // written and loops for the rest.
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) {
      std::perror("bramble fuzz: write");
      std::abort();
    }
    bytes.remove_prefix(static_cast<std::size_t>(written));
  }
  close(fd);
  return scratch.path;
}

std::pair<std::string_view, std::string_view> SplitAtNul(std::string_view bytes) {
  // For "a\0b\0c" this gives "a" and "b\0c"; with no NUL the whole input is the first part.
  const std::size_t nul = bytes.find('\0');
  if (nul == std::string_view::npos) return {bytes, {}};
  return {bytes.substr(0, nul), bytes.substr(nul + 1)};
}

void Broken(std::string_view what) {
  std::fprintf(stderr, "bramble fuzz: %.*s\n", static_cast<int>(what.size()), what.data());
  std::abort();
}

}  // namespace bramble::fuzz
