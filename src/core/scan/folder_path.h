#pragma once

#include <string>

namespace bramble {

// A folder path as the run joins names to it: without trailing "/", so that a single "/" stands
// between folder and name; the root becomes "".
inline std::string WithoutTrailingSlashes(std::string folder) {
  while (!folder.empty() && folder.back() == '/') folder.pop_back();
  return folder;
}

}  // namespace bramble
