/*
 * Looks for RAR and 7-Zip programs in the folders of PATH and adds a definition for each one found
 * to an archiver list. For each entry of kKnown, the list is checked first by name and by
 * extension. The candidate programs are then tried in order, and the first executable one wins.
 * Its bare name replaces "{}" in both command templates, while its folder is passed to the list
 * separately.
 */
#include "core/naming/find_archivators.h"

#include <unistd.h>

#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/naming/archivator_list.h"

namespace bramble {
namespace {

constexpr std::string_view kFallbackSearchPath = "/usr/local/bin:/usr/bin:/bin";

struct TKnownArchivator {
  std::vector<std::string_view> programs;  // tried in this order
  std::string_view extension;
  std::string_view name;
  // "{}" stands for the program found; "--" ends the options, so names are never taken for one.
  std::string_view add_command;
  std::string_view extract_command;
};

const TKnownArchivator kKnown[] = {
    {{"rar"},
     "rar",
     "WinRAR Archivator",
     "{} a -o+ -ierr -inul -- %1 %2",
     "{} x -o+ -ierr -inul -- %1 %2"},
    {{"7z", "7za", "7zz"}, "7z", "7-Zip Archivator", "{} a -aoa -- %1 %2", "{} e -aoa -o%2 -- %1"},
};

struct TFoundProgram {
  std::string folder;  // with a trailing "/"
  std::string name;
};

std::optional<TFoundProgram> FindOnPath(std::string_view program) {
  const char* variable = std::getenv("PATH");
  // A PATH that is unset or empty falls back to kFallbackSearchPath.
  std::string_view path = variable && *variable ? variable : kFallbackSearchPath;
  while (!path.empty()) {
    const auto colon = path.find(':');
    std::string folder(path.substr(0, colon));
    path = colon == std::string_view::npos ? std::string_view() : path.substr(colon + 1);
    // Empty and relative entries are skipped, so a program in the working directory is never
    // chosen. "/usr/bin" becomes "/usr/bin/" so the program name can be appended.
    if (folder.empty() || folder.front() != '/') continue;  // never the current folder
    if (folder.back() != '/') folder += '/';
    if (::access((folder + std::string(program)).c_str(), X_OK) == 0)
      return TFoundProgram{folder, std::string(program)};
  }
  return std::nullopt;
}

std::string WithProgram(std::string_view command, const std::string& program) {
  std::string text(command);
  // Only the first "{}" is replaced; each template in kKnown holds one, at its start. Example: "{}
  // a -aoa -- %1 %2" with "7za" gives "7za a -aoa -- %1 %2".
  text.replace(text.find("{}"), 2, program);
  return text;
}

}  // namespace

void FindArchivators(TArchivatorList& list) {
  for (const TKnownArchivator& known : kKnown) {
    if (list.FindItem(known.name) >= 0 || list.FindItemWithExtention(known.extension) >= 0)
      continue;
    for (const std::string_view program : known.programs) {
      if (const auto found = FindOnPath(program)) {
        // Add takes the extract command before the add command.
        list.Add(found->folder, std::string(known.extension),
                 WithProgram(known.extract_command, found->name),
                 WithProgram(known.add_command, found->name), std::string(known.name));
        break;
      }
    }
  }
}

}  // namespace bramble
