/*
 * Tests ExpandFileNameFormatter, which builds a destination path from a template of <...> tokens
 * using the work folder, destination folder, file name and current moment. It also tests
 * IsBadFormattedPath. The fixture installs a manual clock set to a fixed local moment, so the time
 * tokens have known values. The cases cover unknown, unclosed and nested tokens, "\" read as "/",
 * and the collapse of doubled slashes.
 */
#include "core/naming/file_name_formatter.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/time/clock.h"
#include "support/scoped_variable.h"

namespace bramble {
namespace {

using testing::ScopedVariable;

struct ExpansionCase {
  std::string formatter;
  std::string file_name;
  std::string expected;
};

class ExpandFileNameFormatterTest : public ::testing::Test {
 protected:
  // 7 February 2013, 09:04:03.005 local time.
  void SetUp() override {
    // Sets the clock to the moment described above, before installing it as the global clock.
    SetLocal(clock_, {2013, 2, 7, 9, 4, 3, 5, 4});
    SetClock(&clock_);
  }
  void TearDown() override { SetClock(nullptr); }

  static std::string Expand(const std::string& formatter, const std::string& file_name,
                            const std::string& dest_folder = "/dest") {
    // The work folder is always "/work" here, and the destination is "/dest" unless given.
    return ExpandFileNameFormatter("/work", dest_folder, file_name, formatter);
  }

  ManualClock clock_;
};

TEST_F(ExpandFileNameFormatterTest, TokensOfTheNameAndTheMoment) {
  const ExpansionCase cases[] = {
      {"<YY>", "/dest/x.txt", "2013"},
      {"<yy>", "/dest/x.txt", ""},  // names are compared with their case
      {"<MM><DD>-<hh><mm><ss>.<ms>", "/dest/x.txt", "0207-090403.005"},
      {"<file.name>|<file.ext>", "/dest/c/archive.tar.gz", "archive.tar|gz"},
      {"<file.name>|<file.ext>|<file.name.ext>", "/dest/noext", "noext||noext"},
      {"<file.name.ext>", "/dest/back\\slash.txt", "back\\slash.txt"},  // "\" is no separator
      {"<file.path>", "/dest/a/b/f.txt", "/a/b/"},
      {"<file.path>", "/d/f.txt", ""},  // shorter than the destination
      {"<work.folder>", "/dest/f", "/work"},
      {"abc<file.name", "/dest/f.txt", "abc"},  // never closed: swallows the rest
      {"a>b", "/dest/f.txt", "a>b"},
      {"<unknown>x", "/dest/f.txt", "x"},
      {"<<YY>>", "/dest/f.txt", ">"},       // the token is "<<YY>", unknown
      {"x\\\\\\y", "/dest/f.txt", "x//y"},  // "\" is read as "/"; one pass of the collapse
      {"a//b", "/dest/f.txt", "a/b"},
      {"ab//", "/dest/f.txt", "ab//"},  // the last two characters are not looked at
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Expand(c.formatter, c.file_name), c.expected) << c.formatter << " " << c.file_name;
  }
}

TEST_F(ExpandFileNameFormatterTest, FolderTokens) {
  // <folder.N> is the Nth folder of the whole file name with its leading slash, so
  // "/dest/a/b/x.txt" gives "/dest", "/a", "/b". <cut.folder.N> removes the Nth piece between
  // slashes of the text built so far, where piece 1 is the text before the first slash: cutting 3
  // from "/a/b/c/d" removes "b".
  const ExpansionCase cases[] = {
      {"<folder.1>|<folder.2>|<folder.3>", "/dest/a/b/x.txt", "/dest|/a|/b"},
      {"<folder.9>-<file.name.ext>", "/dest/a/b/x.txt", "-x.txt"},
      {"<folder.0><folder.x><folder.-1>", "/dest/a/x.txt", ""},
      {"<folder.1>", "x.txt", ""},
      {"/c/d/e<cut.folder.1>", "/dest/x", "/c/d/e"},  // component 1 is empty here
      {"c/a/b.txt<cut.folder.1>", "/dest/x", "/a/b.txt"},
      {"/a/b/c/d<cut.folder.3>", "/dest/x", "/a/c/d"},
      {"/a/b<cut.folder.3>", "/dest/x", "/a/b"},  // fewer separators than N
      {"/a/b<cut.folder.0><cut.folder.z>", "/dest/x", "/a/b"},
      {"/a//b/c<cut.folder.3>", "/dest/x", "/a/c"},  // collapsed before it counts
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Expand(c.formatter, c.file_name), c.expected) << c.formatter << " " << c.file_name;
  }
}

