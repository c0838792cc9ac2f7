/*
 * Checks an archiver definition before the editor keeps it and returns the first problem along
 * with the field to focus: first the required fields in a fixed order, then clashes of name or
 * extension with the list's other entries.
 */
#include "core/editor/archivator_entry_check.h"

#include "core/naming/archivator_list.h"
#include "core/text/text_utils.h"

namespace bramble {
namespace {

bool SameExtension(std::string_view a, std::string_view b) {
  return UpperCaseAscii(a) == UpperCaseAscii(b);
}

}  // namespace

std::optional<ArchivatorEntryProblem> CheckArchivatorEntry(const TArchivatorList& list, int index,
                                                           const TArchivatorItem& entry) {
  using F = ArchivatorField;
  // The user is told about fields in this order, so when several are empty only the first one, the
  // path, is reported.
  if (entry.ExePath.empty()) return ArchivatorEntryProblem{F::kPath, "Please select Archivator file."};
  if (entry.Extension.empty()) {
    return ArchivatorEntryProblem{F::kExtension, "Please enter Extension of archivator."};
  }
  if (entry.Name.empty()) return ArchivatorEntryProblem{F::kName, "Please enter Name of archivator."};
  if (entry.AddFileCommand.empty()) {
    return ArchivatorEntryProblem{F::kAddCommand, "Please enter \"Add file to archive\" command."};
  }
  if (entry.ExtractCommand.empty()) {
    return ArchivatorEntryProblem{F::kExtractCommand,
                                  "Please enter \"Extract files to directory\" command."};
  }
  // The row at `index` is skipped so that an edited entry does not clash with itself; -1 matches
  // no row. Names compare exactly, case included.
  for (int i = 0; i < list.Count(); ++i) {
    if (i != index && list[i].Name == entry.Name) {
      return ArchivatorEntryProblem{F::kName, "Archivator with the same Name already exists."};
    }
  }
  for (int i = 0; i < list.Count(); ++i) {
    // Extensions compare without ASCII case, so "zip" clashes with "ZIP".
    if (i != index && SameExtension(list[i].Extension, entry.Extension)) {
      return ArchivatorEntryProblem{F::kExtension,
                                    "Archivator with the same Extension already exists."};
    }
  }
  return std::nullopt;
}

bool IsArchivatorExtension(std::string_view extension) {
  // An empty extension passes, because it is not longer than three and has no character to refuse.
  // Any byte other than an ASCII letter or digit fails.
  if (extension.size() > 3) return false;
  for (const char c : extension) {
    const bool letter = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
    if (!letter && !(c >= '0' && c <= '9')) return false;
  }
  return true;
}

}  // namespace bramble
