/*
 * Finds a target name that will not overwrite anything. The extension is added to a name only for
 * the existence checks, so a ZIP's name is judged by its archive. An existing target with the same
 * content is reported as `same_file` rather than renumbered.
 */
#include "core/actions/free_name.h"

#include <cerrno>

#include "platform/fs/entry_ops.h"
#include "platform/fs/same_file.h"

namespace bramble {
namespace {

// A bound on the search; the design leaves it free, a folder holding this many namesakes is
// broken anyway.
constexpr int kMostNumbers = 100000;

}  // namespace

std::string NumberedName(std::string_view name, int number) {
  auto dot = name.rfind('.');
  // A dot at index 0 starts a hidden name, not an extension, so the number goes at the end:
  // ".bashrc", 1 gives ".bashrc_1", while "a.b.txt", 2 gives "a.b_2.txt".
  if (dot == 0 || dot == std::string_view::npos) dot = name.size();
  return std::string(name.substr(0, dot)) + "_" + std::to_string(number) +
         std::string(name.substr(dot));
}

TFreeName FindFreeName(const FolderHandle& source_folder, const std::string& source_name,
                       const FolderHandle& target_folder, const std::string& target_name,
                       std::string_view archive_extension) {
  TFreeName found{FileResult::Success(), target_name, false};
  const std::string planned = target_name + std::string(archive_extension);
  if (!EntryExists(target_folder, planned)) return found;
  bool same = false;
  // A failed comparison leaves `same` unused and falls through to numbering, so an unreadable
  // target never counts as the same file.
  if (CompareEntries(source_folder, source_name, target_folder, planned, same).ok() && same) {
    found.same_file = true;
    return found;
  }
  for (int number = 1; number <= kMostNumbers; ++number) {
    // Numbers go on `target_name` before the archive extension is added: "log.txt" with ".zip" is
    // probed as "log_1.txt.zip".
    found.name = NumberedName(target_name, number);
    if (!EntryExists(target_folder, found.name + std::string(archive_extension))) return found;
  }
  // Every number up to the bound was taken, and `found.name` still holds the last one tried.
  found.status = FileResult::FromError(EEXIST);
  return found;
}

}  // namespace bramble