// The fifth default formatter with an empty destination: the file stays below its own work
// folder, in an OLD folder beside its first subfolder.
TEST_F(ExpandFileNameFormatterTest, WorkedExampleOfTheArchiveBesideTheFirstFolder) {
  // Traced: "/Folder_to_purge" + "/folder1" + "/OLD/" + "/folder1/folder2/" + "sample.exe"; the
  // collapse joins the doubled slash, then cutting piece 5 (the second "folder1") leaves
  // "/Folder_to_purge/folder1/OLD/folder2/sample.exe".
  const std::string formatter =
      "<work.folder><folder.1>/OLD/<file.path><file.name.ext><cut.folder.5>";
  EXPECT_EQ(
      ExpandFileNameFormatter("/Folder_to_purge", "", "/folder1/folder2/sample.exe", formatter),
      "/Folder_to_purge/folder1/OLD/folder2/sample.exe");
  // Typed with Windows separators it gives the same.
  EXPECT_EQ(ExpandFileNameFormatter("/Folder_to_purge", "", "/folder1/folder2/sample.exe",
                                    "<work.folder><folder.1>\\OLD\\<file.path><file.name.ext>"
                                    "<cut.folder.5>"),
            "/Folder_to_purge/folder1/OLD/folder2/sample.exe");
}

TEST_F(ExpandFileNameFormatterTest, EnvironmentTokens) {
  // <VAR_NAME> reads any variable, while <USERNAME> is read by its own name.
  const ScopedVariable named("BRAMBLE_FORMATTER_TEST", "value");
  const ScopedVariable user("USERNAME", "alice");
  EXPECT_EQ(Expand("<VAR_BRAMBLE_FORMATTER_TEST>/<USERNAME>", "/dest/f"), "value/alice");
  // An empty <VAR_> and an unset variable both give nothing.
  EXPECT_EQ(Expand("<VAR_>x<VAR_BRAMBLE_NOT_SET_ANYWHERE>", "/dest/f"), "x");
}

TEST_F(ExpandFileNameFormatterTest, LinuxNamesStandInForUnsetWindowsVariables) {
  ::unsetenv("USERNAME");
  ::unsetenv("TEMP");
  const ScopedVariable user("USER", "bob");
  const ScopedVariable temp("TMPDIR", "/var/tmp");
  // With USERNAME and TEMP unset, their tokens take the values of USER and TMPDIR.
  EXPECT_EQ(Expand("<TEMP>/<USERNAME>", "/dest/f"), "/var/tmp/bob");
}

TEST(IsBadFormattedPath, AbsolutePathsWithoutWildcardsOrRedirections) {
  // A path is bad when it is empty, does not start with "/", or holds * ? " < > or |; colons and
  // backslashes are allowed.
  const std::pair<std::string, bool> cases[] = {
      {"/srv/archive/f.txt", false},
      {"/a", false},
      {"/a:b:c", false},
      {"/back\\slash", false},
      {"", true},
      {"relative/f.txt", true},
      {"C:\\a", true},
      {"/a*b", true},
      {"/a?b", true},
      {"/a\"b", true},
      {"/a<b", true},
      {"/a>b", true},
      {"/a|b", true},
  };
  for (const auto& [path, bad] : cases) EXPECT_EQ(IsBadFormattedPath(path), bad) << path;
}

}  // namespace
}  // namespace bramble
