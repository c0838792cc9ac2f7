// Restores from the log of files an external archiver (Debian's 7-Zip) packed.

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include "core/logview/log_rows.h"
#include "core/logview/restore_row.h"
#include "core/naming/archivator_list.h"
#include "core/naming/external_packing.h"
#include "core/scan/file_action_fixture.h"
#include "support/file_checks.h"
#include "support/seven_zip.h"

namespace bramble::testing {
namespace {

class ExternalRestoreTest : public FileActionRunTest {
 protected:
  // ResetExternalPacking runs before and after each test, so the packer chosen by PackWith does
  // not carry over into other tests. The packed move only happens once zipping is switched on for
  // the job.
  void SetUp() override {
    ResetExternalPacking();
    const TArchivatorItem* seven = FindSevenZip(archivators);
    if (seven == nullptr) GTEST_SKIP() << "7-Zip is not installed (scripts/setup installs it)";
    const TArchivatorItem& item = *seven;
    PackWith(settings, item);
    UseSettings();
    job.SetZiping(true);
  }
  void TearDown() override { ResetExternalPacking(); }

  TArchivatorList archivators;
};

TEST_F(ExternalRestoreTest, APackedMoveComesBackWithItsBytesOwnerGroupModeAndTimes) {
  if (::geteuid() != 0) GTEST_SKIP() << "giving files to another user needs root";
  struct Original {
    std::string name;
    mode_t mode;
  };
  // Names that begin with '@' or consist of '*' must be packed and restored as plain files. Each
  // file holds 4000 copies of its name's first character.
  const Original originals[] = {{"plain.txt", 0640}, {"@list", 0600}, {"*", 0664}};
  // Long enough that the archive is smaller than the file.
  const auto bytes_of = [](const Original& original) {
    return std::string(4000, original.name[0]);
  };
  for (const Original& original : originals) {
    const std::string path = File(original.name, kOld, bytes_of(original));
    // The owner and group are set to 65534, which needs root, so that restoring can be seen to
    // bring them back.
    ASSERT_EQ(::chown(path.c_str(), 65534, 65534), 0);
    ASSERT_EQ(::chmod(path.c_str(), original.mode), 0);
  }
  RunAction(TKeepFileAction::afMove);
  std::vector<TLogRow> rows;
  for (const std::string& record : records) {
    // Only the packed-move records become rows, one per file.
    if (record.starts_with("Moved & Zip\t")) rows.push_back(RowOf(record));
  }
  ASSERT_EQ(rows.size(), std::size(originals));
  TLogTable table = MarkedTable(rows);
  TRestoreOptions options;
  options.Folders = {work, dest};
  options.Archivators = &archivators;

  // Restoring the marked rows reports "+" and the file for each row, in table order.
  const std::vector<std::string> lines = RestoreMarkedRows(table, options);

  std::vector<std::string> expected;
  for (const TLogRow& row : table.Rows) expected.push_back("+" + row[lcFile]);
  EXPECT_EQ(lines, expected);
  for (const Original& original : originals) {
    SCOPED_TRACE(original.name);
    const std::string path = work + "/" + original.name;
    // Each file must be back in work with its bytes, owner, group, mode and modification second as
    // they were before the move.
    EXPECT_EQ(Content(path), bytes_of(original));
    EXPECT_EQ(LStat(path).st_uid, 65534u);
    EXPECT_EQ(LStat(path).st_gid, 65534u);
    EXPECT_EQ(ModeOf(path), original.mode);
    EXPECT_EQ(LStat(path).st_mtim.tv_sec, Stamp(kOld).tv_sec);
  }
  EXPECT_EQ(ListNames(work).size(), std::size(originals));  // nothing else left behind
}

}  // namespace
}  // namespace bramble::testing
