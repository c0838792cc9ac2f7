/*
 * Converts between the stored comma text with its flag string and the editor's list of checked
 * lines.
 */
#include "core/editor/dont_zip_entries.h"

namespace bramble {

std::vector<DontZipEntry> DontZipEntries(const std::string& extensions, const std::string& flags) {
  std::vector<DontZipEntry> entries;
  if (extensions.empty()) return entries;
  std::size_t start = 0;
  for (;;) {
    const std::size_t comma = extensions.find(',', start);
    const std::size_t index = entries.size();
    // Flags pair with entries by position, and a missing flag means unchecked: "zip,,rar" with
    // "+-" gives zip checked, then an empty entry and rar, both unchecked.
    entries.push_back(
        {extensions.substr(start, comma - start), index < flags.size() && flags[index] == '+'});
    if (comma == std::string::npos) break;
    start = comma + 1;
  }
  return entries;
}

void StoreDontZipEntries(const std::vector<DontZipEntry>& entries, std::string& extensions,
                         std::string& flags) {
  extensions.clear();
  flags.clear();
  for (const DontZipEntry& entry : entries) {
    // The test looks at flags, not extensions, so an empty first extension still gets its comma
    // and the text reads back with the same entry count.
    if (!flags.empty()) extensions += ',';
    extensions += entry.extension;
    flags += entry.checked ? '+' : '-';
  }
}

}  // namespace bramble
