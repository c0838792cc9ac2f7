/*
 * Checks the code that writes and judges the .url shortcuts left where a moved file used to be.
 * The first tests cover pure functions: ShortcutLinkTarget and ShortcutMovedPath turn a moved path
 * into the written link and back, and SetIniValue and InternetShortcutText produce INI text that
 * ParseInternetShortcut must read back whole. The Shortcuts fixture then works on real files in a
 * temporary folder. WriteInternetShortcut puts a shortcut into the open work folder. CheckShortcut
 * reports it alive while the moved file exists, dead once it is gone, and not ours for anything
 * not written in the system's own plain form.
 */
#include "core/actions/internet_shortcut.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <functional>

#include "core/actions/ini_text.h"
#include "support/file_checks.h"
#include "support/temp_dir.h"

namespace bramble {
namespace {

using testing::Exists;
using testing::ListNames;
using testing::LStat;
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
  // Mapping the URL back keeps the doubled slash. A folder link gets the third field, the moved
  // file's name, appended. A link not ending in / is taken whole and the name is ignored.
  EXPECT_EQ(ShortcutMovedPath({"ftp://h/store/sub/x.doc", "", ""}, url), "/arch//sub/x.doc");
  EXPECT_EQ(ShortcutMovedPath({"/arch/sub/", "", "x.doc.zip"}, {}), "/arch/sub/x.doc.zip");
  EXPECT_EQ(ShortcutMovedPath({"/arch/x", "", "ignored"}, {}), "/arch/x");
}

TEST(IsShortcutFileName, UrlExtensionInAnyCase) {
  EXPECT_TRUE(IsShortcutFileName("x.doc.url"));
  EXPECT_TRUE(IsShortcutFileName("X.URL"));
  // Only the last extension counts, in any case, and a bare extension with no name before it is
  // not a shortcut name.
  EXPECT_FALSE(IsShortcutFileName(".url"));
  EXPECT_FALSE(IsShortcutFileName("x.url.txt"));
  EXPECT_EQ(ShortcutNameFor("x.doc"), "x.doc.url");
}

TEST(SetIniValue, ReplacesOrAddsKeysAndKeepsEverythingElse) {
  // Section and key match in any case and the key takes the given spelling. Blanks around = go,
  // comments and other keys stay, and every line end becomes CRLF.
  const std::string text =
      SetIniValue("; mine\n[InternetShortcut]\nurl = old\nIconIndex=3\n\n[Other]\nA=1\n",
                  "internetshortcut", "URL", "new");
  EXPECT_EQ(text,
            "; mine\r\n[InternetShortcut]\r\nURL=new\r\nIconIndex=3\r\n\r\n[Other]\r\nA=1\r\n");
  EXPECT_EQ(
      SetIniValue(text, "Other", "B", "2"),
      "; mine\r\n[InternetShortcut]\r\nURL=new\r\nIconIndex=3\r\n\r\n[Other]\r\nA=1\r\nB=2\r\n");
  // Empty input gets a new section holding only the key.
  EXPECT_EQ(SetIniValue("", "S", "K", "V"), "[S]\r\nK=V\r\n");
}

TEST(ParseInternetShortcut, ReadsWhatTheWriterWroteWhateverTheValues) {
  // Values with INI comment and separator characters, a 600-byte value, and raw control or high
  // bytes must all round-trip; the fields go in the order URL, Program, MovedFile.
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
  // A line break inside a value cannot be written, so the writer refuses.
  EXPECT_FALSE(InternetShortcutText({"/a\nb", "", ""}, "", text));
  // The first URL key wins over a later duplicate.
  const TInternetShortcut folded = ParseInternetShortcut(
      "[internetshortcut]\r\nurl=/x\r\nURL=/second\r\n[DESCRIPTION]\r\n"
      "program=Moved by BrambleSweeper\r\n");
  EXPECT_EQ(folded.URL, "/x");
  EXPECT_EQ(folded.Program, "Moved by BrambleSweeper");
}

// Names here may begin or end with blanks, which the INI reader drops: such values are quoted.
TEST(ParseInternetShortcut, ValuesWithBlanksOrQuotesAtTheirEndsReadBackWhole) {
  for (const std::string& value :
       {std::string("/a/name "), std::string(" lead"), std::string("\ttab\t"),
        std::string("\"quoted\""), std::string("\""), std::string("\"\""),
        std::string("in \"middle\" x")}) {
    std::string text;
    ASSERT_TRUE(InternetShortcutText({value, "Moved by BrambleSweeper", value}, "", text));
    const TInternetShortcut read = ParseInternetShortcut(text);
    EXPECT_EQ(read.URL, value) << text;
    EXPECT_EQ(read.MovedFile, value) << text;
  }
  // One pair of surrounding quotes is removed on reading, so the blank inside it survives.
  EXPECT_EQ(ParseInternetShortcut("[InternetShortcut]\nURL=\"/x \"\n").URL, "/x ");
}

// The text is written over where the reader finds its keys, whatever the existing file looks like.
TEST(InternetShortcutText, WritesWhereTheReaderLooks) {
  const struct {
    const char* name;
    std::string existing;
  } cases[] = {
      {"byte-order mark", "\xEF\xBB\xBF[InternetShortcut]\r\nURL=/old\r\n"},
      {"text after the section's ]", "[InternetShortcut] ; note\nURL=/old\n"},
      {"[ line without ]", "[InternetShortcut]\nIconIndex=1\n[Broken\nURL=/other\n"},
      {"NUL before the end", std::string("[Description]\nProgram=x\n\0[InternetShortcut]\n", 44)},
      {"blanks around the header", "\v[ InternetShortcut ]\f\nURL=/old\n"},
  };
  for (const auto& c : cases) {
    std::string text;
    ASSERT_TRUE(
        InternetShortcutText({"/new", "Moved by BrambleSweeper", "new.txt"}, c.existing, text));
    const TInternetShortcut read = ParseInternetShortcut(text);
    EXPECT_EQ(read.URL, "/new") << c.name;
    EXPECT_EQ(read.Program, "Moved by BrambleSweeper") << c.name;
    EXPECT_EQ(read.MovedFile, "new.txt") << c.name;
  }
  std::string text;
  ASSERT_TRUE(
      InternetShortcutText({"/n", "p", "m"}, "\xEF\xBB\xBF[InternetShortcut]\nURL=/o\n", text));
  // The byte-order mark stays ahead of the first section, and the Description section is added
  // after the rewritten URL line.
  EXPECT_EQ(
      text,
      "\xEF\xBB\xBF[InternetShortcut]\r\nURL=/n\r\n[Description]\r\nProgram=p\r\nMovedFile=m\r\n");
}

class Shortcuts : public ::testing::Test {
 protected:
  // Creates the moved file under arch/sub, and a .keep file so that the work folder exists before
  // it is opened. Every call gets that folder as a handle.
  Shortcuts() {
    temp.WriteFile("arch/sub/x.doc", "moved here");
    temp.WriteFile("work/.keep", "");
    work.emplace(OpenFolder(temp / "work"));
  }
  TempDir temp;
  std::optional<FolderHandle> work;
  // Left default-built except where a test sets its owner and group for the new file.
  EntryInfo moved;  // the moved file as the walk found it
};

TEST_F(Shortcuts, WrittenBesideTheMovedFilesOldPlace) {
  // The link is the moved file's full path, and MovedFile holds just its name.
  ASSERT_TRUE(WriteInternetShortcut(*work, "x.doc.url", temp / "arch/sub/x.doc", {}, moved).ok());
  EXPECT_EQ(temp.ReadFile("work/x.doc.url"),
            "[InternetShortcut]\r\nURL=" + (temp / "arch/sub/x.doc") +
                "\r\n[Description]\r\nProgram=Moved by BrambleSweeper\r\nMovedFile=x.doc\r\n");
  // Plain path form, judged against the destination temp/arch.
  const TShortcutLinkRules rules{false, false, temp / "arch", ""};
  EXPECT_EQ(CheckShortcut(*work, "x.doc.url", rules), TShortcutState::kAlive);

  ::unlink((temp / "arch/sub/x.doc").c_str());
  EXPECT_EQ(CheckShortcut(*work, "x.doc.url", rules), TShortcutState::kDead);
}

// A user may write a .url file exactly as ours look, naming any path: it is judged only by what
// lies below the job's destination, reached through no link, so its deletion tells nothing of
// other places; and a .url file with lines of its own is not judged at all.
TEST_F(Shortcuts, AShortcutAsksAboutNoPlaceButTheDestination) {
  const TShortcutLinkRules rules{false, false, temp / "arch", ""};
  ::mkdir((temp / "outside").c_str(), 0755);
  // The link arch/linked leads outside the destination, so a path through it only looks as if it
  // lies below arch.
  ASSERT_EQ(::symlink((temp / "outside").c_str(), (temp / "arch/linked").c_str()), 0);
  // Builds text byte for byte like the writer's output, so only the named path or the extra line
  // differs between cases.
  const auto own_text = [](const std::string& url, const std::string& moved_file) {
    return "[InternetShortcut]\r\nURL=" + url +
           "\r\n[Description]\r\nProgram=Moved by BrambleSweeper\r\nMovedFile=" + moved_file +
           "\r\n";
  };
  struct Case {
    const char* what;
    std::string text;
  };
  for (const Case& c : {
           Case{"a path outside the destination", own_text(temp / "outside/none", "none")},
           Case{"a path climbing out", own_text(temp / "arch/../outside/none", "none")},
           Case{"a path through a link", own_text(temp / "arch/linked/none", "none")},
           Case{"lines of its own",
                own_text(temp / "arch/none", "none") + "IconFile=/usr/share/x.ico\r\n"},
       }) {
    SCOPED_TRACE(c.what);
    temp.WriteFile("work/probe.url", c.text);
    // Only dead is ruled out; alive or not ours both pass.
    EXPECT_NE(CheckShortcut(*work, "probe.url", rules), TShortcutState::kDead);
  }
  // The same text naming a missing file below the destination is judged dead.
  temp.WriteFile("work/probe.url", own_text(temp / "arch/none", "none"));
  EXPECT_EQ(CheckShortcut(*work, "probe.url", rules), TShortcutState::kDead);
}

TEST_F(Shortcuts, UrlAndFolderFormsFindTheirFileToo) {
  const TShortcutLinkRules url{true, true, temp / "arch", "ftp://h/store"};
  ASSERT_TRUE(WriteInternetShortcut(*work, "x.doc.url", temp / "arch/sub/x.doc", url, moved).ok());
  // With both forms on, the written link is the folder's URL. The check maps it back through the
  // rules and the MovedFile name to reach the file.
  EXPECT_EQ(ParseInternetShortcut(temp.ReadFile("work/x.doc.url")).URL, "ftp://h/store/sub/");
  EXPECT_EQ(CheckShortcut(*work, "x.doc.url", url), TShortcutState::kAlive);
  ::unlink((temp / "arch/sub/x.doc").c_str());
  EXPECT_EQ(CheckShortcut(*work, "x.doc.url", url), TShortcutState::kDead);
}

TEST_F(Shortcuts, OnlyTheSystemsOwnShortcutsAreJudged) {
  // The four cases lack, in turn, the Description mark, the .url extension, any INI content within
  // reason, and the file itself.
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

// Carries the mark but no MovedFile, plus an IconIndex line that a rewrite must keep.
constexpr char kMarkedText[] =
    "[InternetShortcut]\r\nURL=/old\r\nIconIndex=1\r\n[Description]\r\n"
    "Program=Moved by BrambleSweeper\r\n";

TEST_F(Shortcuts, AnOwnShortcutKeepsItsOtherLinesInANewFileOfTheMovedFilesOwner) {
  const std::string old = temp.WriteFile("work/x.doc.url", kMarkedText);
  ASSERT_EQ(::chmod(old.c_str(), 0600), 0);
  // The inode is recorded to show that the file is replaced by a new one rather than rewritten in
  // place.
  const ino_t replaced = LStat(old).st_ino;
  moved.owner = 4242;
  moved.group = 4343;

  ASSERT_TRUE(WriteInternetShortcut(*work, "x.doc.url", temp / "arch/sub/x.doc", {}, moved).ok());

  const std::string text = temp.ReadFile("work/x.doc.url");
  EXPECT_NE(text.find("IconIndex=1\r\n"), std::string::npos);
  EXPECT_EQ(ParseInternetShortcut(text).URL, temp / "arch/sub/x.doc");
  const struct stat written = LStat(old);
  EXPECT_NE(written.st_ino, replaced);
  // The umask can only be read by setting it, so it is put straight back. The new file gets 0644
  // under the umask, whatever mode the old one had.
  const mode_t umask = ::umask(0);
  ::umask(umask);
  EXPECT_EQ(written.st_mode & 07777, 0644 & ~umask);
  // Handing the file to other ids is possible only as root.
  if (::geteuid() == 0) {
    EXPECT_EQ(written.st_uid, 4242u);
    EXPECT_EQ(written.st_gid, 4343u);
  }
  // No temporary file is left beside the shortcut.
  EXPECT_EQ(ListNames(temp / "work"), (std::vector<std::string>{".keep", "x.doc.url"}));
  // A line break in the moved path is refused with EINVAL before anything is created.
  EXPECT_EQ(WriteInternetShortcut(*work, "n.url", temp / "arch/new\nline", {}, moved).error,
            EINVAL);
  EXPECT_FALSE(Exists(temp / "work/n.url"));
}

// What stands at a shortcut's name and is not one of the system's own shortcuts, as the system
// writes them, is neither rewritten nor replaced, nor taken for one of them.
TEST_F(Shortcuts, AnythingButAPlainOwnShortcutIsLeftAlone) {
  const std::string at = temp / "work/x.doc.url";
  const std::string outside = temp.WriteFile("outside.url", kMarkedText);
  struct Case {
    const char* what;
    std::function<void()> plant;
  };
  const auto marked = [&](mode_t mode) {
    // Captures mode by value because the returned planter runs after marked has returned. It
    // captures temp and at by reference because they live through the loop.
    return [&, mode] {
      temp.WriteFile("work/x.doc.url", kMarkedText);
      ASSERT_EQ(::chown(at.c_str(), 4242, 4242), 0);
      ASSERT_EQ(::chmod(at.c_str(), mode), 0);
    };
  };
  for (const Case& c : {
           Case{"another program's shortcut",
                [&] { temp.WriteFile("work/x.doc.url", "[InternetShortcut]\r\nURL=/x\r\n"); }},
           Case{"a set-ID program carrying the mark", marked(06755)},
           Case{"an executable carrying the mark", marked(0744)},
           Case{"a second name of another file", [&] { ::link(outside.c_str(), at.c_str()); }},
           Case{"a link to a file carrying the mark",
                [&] { ::symlink(outside.c_str(), at.c_str()); }},
           Case{"a folder", [&] { ::mkdir(at.c_str(), 0755); }},
           Case{"a FIFO", [&] { ::mkfifo(at.c_str(), 0644); }},
           Case{"too big for a shortcut",
                [&] { temp.WriteFile("work/x.doc.url", kMarkedText + std::string(70000, ' ')); }},
       }) {
    SCOPED_TRACE(c.what);
    c.plant();
    const struct stat planted = LStat(at);
    // Only regular files are read for comparison. A folder has no content, and opening a FIFO with
    // no writer would block.
    const std::string content = S_ISREG(planted.st_mode) ? temp.ReadFile("work/x.doc.url") : "";

    // Every case is refused with EEXIST instead of being overwritten.
    EXPECT_EQ(WriteInternetShortcut(*work, "x.doc.url", temp / "arch/sub/x.doc", {}, moved).error,
              EEXIST);

    // Inode, mode, owner and link count must all be unchanged, so the entry was neither replaced
    // nor altered through a second name.
    const struct stat after = LStat(at);
    EXPECT_EQ(after.st_ino, planted.st_ino);
    EXPECT_EQ(after.st_mode, planted.st_mode);
    EXPECT_EQ(after.st_uid, planted.st_uid);
    EXPECT_EQ(after.st_nlink, planted.st_nlink);
    if (S_ISREG(planted.st_mode)) {
      EXPECT_EQ(temp.ReadFile("work/x.doc.url"), content);
    }
    EXPECT_EQ(CheckShortcut(*work, "x.doc.url", {}), TShortcutState::kNotOurs);
    EXPECT_EQ(ListNames(temp / "work"), (std::vector<std::string>{".keep", "x.doc.url"}));
    // Clears the name, folder included, so the next case plants afresh.
    std::filesystem::remove(at);
  }
  // The file reached through the hard link and the symlink keeps its text.
  EXPECT_EQ(temp.ReadFile("outside.url"), kMarkedText);
}

}  // namespace
}  // namespace bramble
