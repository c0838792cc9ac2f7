// Packing with Debian's 7-Zip as the external archiver, as root, in a folder other users share.

#include "core/actions/external_zip.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include "core/naming/archivator_list.h"
#include "core/naming/external_packing.h"
#include "support/file_checks.h"
#include "support/run_program.h"
#include "support/scratch_mount.h"
#include "support/seven_zip.h"
#include "support/temp_dir.h"

namespace bramble {
namespace {

using testing::FindSevenZip;
using testing::ListNames;
using testing::OpenFolder;
using testing::PackWith;
using testing::RunProgram;
using testing::ScratchMount;
using testing::TempDir;

// An owner that is neither root nor 1000, the owner of the secret file.
constexpr uid_t kOtherUser = 65534;

// The names 7-Zip lists in an archive.
std::vector<std::string> EntriesOf(const std::string& archive) {
  // Collects every "Path = " value from 7-Zip's technical listing. If the run fails, the empty
  // listing gives no names.
  std::vector<std::string> names;
  const std::string listing = RunProgram({"7zz", "l", "-ba", "-slt", archive}).value_or("");
  constexpr std::string_view kPath = "Path = ";
  for (std::size_t at = 0; at < listing.size();) {
    std::size_t end = listing.find('\n', at);
    if (end == std::string::npos) end = listing.size();
    const std::string_view line(listing.data() + at, end - at);
    if (line.starts_with(kPath)) names.emplace_back(line.substr(kPath.size()));
    at = end + 1;
  }
  return names;
}

class ExternalZipTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Skips the test unless it is run as root.
    if (::geteuid() != 0) GTEST_SKIP() << "packing other users' files as root needs root";
    ResetExternalPacking();
    const TArchivatorItem* seven = FindSevenZip(archivators);
    if (seven == nullptr) GTEST_SKIP() << "7-Zip is not installed (scripts/setup installs it)";
    const TArchivatorItem& item = *seven;
    PackWith(settings, item);
    // The executable is the add command's first word. Without a space, find returns npos and the
    // whole command is taken.
    program = item.AddFileCommand.substr(0, item.AddFileCommand.find(' '));
    ::mkdir(shared.c_str(), 0777);
    ::chmod(shared.c_str(), 01777);
  }
  void TearDown() override { ResetExternalPacking(); }

  // A file of `owner` in the shared folder.
  std::string Own(const std::string& name, const std::string& content, uid_t owner, mode_t mode) {
    const std::string path = temp.WriteFile("shared/" + name, content);
    EXPECT_EQ(::chown(path.c_str(), owner, owner), 0);
    EXPECT_EQ(::chmod(path.c_str(), mode), 0);
    return path;
  }

  TempDir temp;
  const std::string shared = temp / "shared";
  TArchivatorList archivators;
  Settings settings;
  std::string program;  // the archiver's executable name
};

TEST_F(ExternalZipTest, ANameTheArchiverReadsAsAPatternOrAListPacksOnlyThatFile) {
  struct Case {
    std::string name;
    std::string arguments;  // of the add command
  };
  // Each name would read to 7-Zip as a wildcard or as a list file. A "--" ends the options for the
  // first two, and "@list" is given with none. The list file names "s", another user's 0600 file
  // that must never enter the archive.
  const Case cases[] = {
      {"*", " a -aoa -- %1 %2"},
      {"?", " a -aoa -- %1 %2"},
      {"@list", " a -aoa %1 %2"},  // a list file, where no "--" ends the options
  };
  // A 4 MB scratch file system for the second pass. If it cannot be mounted, GTEST_SKIP ends the
  // test after the first pass.
  ScratchMount other(temp / "other", "4m");
  for (const bool across : {false, true}) {
    if (across && !other.mounted()) GTEST_SKIP() << other.reason();
    for (const Case& c : cases) {
      SCOPED_TRACE(c.name + (across ? " packed onto another file system" : ""));
      Own(c.name, "the user's own bytes", kOtherUser, 0644);
      Own("s", "another user's secret", 1000, 0600);
      Own("list", "s\n", kOtherUser, 0644);
      settings.ExternalArchivatorAddCommand = program + c.arguments;
      const std::string archive_folder = across ? temp / "other" : shared;
      const FolderHandle folder = OpenFolder(shared);
      const FolderHandle archives = OpenFolder(archive_folder);
      // The name passed in is the file's own, and ZipWithArchivator sets it to the archive's final
      // name, which the checks below use.
      std::string archive = c.name;
      std::string error_text;
      TLastErrorText last_error;

      const FileResult packed = ZipWithArchivator(settings, folder, c.name, archives, archive,
                                                  error_text, last_error, false, {});

      ASSERT_TRUE(packed.ok()) << packed.message << " " << error_text;
      const std::string path = archive_folder + "/" + archive;
      // The archive holds exactly the named file, with its own bytes, and belongs to that file's
      // owner rather than to root.
      EXPECT_EQ(EntriesOf(path), std::vector<std::string>{c.name});
      EXPECT_EQ(RunProgram({"7zz", "e", "-so", path}), "the user's own bytes");
      EXPECT_EQ(testing::LStat(path).st_uid, kOtherUser);
      // Both folders are emptied so the next case starts clean. When not across, both folders are
      // the shared one.
      for (const std::string& name : ListNames(archive_folder))
        ::unlink((archive_folder + "/" + name).c_str());
      for (const std::string& name : ListNames(shared)) ::unlink((shared + "/" + name).c_str());
    }
  }
}

}  // namespace
}  // namespace bramble
