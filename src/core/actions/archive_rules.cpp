#include "core/actions/archive_rules.h"

#include "core/naming/external_packing.h"

namespace bramble {
namespace {

char LowerAscii(char c) {
  return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

std::string LowerCaseAscii(std::string_view text) {
  std::string lower(text);
  for (char& c : lower) c = LowerAscii(c);
  return lower;
}

// The part after the last dot of the last path part; empty when there is no dot.
std::string_view ExtensionOf(std::string_view file_name) {
  const auto slash = file_name.rfind('/');
  if (slash != std::string_view::npos) file_name.remove_prefix(slash + 1);
  const auto dot = file_name.rfind('.');
  return dot == std::string_view::npos ? std::string_view() : file_name.substr(dot + 1);
}

}  // namespace

bool IsDontZipFile(const Settings& settings, std::string_view file_name) {
  if (!settings.DontZipArchives) return false;
  const std::string extension = LowerCaseAscii(ExtensionOf(file_name));
  const std::string list = LowerCaseAscii(settings.DontZipExtentions);
  const std::string_view entries(list);
  for (std::size_t start = 0, position = 0;; ++position) {
    const auto comma = entries.find(',', start);
    const auto length = comma == std::string_view::npos ? comma : comma - start;
    if (entries.substr(start, length) == extension) {
      return position < settings.DontZipExtentionsValue.size() &&
             settings.DontZipExtentionsValue[position] == '+';
    }
    if (comma == std::string_view::npos) return false;
    start = comma + 1;
  }
}

std::string ArchiveExtension(const Settings& settings) {
  if (!UsesExternalArchivator(settings)) return std::string(kZipExtension);
  const auto archivator = SelectedArchivator(settings);
  // An empty extension would name the archive after the file itself: packing in place would take
  // the file for its own archive and delete it.
  return archivator ? "." + archivator->Extension : std::string(kZipExtension);
}

}  // namespace bramble
