/*
 * Tests ListLanguageFiles. It looks in the Language folder below a program folder, and optionally
 * a data folder, for .lng files in any letter case. It returns them sorted by name, each with its
 * name without the extension and its full path. Every test writes its files into fresh temporary
 * folders.
 */
#include "core/editor/language_files.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include "support/temp_dir.h"

namespace bramble {
namespace {

using testing::TempDir;

std::vector<std::string> Names(const std::vector<LanguageChoice>& choices) {
  std::vector<std::string> names;
  for (const auto& choice : choices) names.push_back(choice.name);
  return names;
}

// Files without the .lng ending, a file named only ".lng", and a directory named Folder.lng are
// all skipped. German.LNG shows that the ending matches in any case.
TEST(LanguageFilesTest, ListsLanguageFilesSortedAndSkipsOtherEntries) {
  TempDir dir;
  dir.WriteFile("Language/Russian.lng", "x");
  dir.WriteFile("Language/German.LNG", "x");
  dir.WriteFile("Language/readme.txt", "x");
  dir.WriteFile("Language/.lng", "x");
  ::mkdir((dir / "Language/Folder.lng").c_str(), 0755);
  const auto choices = ListLanguageFiles(dir.path() + "/");
  EXPECT_EQ(Names(choices), (std::vector<std::string>{"German", "Russian"}));
  ASSERT_EQ(choices.size(), 2u);
  EXPECT_EQ(choices[0].path, dir / "Language/German.LNG");
  // A program folder given without its trailing "/" finds the same files.
  EXPECT_EQ(Names(ListLanguageFiles(dir.path())), Names(choices));
}

// A missing Language folder gives an empty list. Of the twelve files a to l, only the first nine
// in sorted order, a to i, are offered.
TEST(LanguageFilesTest, OffersAtMostNineFilesAndNoneWithoutTheFolder) {
  TempDir dir;
  EXPECT_TRUE(ListLanguageFiles(dir.path() + "/").empty());
  for (char c = 'a'; c <= 'l'; ++c) dir.WriteFile(std::string("Language/") + c + ".lng", "x");
  const auto choices = ListLanguageFiles(dir.path() + "/");
  EXPECT_EQ(Names(choices),
            (std::vector<std::string>{"a", "b", "c", "d", "e", "f", "g", "h", "i"}));
}

// When a name is found in both folders, the program folder's path is kept. The data folder only
// adds names the program folder lacks, and the same folder given twice lists each file once.
TEST(LanguageFilesTest, AddsTheDataFolderFilesAndTheProgramFolderWinsOnTheSameName) {
  TempDir program;
  TempDir data;
  program.WriteFile("Language/German.lng", "x");
  data.WriteFile("Language/German.lng", "x");
  data.WriteFile("Language/Polish.lng", "x");
  const auto choices = ListLanguageFiles(program.path() + "/", data.path() + "/");
  EXPECT_EQ(Names(choices), (std::vector<std::string>{"German", "Polish"}));
  ASSERT_EQ(choices.size(), 2u);
  EXPECT_EQ(choices[0].path, program / "Language/German.lng");
  EXPECT_EQ(choices[1].path, data / "Language/Polish.lng");
  // The same folder twice lists each file once.
  EXPECT_EQ(ListLanguageFiles(program.path() + "/", program.path()).size(), 1u);
}

}  // namespace
}  // namespace bramble
