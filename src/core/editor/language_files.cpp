/*
 * Builds the language menu's list by scanning the Language folder below the program folder and
 * then, if it is a different folder, the one below the data folder. Each folder's regular files
 * ending in .lng are added under their name without the extension, and a name already found is
 * skipped, so the first folder scanned wins. The merged list is sorted by name and cut to
 * kMaxLanguageFiles.
 */
#include "core/editor/language_files.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <system_error>

namespace bramble {
namespace {

// Only the name's side is lowered before comparing with the lower-case constant, so "Deutsch.LNG"
// matches. A name that is exactly ".lng" is refused because it would leave an empty language name.
bool HasLanguageExtension(const std::string& name) {
  constexpr std::string_view kExtension = ".lng";
  if (name.size() <= kExtension.size()) return false;
  const std::string tail = name.substr(name.size() - kExtension.size());
  return std::equal(tail.begin(), tail.end(), kExtension.begin(), [](char a, char b) {
    return std::tolower(static_cast<unsigned char>(a)) == b;
  });
}

}  // namespace

std::string LanguageFolder(const std::string& program_folder) {
  if (program_folder.empty() || program_folder.back() == '/') return program_folder + "Language/";
  return program_folder + "/Language/";
}

namespace {

void AddLanguageFiles(const std::string& program_folder, std::vector<LanguageChoice>& found) {
  const std::string folder = LanguageFolder(program_folder);
  std::error_code error;
  std::filesystem::directory_iterator it(folder, error);
  // Any error, in opening the folder or in stepping to the next entry, ends the scan quietly and
  // keeps the files already added.
  for (; !error && it != std::filesystem::directory_iterator(); it.increment(error)) {
    const std::string name = it->path().filename().string();
    std::error_code type_error;
    if (!HasLanguageExtension(name) || !it->is_regular_file(type_error)) continue;
    std::string language = name.substr(0, name.size() - 4);
    // The program's own folder comes first: its file wins over the shared one of the same name.
    const bool known = std::any_of(found.begin(), found.end(),
                                   [&](const LanguageChoice& choice) { return choice.name == language; });
    if (!known) found.push_back({std::move(language), folder + name});
  }
}

}  // namespace

std::vector<LanguageChoice> ListLanguageFiles(const std::string& program_folder,
                                              const std::string& data_folder) {
  std::vector<LanguageChoice> found;
  AddLanguageFiles(program_folder, found);
  if (!data_folder.empty() && LanguageFolder(data_folder) != LanguageFolder(program_folder)) {
    AddLanguageFiles(data_folder, found);
  }
  std::sort(found.begin(), found.end(),
            [](const LanguageChoice& a, const LanguageChoice& b) { return a.name < b.name; });
  if (found.size() > static_cast<std::size_t>(kMaxLanguageFiles)) found.resize(kMaxLanguageFiles);
  return found;
}

}  // namespace bramble
