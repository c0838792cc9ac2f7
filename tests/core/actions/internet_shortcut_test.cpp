#include "core/actions/internet_shortcut.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include "core/actions/ini_text.h"
#include "support/file_checks.h"
#include "support/temp_dir.h"

namespace bramble {
namespace {

using testing::Exists;
using testing::OpenFolder;
using testing::TempDir;

TEST(ShortcutLinkTarget, PathFolderAndUrlForms) {
  struct Case {
    const char* what;
    TShortcutLinkRules rules;
    std::string link;
  };
  const std::string moved = "/arch/sub/x.doc";
  for (const Case& c : std::vector<Case>{
           {"path", {}, "/arch/sub/x.doc"},
           {"folder", {true, false, "", ""}, "/arch/sub/"},
           {"url", {false, true, "/arch", "ftp://h/store"}, "ftp://h/store/sub/x.doc"},
           {"url ending in /", {false, true, "/arch", "ftp://h/store/"}, "ftp://h/store/sub/x.doc"},
           {"destination with /", {false, true, "/arch/", "ftp://h"}, "ftp://h/sub/x.doc"},
           {"url of folder", {true, true, "/arch", "http://h"}, "http://h/sub/"},
       }) {
    EXPECT_EQ(ShortcutLinkTarget(moved, c.rules), c.link) << c.what;
  }
}

TEST(ShortcutMovedPath, TurnsLinksBackIntoPaths) {
  const TShortcutLinkRules url{false, true, "/arch", "ftp://h/store"};
  EXPECT_EQ(ShortcutMovedPath({"ftp://h/store/sub/x.doc", "", ""}, url), "/arch//sub/x.doc");
  EXPECT_EQ(ShortcutMovedPath({"/arch/sub/", "", "x.doc.zip"}, {}), "/arch/sub/x.doc.zip");
  EXPECT_EQ(ShortcutMovedPath({"/arch/x", "", "ignored"}, {}), "/arch/x");
}

TEST(IsShortcutFileName, UrlExtensionInAnyCase) {
  EXPECT_TRUE(IsShortcutFileName("x.doc.url"));
  EXPECT_TRUE(IsShortcutFileName("X.URL"));
  EXPECT_FALSE(IsShortcutFileName(".url"));
  EXPECT_FALSE(IsShortcutFileName("x.url.txt"));
  EXPECT_EQ(ShortcutNameFor("x.doc"), "x.doc.url");
}

TEST(SetIniValue, ReplacesOrAddsKeysAndKeepsEverythingElse) {
  const std::string text =
      SetIniValue("; mine\n[InternetShortcut]\nurl = old\nIconIndex=3\n\n[Other]\nA=1\n",
                  "internetshortcut", "URL", "new");
  EXPECT_EQ(text,
            "; mine\r\n[InternetShortcut]\r\nURL=new\r\nIconIndex=3\r\n\r\n[Other]\r\nA=1\r\n");
  EXPECT_EQ(
      SetIniValue(text, "Other", "B", "2"),
      "; mine\r\n[InternetShortcut]\r\nURL=new\r\nIconIndex=3\r\n\r\n[Other]\r\nA=1\r\nB=2\r\n");
  EXPECT_EQ(SetIniValue("", "S", "K", "V"), "[S]\r\nK=V\r\n");
}

TEST(ParseInternetShortcut, ReadsWhatTheWriterWroteWhateverTheValues) {
  for (const std::string& value : {std::string("/plain/path"), std::string("/odd ;name; #x=y"),
                                   std::string(600, 'p'), std::string("\x01\xff byte")}) {
    std::string text;
    ASSERT_TRUE(InternetShortcutText({value, "Moved by BrambleSweeper", value}, "", text));
    const TInternetShortcut read = ParseInternetShortcut(text);
    EXPECT_EQ(read.URL, value);
    EXPECT_EQ(read.MovedFile, value);
    EXPECT_EQ(read.Program, "Moved by BrambleSweeper");
  }
  std::string text;
  EXPECT_FALSE(InternetShortcutText({"/a\nb", "", ""}, "", text));
  const TInternetShortcut folded = ParseInternetShortcut(
      "[internetshortcut]\r\nurl=/x\r\nURL=/second\r\n[DESCRIPTION]\r\n"
      "program=Moved by BrambleSweeper\r\n");
  EXPECT_EQ(folded.URL, "/x");
  EXPECT_EQ(folded.Program, "Moved by BrambleSweeper");
}

class Shortcuts : public ::testing::Test {
 protected:
  Shortcuts() {
    temp.WriteFile("arch/sub/x.doc", "moved here");
    temp.WriteFile("work/.keep", "");
    work.emplace(OpenFolder(temp / "work"));
  }
  TempDir temp;
  std::optional<FolderHandle> work;
};

TEST_F(Shortcuts, WrittenBesideTheMovedFilesOldPlace) {
  ASSERT_TRUE(WriteInternetShortcut(*work, "x.doc.url", temp / "arch/sub/x.doc", {}).ok());
  EXPECT_EQ(temp.ReadFile("work/x.doc.url"),
            "[InternetShortcut]\r\nURL=" + (temp / "arch/sub/x.doc") +
                "\r\n[Description]\r\nProgram=Moved by BrambleSweeper\r\nMovedFile=x.doc\r\n");
  EXPECT_EQ(CheckShortcut(*work, "x.doc.url", {}), TShortcutState::kAlive);

  ::unlink((temp / "arch/sub/x.doc").c_str());
  EXPECT_EQ(CheckShortcut(*work, "x.doc.url", {}), TShortcutState::kDead);
}

TEST_F(Shortcuts, UrlAndFolderFormsFindTheirFileToo) {
  const TShortcutLinkRules url{true, true, temp / "arch", "ftp://h/store"};
  ASSERT_TRUE(WriteInternetShortcut(*work, "x.doc.url", temp / "arch/sub/x.doc", url).ok());
  EXPECT_EQ(ParseInternetShortcut(temp.ReadFile("work/x.doc.url")).URL, "ftp://h/store/sub/");
  EXPECT_EQ(CheckShortcut(*work, "x.doc.url", url), TShortcutState::kAlive);
  ::unlink((temp / "arch/sub/x.doc").c_str());
  EXPECT_EQ(CheckShortcut(*work, "x.doc.url", url), TShortcutState::kDead);
}

TEST_F(Shortcuts, OnlyTheSystemsOwnShortcutsAreJudged) {
  temp.WriteFile("work/mine.url", "[InternetShortcut]\r\nURL=/nowhere\r\n");
  temp.WriteFile("work/fake.txt",
                 "[InternetShortcut]\r\nURL=/nowhere\r\n[Description]\r\nProgram=Moved by "
                 "BrambleSweeper\r\n");
  temp.WriteFile("work/huge.url", std::string(100'000, ' '));
  EXPECT_EQ(CheckShortcut(*work, "mine.url", {}), TShortcutState::kNotOurs);
  EXPECT_EQ(CheckShortcut(*work, "fake.txt", {}), TShortcutState::kNotOurs);
  EXPECT_EQ(CheckShortcut(*work, "huge.url", {}), TShortcutState::kNotOurs);
  EXPECT_EQ(CheckShortcut(*work, "gone.url", {}), TShortcutState::kNotOurs);
}

TEST_F(Shortcuts, AnExistingFileKeepsItsOtherLinesAndALinkIsRefused) {
  temp.WriteFile("work/x.doc.url", "[InternetShortcut]\r\nURL=/old\r\nIconIndex=1\r\n");
  ASSERT_TRUE(WriteInternetShortcut(*work, "x.doc.url", temp / "arch/sub/x.doc", {}).ok());
  const std::string text = temp.ReadFile("work/x.doc.url");
  EXPECT_NE(text.find("IconIndex=1\r\n"), std::string::npos);
  EXPECT_EQ(ParseInternetShortcut(text).URL, temp / "arch/sub/x.doc");

  const std::string pointed = temp.WriteFile("pointed", "not a shortcut");
  ASSERT_EQ(::symlink(pointed.c_str(), (temp / "work/l.url").c_str()), 0);
  EXPECT_EQ(WriteInternetShortcut(*work, "l.url", temp / "arch/sub/x.doc", {}).error, EINVAL);
  EXPECT_EQ(temp.ReadFile("pointed"), "not a shortcut");
  EXPECT_EQ(WriteInternetShortcut(*work, "n.url", temp / "arch/new\nline", {}).error, EINVAL);
  EXPECT_FALSE(Exists(temp / "work/n.url"));
}

}  // namespace
}  // namespace bramble
