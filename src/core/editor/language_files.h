#pragma once
// The entries of the language menu: the built-in English and the language files of the program's
// language folder.

#include <string>
#include <vector>

namespace bramble {

// At most this many language files are offered besides English.
inline constexpr int kMaxLanguageFiles = 9;

struct LanguageChoice {
  std::string name;  // the file name without ".lng"
  std::string path;  // the full path of the file
};

// `<program_folder>Language/`: where language files are looked for.
std::string LanguageFolder(const std::string& program_folder);

// The regular files named "*.lng" (any case of the extension) of the language folder of the
// program folder and of the installed data folder (a file of the program folder wins over one of
// the same name there), sorted by name, at most kMaxLanguageFiles; none when the folders are
// missing or unreadable.
std::vector<LanguageChoice> ListLanguageFiles(const std::string& program_folder,
                                              const std::string& data_folder = {});

}  // namespace bramble
