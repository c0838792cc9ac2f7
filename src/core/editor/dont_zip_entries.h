#pragma once
// The do-not-zip list of the settings page as lines with check marks, and back: the settings keep
// it as the comma text of the extensions (DontZipExtentions) and one flag character per entry
// (DontZipExtentionsValue: "+" checked, anything else unchecked; a missing flag is unchecked).

#include <string>
#include <vector>

namespace bramble {

struct DontZipEntry {
  std::string extension;
  bool checked = false;
  friend bool operator==(const DontZipEntry&, const DontZipEntry&) = default;
};

// No entries for an empty text; an empty text between two commas is an entry of its own.
std::vector<DontZipEntry> DontZipEntries(const std::string& extensions, const std::string& flags);

// Writes "+" for a checked entry and "-" for an unchecked one.
void StoreDontZipEntries(const std::vector<DontZipEntry>& entries, std::string& extensions,
                         std::string& flags);

}  // namespace bramble
