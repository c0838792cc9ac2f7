#include "core/scan/help_file.h"

#include <stdexcept>

#include "platform/atomic_file.h"

namespace bramble {

std::string HelpFileContent(const std::vector<std::string>& lines) {
  std::string content;
  for (const auto& line : lines) {
    content += line;
    content += "\r\n";
  }
  return content;
}

std::string HelpFilePath(const std::string& start_folder, const std::string& file_name) {
  if (!start_folder.empty() && start_folder.back() == '/') return start_folder + file_name;
  return start_folder + "/" + file_name;
}

void WriteHelpFile(const std::string& path, const std::vector<std::string>& lines) {
  std::string error;
  if (!WriteFileAtomically(path, HelpFileContent(lines), 0644, &error)) {
    throw std::runtime_error("Cannot write the help file: " + error);
  }
}

bool IsHelpFileContent(const FileHead& head, const std::string& content) {
  if (head.size > static_cast<std::int64_t>(content.size())) return false;
  return content.compare(0, head.bytes.size(), head.bytes) == 0;
}

}  // namespace bramble
