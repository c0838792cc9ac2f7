/*
 * Checks how files that runs must never act on are recognized: desktop.ini and the program's
 * folder icons by name in any case, the program's own shortcuts by the mark inside them, and help
 * files by their content and path. Shortcut checks read the file through an open folder handle.
 */
#include "core/scan/never_acted_files.h"

#include <gtest/gtest.h>

#include "core/scan/help_file.h"
#include "support/temp_dir.h"

namespace bramble {
namespace {

// An icon name needs exactly one character between the prefix and .ico, so no character or two
// characters fail.
TEST(NeverActedFiles, FolderMarkingFilesInAnyCase) {
  const struct {
    const char* name;
    bool desktop_ini;
    bool icon;
  } cases[] = {{"desktop.ini", true, false},           {"DeskTop.INI", true, false},
               {"desktop.ini.bak", false, false},      {"BrambleSweeper1.ico", false, true},
               {"bramblesweeperX.ICO", false, true},   {"BrambleSweeper.ico", false, false},
               {"BrambleSweeper12.ico", false, false}, {"BrambleSweepers.ico", false, true}};
  for (const auto& c : cases) {
    EXPECT_EQ(IsDesktopIni(c.name), c.desktop_ini) << c.name;
    EXPECT_EQ(IsFolderIconFile(c.name), c.icon) << c.name;
  }
}

TEST(NeverActedFiles, OwnShortcutsByTheirMark) {
  testing::TempDir dir;
  // The lower-case section and key, the upper-case extension and CRLF line ends are all still
  // accepted.
  dir.WriteFile("a.doc.URL",
                "[InternetShortcut]\r\nURL=/arch/a.doc\r\n[description]\r\n"
                "program=Moved by BrambleSweeper\r\nMovedFile=a.doc\r\n");
  // The description of a different program is not the mark.
  dir.WriteFile("b.url", "[Description]\r\nProgram=Moved by someone else\r\n");
  // The mark alone is not enough without the .url extension.
  dir.WriteFile("c.txt", "[Description]\r\nProgram=Moved by BrambleSweeper\r\n");
  const auto folder = FolderHandle::Open(dir.path());
  ASSERT_TRUE(folder);
  EXPECT_TRUE(IsOwnShortcut(*folder, "a.doc.URL"));
  EXPECT_FALSE(IsOwnShortcut(*folder, "b.url"));
  EXPECT_FALSE(IsOwnShortcut(*folder, "c.txt"));
  // A missing file is not one of the program's shortcuts.
  EXPECT_FALSE(IsOwnShortcut(*folder, "missing.url"));
}

TEST(HelpFile, ContentTestComparesTheBeginningAndTheLength) {
  const std::string text = HelpFileContent({"Where?", "Moved."});
  // Each line ends in CRLF, including the last.
  EXPECT_EQ(text, "Where?\r\nMoved.\r\n");
  // The beginning given must match the content and the length must not pass its end: 0, 6 and 16
  // bytes pass here, while 17 fails.
  EXPECT_TRUE(IsHelpFileContent({text, static_cast<std::int64_t>(text.size())}, text));
  EXPECT_TRUE(IsHelpFileContent({"", 0}, text));
  EXPECT_TRUE(IsHelpFileContent({"Where?", 6}, text));
  EXPECT_FALSE(IsHelpFileContent({"Where!", 6}, text));
  EXPECT_FALSE(IsHelpFileContent({text, static_cast<std::int64_t>(text.size()) + 1}, text));
  // The folder and name are joined with a single slash, whether or not the folder ends in one.
  EXPECT_EQ(HelpFilePath("/w", "readme.txt"), "/w/readme.txt");
  EXPECT_EQ(HelpFilePath("/w/", "readme.txt"), "/w/readme.txt");
}

}  // namespace
}  // namespace bramble
