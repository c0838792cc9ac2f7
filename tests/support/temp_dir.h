#pragma once
// A real temporary folder for a test, removed with everything in it when the test ends.

#include <string>
#include <string_view>

namespace bramble::testing {

class TempDir {
 public:
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;

  // The folder's path, without a trailing "/".
  const std::string& path() const { return path_; }
  // path() + "/" + relative.
  std::string operator/(std::string_view relative) const;

  // Writes a file (parents created) and returns its full path.
  std::string WriteFile(std::string_view relative, std::string_view content) const;
  std::string ReadFile(std::string_view relative) const;

 private:
  std::string path_;
};

}  // namespace bramble::testing
