// Runs that pack through an external archiver: Debian's 7-Zip as the settings select it, and a
// restore of what it packed.

#include "core/actions/zip_file.h"
#include "core/naming/archivator_list.h"
#include "core/naming/external_packing.h"
#include "core/scan/file_action_fixture.h"
#include "support/file_checks.h"
#include "support/run_program.h"
#include "support/seven_zip.h"

#include <sys/stat.h>
#include <unistd.h>

namespace bramble::testing {
namespace {

// External packing state is reset before and after each test, so a switch-off caused by one test
// cannot carry into the next.
class ExternalArchiverRunTest : public FileActionRunTest {
 protected:
  void SetUp() override {
    ResetExternalPacking();
    // FindSevenZip returns null when no 7-Zip entry is found, and the test is then skipped.
    const TArchivatorItem* seven = FindSevenZip(archivators);
    if (seven == nullptr) GTEST_SKIP() << "7-Zip is not installed (scripts/setup installs it)";
    const TArchivatorItem& item = *seven;
    // The archiver is first written into the settings and then installed, because the run reads
    // only the installed settings.
    PackWith(settings, item);
    UseSettings();
    job.SetZiping(true);
  }
  void TearDown() override { ResetExternalPacking(); }

  // The archiver's program as the settings name it.
  std::string Program() const {
    // Folder and first word of the add command are joined with no separator, e.g. ".../bin/" and
    // "swaps a -aoa -- %1 %2" give ".../bin/swaps"; with no space the whole command is used.
    return settings.ExternalArchivatorFileName +
           settings.ExternalArchivatorAddCommand.substr(
               0, settings.ExternalArchivatorAddCommand.find(' '));
  }

