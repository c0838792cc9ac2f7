// External archivers run for real: Debian's 7-Zip through the templates a user would type, and
// small archivers of the tests' own that fail, talk or hang.

#include "core/naming/archivator_item.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>

#include "core/naming/archivator_list.h"
#include "core/naming/external_packing.h"
#include "core/naming/find_archivators.h"
#include "support/file_checks.h"
#include "support/scoped_variable.h"
#include "support/temp_dir.h"

namespace bramble {
namespace {

using testing::Exists;
using testing::ScopedVariable;
using testing::TempDir;

// 7-Zip as FindArchivators defines it from the search path.
std::optional<TArchivatorItem> SevenZip() {
  // Uses the same lookup on the search path as a real setup; nullopt when no 7z item is found, and
  // the caller then skips.
  TArchivatorList list;
  FindArchivators(list);
  const int index = list.FindItemWithExtention("7z");
  if (index < 0) return std::nullopt;
  return list[index];
}

class ArchivatorTest : public ::testing::Test {
 protected:
  // Whether external packing is switched off is state shared by the whole process and checked
  // through ExternalPackingSwitchedOff, so every test starts and ends with it reset.
  void SetUp() override { ResetExternalPacking(); }
  void TearDown() override { ResetExternalPacking(); }

  // An archiver of the test's own in bin/, run as "NAME ARGS".
  TArchivatorItem Fake(const std::string& name, const std::string& body) {
    // The script sees the filled placeholders as $1 and $2; the tests show %1 is the archive path,
    // because "$1" is where the archive appears.
    const std::string path = dir.WriteFile("bin/" + name, "#!/bin/sh\n" + body + "\n");
    ::chmod(path.c_str(), 0755);
    TArchivatorItem item;
    item.ExePath = dir / "bin";
    // AddFile appends ".fk" to the destination it is given, as the checks on destination show.
    item.Extension = "fk";
    item.Name = name;
    item.AddFileCommand = name + " %1 %2";
    item.ExtractCommand = name + " %1 %2";
    return item;
  }

