// Root packs a user's file with an external archiver (Debian's 7-Zip) while that user keeps
// exchanging the file's name with a link to root's secret: whichever file the run checked is the
// one packed, and no archive ever holds the secret.

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "core/actions/external_zip.h"
#include "core/naming/archivator_list.h"
#include "core/naming/external_packing.h"
#include "race/race_tree.h"
#include "support/file_checks.h"
#include "support/run_program.h"
#include "support/scratch_mount.h"
#include "support/seven_zip.h"
#include "support/temp_dir.h"

namespace bramble::testing {
namespace {

constexpr int kTries = 40;

// The user's process: "a.txt" and "bait" (a link to root's secret) change places without end.
int ExchangeWithoutEnd(void* folder) {
  const int fd = ::open(static_cast<const char*>(folder), O_RDONLY | O_DIRECTORY);
  if (fd < 0) return 1;
  for (;;) ::renameat2(fd, "a.txt", fd, "bait", RENAME_EXCHANGE);
}

TEST(ExternalArchiverRace, AUserExchangingTheNameWithALinkNeverGetsRootsFilePacked) {
  if (!CanRunAsNobody()) GTEST_SKIP() << "racing as another user against root needs root";
  ResetExternalPacking();
  TArchivatorList archivators;
  const TArchivatorItem* seven = FindSevenZip(archivators);
  if (seven == nullptr) GTEST_SKIP() << "7-Zip is not installed (scripts/setup installs it)";
  const TArchivatorItem& item = *seven;
  Settings settings;
  PackWith(settings, item);
  const std::string program =
      item.ExePath + item.AddFileCommand.substr(0, item.AddFileCommand.find(' '));

  TempDir temp;
  const std::string secret = temp.WriteFile("root-only/secret", "root's secret");
  ::chmod((temp / "root-only").c_str(), 0700);
  ::chmod(secret.c_str(), 0600);
  const std::string user_file = temp.WriteFile("user/a.txt", "the user's own bytes");
  ASSERT_EQ(::symlink(secret.c_str(), (temp / "user/bait").c_str()), 0);
  for (const std::string& path : {temp / "user", user_file, temp / "user/bait"})
    ASSERT_EQ(::lchown(path.c_str(), kRacerUser, kRacerGroup), 0);
  ::mkdir((temp / "archives").c_str(), 0755);
  const FolderHandle folder = OpenFolder(temp / "user");
  const FolderHandle archives = OpenFolder(temp / "archives");

  std::string user_folder = temp / "user";
  const pid_t racer = StartAsNobody(ExchangeWithoutEnd, user_folder.data());
  ASSERT_GT(racer, 0);
  int packed = 0;
  for (int attempt = 0; attempt < kTries; ++attempt) {
    std::string archive = "a" + std::to_string(attempt);
    std::string error_text;
    TLastErrorText last_error;
    if (ZipWithArchivator(settings, folder, "a.txt", archives, archive, error_text, last_error,
                          false, {})
            .ok())
      ++packed;
  }
  ::kill(racer, SIGKILL);
  WaitForChild(racer);

  EXPECT_GT(packed, 0) << "the user's file was never there when the run looked";
  for (const std::string& name : ListNames(temp / "archives")) {
    EXPECT_EQ(RunProgram({program, "e", "-so", temp / ("archives/" + name)}),
              "the user's own bytes")
        << name;
  }
  ResetExternalPacking();
}

}  // namespace
}  // namespace bramble::testing
