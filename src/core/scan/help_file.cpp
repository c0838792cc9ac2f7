/*
 * Builds, writes and recognizes a job's help file. HelpFileContent joins the lines with CR LF;
 * WriteHelpFile writes that text through the work folder's handle. IsHelpFileContent compares a
 * file's first bytes against the same text.
 */
#include "core/scan/help_file.h"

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

FileResult WriteHelpFile(const FolderHandle& folder, const std::string& name,
                         const std::vector<std::string>& lines) {
  return WriteEntryAtomically(folder, name, HelpFileContent(lines), 0644, true);
}

bool IsHelpFileContent(const FileHead& head, const std::string& content) {
  // A file larger than the text cannot be it; otherwise its head must match the text's start. For
  // example, a 10-byte file passes when it equals the text's first 10 bytes.
  if (head.size > static_cast<std::int64_t>(content.size())) return false;
  return content.compare(0, head.bytes.size(), head.bytes) == 0;
}

}  // namespace bramble
