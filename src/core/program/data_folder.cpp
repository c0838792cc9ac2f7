#include "core/program/data_folder.h"

#include <string_view>

namespace bramble {

std::string DataFolder(const std::string& program_folder) {
  // Given by the build for the installed layout only: there the program folder holds the
  // writable files, and the data files are shared read-only ones.
  constexpr std::string_view kInstalledDataFolder = BRAMBLE_INSTALLED_DATA_FOLDER;
  if (kInstalledDataFolder.empty()) return program_folder;
  return std::string(kInstalledDataFolder);
}

}  // namespace bramble