  TempDir dir;
};

TEST_F(ArchivatorTest, SevenZipPacksAndUnpacksNamesWithBlanksQuotesAndLeadingDashes) {
  const auto seven = SevenZip();
  if (!seven) GTEST_SKIP() << "7-Zip is not installed (scripts/setup installs the 7zip package)";
  // Names with blanks, quotes, shell characters and a leading dash should survive packing and
  // unpacking unchanged, showing they are not parsed by a shell or read as options.
  for (const std::string name :
       {"plain.txt", "two words.txt", "-rf", "it's \"quoted\"; $(x).txt"}) {
    SCOPED_TRACE(name);
    TArchivatorItem item = *seven;
    const std::string source = dir.WriteFile("work/" + name, "content of " + name);
    std::string destination = dir / ("arch/" + name);
    ::mkdir((dir / "arch").c_str(), 0755);
    // AddFile takes destination by reference and rewrites it to the archive's full name with the
    // extension.
    ASSERT_TRUE(item.AddFile(source, destination)) << item.LastError;
    EXPECT_EQ(destination, dir / ("arch/" + name + ".7z"));
    EXPECT_EQ(item.LastError, "");

    ::mkdir((dir / "restore").c_str(), 0755);
    const std::string restored = dir / ("restore/" + name);
    ASSERT_TRUE(item.ExtractFile(destination, restored)) << item.LastError;
    EXPECT_EQ(dir.ReadFile("restore/" + name), "content of " + name);
    // Only the one file was packed and unpacked: nothing else appeared.
    EXPECT_EQ(testing::ListNames(dir / "restore").size(), 1u);
    // restore is emptied after each name so the next name's one-entry check starts clean.
    std::filesystem::remove_all(dir / "restore");
  }
}

TEST_F(ArchivatorTest, AnArchiveWrittenDespiteAnErrorCodeCountsAsPacked) {
  // The script writes the archive but exits 1: the test expects true, with the exit code kept in
  // LastError.
  TArchivatorItem item = Fake("warns", "echo packed > \"$1\"; exit 1");
  const std::string source = dir.WriteFile("work/a.txt", "a");
  std::string destination = dir / "work/a";
  EXPECT_TRUE(item.AddFile(source, destination));
  EXPECT_EQ(destination, dir / "work/a.fk");
  EXPECT_EQ(item.LastError, "Unknown archivator error. (ExitCode = 1)");

  // No archive and exit 2 gives false.
  TArchivatorItem failing = Fake("fails", "exit 2");
  std::string nothing = dir / "work/b";
  EXPECT_FALSE(failing.AddFile(source, nothing));
  EXPECT_EQ(failing.LastError, "Unknown archivator error. (ExitCode = 2)");
  EXPECT_FALSE(ExternalPackingSwitchedOff());  // a failing archiver is still there
}

TEST_F(ArchivatorTest, AMissingArchiverIsNotFoundAndSwitchesExternalPackingOff) {
  const std::string source = dir.WriteFile("work/a.txt", "a");
  struct Case {
    std::string exe_path;
    std::string command;
    std::string error;
  };
  // The cases are an empty ExePath (the message then has two blanks), a program missing from bin,
  // a relative ExePath that is refused, and an unclosed quote in the template.
  const Case cases[] = {
      {"", "7zz a %1 %2", "Archivator  not found."},
      {dir / "bin", "nothing-here a %1 %2", "Archivator " + dir / "bin/nothing-here not found."},
      {"bin", "7zz a %1 %2", "Archivator bin not found."},  // never a relative folder
      {dir / "bin", "7zz a \"%1 %2", "Archivator %s has wrong parameters."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.command);
    // Reset before each case so each one shows on its own that the failure switches packing off.
    ResetExternalPacking();
    TArchivatorItem item;
    item.ExePath = c.exe_path;
    item.Extension = "7z";
    item.AddFileCommand = c.command;
    std::string destination = dir / "work/a";
    EXPECT_FALSE(item.AddFile(source, destination));
    EXPECT_EQ(item.LastError, c.error);
    EXPECT_TRUE(ExternalPackingSwitchedOff());
  }
  ResetExternalPacking();
  TArchivatorItem extractor;
  extractor.ExePath = dir / "bin";
  extractor.ExtractCommand = "nothing-here e %1 %2";
  EXPECT_FALSE(extractor.ExtractFile(dir / "work/a.7z", dir / "work/a.txt"));
  EXPECT_EQ(extractor.LastError, "Archivator " + dir / "bin/nothing-here not found.");
  // A failed extraction leaves the switch as it was.
  EXPECT_FALSE(ExternalPackingSwitchedOff());  // unpacking never switches it off
}

TEST_F(ArchivatorTest, ACommandWithoutABlankRunsTheProgramWithoutArguments) {
  // The script writes out.fk by a relative path, and only when given no arguments, so finding it
  // in work/ shows there were no arguments and that it ran in the source file's folder.
  TArchivatorItem item = Fake("bare", "[ $# -eq 0 ] && echo none > out.fk");
  item.Extension = "fk";
  item.AddFileCommand = "bare";
  const std::string source = dir.WriteFile("work/a.txt", "a");
  std::string destination = dir / "work/out";
  EXPECT_TRUE(item.AddFile(source, destination));  // it ran in the file's folder
  EXPECT_EQ(dir.ReadFile("work/out.fk"), "none\n");
}

TEST_F(ArchivatorTest, AStopEndsTheArchiverAndNothingCountsAsPacked) {
  TArchivatorItem item = Fake("hangs", "echo half > \"$1\"; sleep 30");
  const std::string source = dir.WriteFile("work/a.txt", "a");
  std::string destination = dir / "work/a";
  // The third argument is a stop check that always answers true, so the hanging script is ended
  // instead of sleeping 30 seconds, and AddFile gives false.
  EXPECT_FALSE(item.AddFile(source, destination, [] { return true; }));
  EXPECT_TRUE(Exists(dir / "work/a.fk"));  // the half archive is the caller's to remove
}

TEST_F(ArchivatorTest, FindArchivatorsTakesProgramsFromTheSearchPath) {
  for (const char* program : {"rar", "7za", "7zz"}) {
    dir.WriteFile(std::string("bin/") + program, "#!/bin/sh\n");
    ::chmod((dir / ("bin/" + std::string(program))).c_str(), 0755);
  }
  // PATH holds a relative entry, an empty folder and bin; the expected ExePath is bin with a
  // trailing slash.
  const ScopedVariable path("PATH", "relative/bin:" + dir / "empty" + ":" + dir / "bin");
  TArchivatorList list;
  // The item's extension is "RAR", and extensions are matched without regard to case, so the found
  // rar is not added.
  list.Add("/opt/", "RAR", "x %1", "a %1", "Mine");
  FindArchivators(list);
  ASSERT_EQ(list.Count(), 2);  // rar's extension is taken already
  // 7za and 7zz are both present; the test expects the item built on 7za.
  EXPECT_EQ(list[1].Name, "7-Zip Archivator");
  EXPECT_EQ(list[1].ExePath, dir / "bin/");
  EXPECT_EQ(list[1].Extension, "7z");
  // "--" comes before the placeholders, so a file name can never be read as an option.
  EXPECT_EQ(list[1].AddFileCommand, "7za a -aoa -- %1 %2");
  EXPECT_EQ(list[1].ExtractCommand, "7za e -aoa -o%2 -- %1");

  // With the same PATH still set, an empty list gets both the rar and the 7z item.
  TArchivatorList empty;
  FindArchivators(empty);
  ASSERT_EQ(empty.Count(), 2);
  EXPECT_EQ(empty[0].Name, "WinRAR Archivator");
  EXPECT_EQ(empty[0].AddFileCommand, "rar a -o+ -ierr -inul -- %1 %2");
}

}  // namespace
}  // namespace bramble
