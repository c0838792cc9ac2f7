/*
 * Creates a unique folder under TMPDIR, or under /tmp when TMPDIR is unset or empty; on
 * destruction it gives owner rights back to every subfolder before removing the tree, ignoring all
 * errors. The path helpers join with a single slash.
 */
#include "support/temp_dir.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace bramble::testing {

TempDir::TempDir() {
  const char* base = std::getenv("TMPDIR");
  std::string pattern = std::string(base && *base ? base : "/tmp") + "/bramble-test-XXXXXX";
  // mkdtemp replaces the six X's in place, so pattern becomes the real path.
  if (!::mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
  path_ = pattern;
}

TempDir::~TempDir() {
  std::error_code ignored;
  // Tests take write rights away; give them back so that everything can go.
  for (auto it = std::filesystem::recursive_directory_iterator(
           path_, std::filesystem::directory_options::skip_permission_denied, ignored);
       it != std::filesystem::recursive_directory_iterator(); it.increment(ignored)) {
    // Symlinked folders are skipped, so rights are never changed outside the tree.
    if (it->is_directory(ignored) && !it->is_symlink(ignored)) {
      std::filesystem::permissions(it->path(), std::filesystem::perms::owner_all,
                                   std::filesystem::perm_options::add, ignored);
    }
  }
  std::filesystem::remove_all(path_, ignored);
}

std::string TempDir::operator/(std::string_view relative) const {
  return path_ + "/" + std::string(relative);
}

std::string TempDir::WriteFile(std::string_view relative, std::string_view content) const {
  const std::string full = *this / relative;
  // Parents are created so that nested names like "a/b/c.txt" work; create_directories throws if
  // that fails.
  std::filesystem::create_directories(std::filesystem::path(full).parent_path());
  std::ofstream out(full, std::ios::binary | std::ios::trunc);
  out.write(content.data(), static_cast<std::streamsize>(content.size()));
  if (!out) throw std::runtime_error("cannot write " + full);
  return full;
}

std::string TempDir::ReadFile(std::string_view relative) const {
  std::ifstream in(*this / relative, std::ios::binary);
  std::stringstream buffer;
  buffer << in.rdbuf();
  // A missing file reads as an empty string.
  return buffer.str();
}

}  // namespace bramble::testing