  TArchivatorList archivators;
};

TEST_F(ExternalArchiverRunTest, AMoveAndZipPacksOddNamesThatARestoreUnpacksAgain) {
  // A space, a leading dash that could read as an option, and shell quoting and substitution
  // characters; each file's 4000 bytes repeat its first character, so a restore can be checked
  // against its name.
  const std::vector<std::string> names = {"two words.txt", "-rf", "it's \"quoted\"; $(id).txt"};
  for (const std::string& name : names) File(name, kOld, std::string(4000, name[0]));

  RunAction(TKeepFileAction::afMove);

  std::vector<std::string> expected;
  for (const std::string& name : names) {
    const std::string archive = dest + "/" + name + ".7z";
    ASSERT_TRUE(Exists(archive)) << archive;
    // The expected record carries the original size and the archive's real size on disk.
    expected.push_back(
        Packed("Moved & Zip", work + "/" + name, archive, 4000, LStat(archive).st_size));
  }
  EXPECT_EQ(Middle(), Sorted(expected));
  EXPECT_EQ(ListNames(work), std::vector<std::string>{});

  for (const std::string& name : names) {
    SCOPED_TRACE(name);
    std::string error_text;
    TLastErrorText last_error;
    // The archiver list is passed so UnzipFile can choose the unpacker by the archive's extension.
    const FileResult restored = UnzipFile(dest + "/" + name + ".7z", work + "/" + name, error_text,
                                          last_error, &archivators);
    EXPECT_TRUE(restored.ok()) << restored.message;
    EXPECT_EQ(dir.ReadFile("work/" + name), std::string(4000, name[0]));
  }
}

TEST_F(ExternalArchiverRunTest, ACopyAndZipArchiveIsRestoredBeside) {
  const std::string source = File("data.csv", kOld, std::string(5000, 'd'));
  RunAction(TKeepFileAction::afCopy);
  ASSERT_TRUE(Exists(dest + "/data.csv.7z"));
  ::unlink(source.c_str());
  std::string error_text;
  TLastErrorText last_error;
  EXPECT_TRUE(UnzipFile(dest + "/data.csv.7z", source, error_text, last_error, &archivators).ok());
  EXPECT_EQ(dir.ReadFile("work/data.csv"), std::string(5000, 'd'));
  // Without a definition for its extension the archive cannot be unpacked.
  TArchivatorList none;
  // An empty list holds no definition for .7z, so the unpack fails with ENOTSUP.
  EXPECT_EQ(UnzipFile(dest + "/data.csv.7z", source, error_text, last_error, &none).error, ENOTSUP);
}

TEST_F(ExternalArchiverRunTest, APrivateFilesArchiveStaysItsOwnersAndPrivate) {
  const std::string source = File("secret.txt", kOld, std::string(4000, 's'));
  // The source is given another owner and made owner-only, and the archive must carry the same
  // owner, group and mode.
  ASSERT_EQ(::chown(source.c_str(), 65534, 65534), 0);
  ASSERT_EQ(::chmod(source.c_str(), 0600), 0);
  RunAction(TKeepFileAction::afCopy);
  const std::string archive = dest + "/secret.txt.7z";
  ASSERT_TRUE(Exists(archive));
  EXPECT_EQ(LStat(archive).st_uid, 65534u);
  EXPECT_EQ(LStat(archive).st_gid, 65534u);
  EXPECT_EQ(ModeOf(archive), 0600u);
  EXPECT_EQ(ListNames(dest), std::vector<std::string>{"secret.txt.7z"});  // nothing left behind
}

TEST_F(ExternalArchiverRunTest, AFileSwappedForALinkBeforeTheArchiverRunsIsNotWhatItPacks) {
  const std::string secret = dir.WriteFile("root-only/secret", "root's secret");
  ::chmod((dir / "root-only").c_str(), 0700);
  ::chmod(secret.c_str(), 0600);
  const std::string source = File("a.txt", kOld, std::string(3000, 'a'));
  ::mkdir((dir / "stash").c_str(), 0755);
  // Before the real archiver starts, this one does what a quick user would do between the run's
  // check of the file and the archiver's opening it: the name now leads to root's file.
  const std::string archiver =
      dir.WriteFile("bin/swaps", "#!/bin/sh\nif [ ! -L '" + source + "' ]; then mv '" + source +
                                     "' '" + (dir / "stash/a.txt") + "' && ln -s '" + secret +
                                     "' '" + source + "'; fi\nexec '" + Program() + "' \"$@\"\n");
  ::chmod(archiver.c_str(), 0755);
  // The script was written with the real archiver's path before this change; from here on the
  // settings name the script.
  settings.ExternalArchivatorFileName = dir / "bin/";
  settings.ExternalArchivatorAddCommand = "swaps a -aoa -- %1 %2";
  UseSettings();

  RunAction(TKeepFileAction::afMakeArchive);

  for (const std::string& name : ListNames(work)) {
    if (name.ends_with(".7z")) {
      // Any archive left in work is extracted to standard output, and its content must not be the
      // secret file.
      EXPECT_NE(RunProgram({Program(), "e", "-so", work + "/" + name}), "root's secret") << name;
    }
  }
  // What stands at the name is not the file that was packed: no archive stands for either.
  EXPECT_EQ(ListNames(work), std::vector<std::string>{"a.txt"});
  // The original bytes that the script moved aside are untouched.
  EXPECT_EQ(dir.ReadFile("stash/a.txt"), std::string(3000, 'a'));
}

TEST_F(ExternalArchiverRunTest, AMissingArchiverMovesUnpackedAndTheBuiltInZipTakesOver) {
  // A folder that does not exist, so the run must report the archiver as not found.
  settings.ExternalArchivatorFileName = dir / "no-such-folder";
  UseSettings();
  const std::string first = File("a.txt", kOld, std::string(3000, 'a'));
  RunAction(TKeepFileAction::afMove);
  const std::string message = "Archivator " + dir / "no-such-folder/" +
                              settings.ExternalArchivatorAddCommand.substr(
                                  0, settings.ExternalArchivatorAddCommand.find(' ')) +
                              " not found.";
  // The file is still moved, unpacked, next to the error record.
  EXPECT_EQ(Middle(),
            Sorted({Record("Error", message), Done("Moved", first, dest + "/a.txt", 3000)}));
  // After the failure external packing is off, so the next run falls back to the built-in zip and
  // writes a .zip.
  EXPECT_TRUE(ExternalPackingSwitchedOff());

  // Records are cleared so that Middle of the second run holds only that run's records.
  records.clear();
  const std::string second = File("b.txt", kOld, std::string(3000, 'b'));
  RunAction(TKeepFileAction::afMove);
  EXPECT_TRUE(Exists(dest + "/b.txt.zip"));
}

TEST_F(ExternalArchiverRunTest, AStopEndsARunningArchiverAndTheFileStays) {
  const std::string started = dir / "archiver-started";
  // The script writes to its first argument, marks that it has started, then sleeps for a minute.
  const std::string archiver = dir.WriteFile(
      "bin/hangs", "#!/bin/sh\necho half > \"$1\"; touch '" + started + "'; sleep 60\n");
  ::chmod(archiver.c_str(), 0755);
  settings.ExternalArchivatorFileName = dir / "bin";
  settings.ExternalArchivatorAddCommand = "hangs %1 %2";
  UseSettings();
  const std::string source = File("a.txt", kOld, std::string(3000, 'a'));
  job.SetDoIt(TKeepFileAction::afMove);
  // SimplyStart returns at once, and the loop is served until the marker exists, for up to 60
  // seconds.
  job.SimplyStart();
  ASSERT_TRUE(loop.ServeUntil([&] { return Exists(started); }, std::chrono::seconds(60)));
  // The stop comes while the archiver is sleeping, so the run has to end it rather than wait for
  // it to finish.
  job.Stop();
  ASSERT_TRUE(ServeUntilEnded());

  EXPECT_EQ(dir.ReadFile("work/a.txt"), std::string(3000, 'a'));
  // The half-written output is removed as well.
  EXPECT_EQ(ListNames(dest), std::vector<std::string>{});  // no half archive, no moved file
  // Even a stopped run ends with the finished record.
  EXPECT_EQ(records.back(), Finished());
}

}  // namespace
}  // namespace bramble::testing
