/*
 * Checks two log maintenance steps on real files in a temporary folder. SortLogTable reorders a
 * log table by one column and can take a cancel check and a progress callback. ConvertOldLogs
 * turns old byte logs into UTF-16LE files whose names end in .v214.log. The sort tests build rows
 * with Row and read the order back with Names; the conversion tests seed the folder, run
 * ConvertOldLogs, then compare Listing, file bytes and the counts in TLogConversion. One test
 * pairs conversion with TKeepLogManager, whose empty current file must take the old log and then
 * accept new records.
 */
#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <dirent.h>

#include <set>

#include "core/logs/keep_log_manager.h"
#include "core/logview/log_convert.h"
#include "core/logview/log_sort.h"
#include "core/text/codec.h"
#include "platform/fs/file_result.h"
#include "support/scratch_mount.h"
#include "support/temp_dir.h"

namespace bramble {
namespace {

using testing::TempDir;

// Fills only the file name, size, archive size and time; sizes stay text so tests can feed empty
// or non-numeric values.
TLogRow Row(const std::string& name, const std::string& size, const std::string& archive_size,
            double moment = 0) {
  TLogRow row;
  row[lcFile] = name;
  row[lcFileSize] = size;
  row[lcArchiveSize] = archive_size;
  row.Moment = moment;
  return row;
}

std::vector<std::string> Names(const TLogTable& table) {
  std::vector<std::string> names;
  for (const TLogRow& row : table.Rows) names.push_back(row[lcFile]);
  return names;
}

TEST(LogSort, EachColumnSortsByItsKey) {
  TLogTable table;
  table.Rows = {Row("b", "500", "400", 3), Row("start", "", "", 1), Row("a", "1000", "250", 2),
                Row("zero", "0", "7", 5), Row("junk", "x", "12", 4)};
  struct Case {
    std::size_t column;
    std::vector<std::string> order;
  };
  // The cases run in turn on one table, so each sort starts from the order the previous one left;
  // that is how the archiving case shows that equal keys keep their order, with junk staying
  // before zero as the size sort placed them.
  const Case cases[] = {
      // Empty and unreadable sizes count as -1 and come first.
      {lcFileSize, {"start", "junk", "zero", "b", "a"}},
      // 25 % before 80 %; no sizes first; a file size of 0 counts as 100, one that is no number
      // as 0, which also gives 100; equal keys keep their order.
      {lcArchiving, {"start", "a", "b", "junk", "zero"}},
      {lcDate, {"start", "a", "b", "junk", "zero"}},
      {lcFile, {"a", "b", "junk", "start", "zero"}},
  };
  for (const Case& c : cases) {
    EXPECT_TRUE(SortLogTable(table, c.column));
    EXPECT_EQ(Names(table), c.order) << "column " << c.column;
  }
  // Archive size over file size in percent: 2 of 3 is 66.7 %, reported as 67.
  EXPECT_EQ(PackingRatio(Row("r", "3", "2")), 67);
}

TEST(LogSort, AStoppedSortLeavesTheRowsAsTheyWere) {
  TLogTable table;
  // Sizes fall as names rise, so a finished ascending size sort puts "2999", whose size is 1,
  // first.
  for (int i = 0; i < 3000; ++i) table.Rows.push_back(Row(std::to_string(i), std::to_string(3000 - i), ""));
  const std::vector<std::string> before = Names(table);
  int progress = 0;
  std::size_t last_done = 0;
  // Within one sort, progress must stay between 0 and total and never decrease.
  auto count = [&](std::size_t done, std::size_t total) {
    EXPECT_EQ(total, 3000u);
    EXPECT_GE(done, last_done) << "the bar never goes back";
    EXPECT_LE(done, total);
    last_done = done;
    ++progress;
  };
  // The cancel check always answers true; the sort reports false, and the rows must still be in
  // their old order.
  EXPECT_FALSE(SortLogTable(table, lcFileSize, {[] { return true; }, count}));
  EXPECT_EQ(Names(table), before);
  // Reset because the stopped run may have left a higher count, which would trip the
  // never-goes-back check in the next run.
  last_done = 0;
  EXPECT_TRUE(SortLogTable(table, lcFileSize, {{}, count}));
  EXPECT_EQ(table.Rows.front()[lcFile], "2999");
  EXPECT_GT(progress, 0);
  EXPECT_GT(last_done, 0u);
}

class LogConvertTest : public ::testing::Test {
 protected:
  // Entry names of the temporary folder without . and .., kept in a set so readdir order does not
  // matter.
  std::set<std::string> Listing() const {
    std::set<std::string> names;
    DIR* folder = ::opendir(dir.path().c_str());
    while (const dirent* entry = ::readdir(folder)) {
      const std::string name = entry->d_name;
      if (name != "." && name != "..") names.insert(name);
    }
    ::closedir(folder);
    return names;
  }
  TempDir dir;
};

TEST_F(LogConvertTest, OldLogsBecomeUtf16WithTheirTimesAndEveryKindOfLineEnd) {
  // Three kinds of line end (CR LF, LF alone, CR alone), a byte that is not UTF-8, and a last line
  // with no end at all.
  const std::string old_text = "01.02.2013\tMoved\tcaf\xc3\xa9\r\nbad \xff byte\nCR only\rlast";
  const std::string old_path = dir.WriteFile("C__Data.log", old_text);
  // The first entry is the access time and the second the modification time; only the modification
  // time is checked on the converted file.
  const struct timespec times[2] = {{1000000000, 0}, {1200000000, 0}};
  ASSERT_EQ(::utimensat(AT_FDCWD, old_path.c_str(), times, 0), 0);
  // Kept.log already has a converted twin, so it is left alone and counted as kept;
  // Current.v214.log is already in the new format.
  dir.WriteFile("Kept.log", "old");
  dir.WriteFile("Kept.v214.log", "new");
  dir.WriteFile("Current.v214.log", "untouched");
  // A link named like an old log is neither converted nor counted, and it stays in the listing.
  ASSERT_EQ(::symlink("/etc/passwd", (dir / "Link.log").c_str()), 0);

  const TLogConversion result = ConvertOldLogs(dir.path());
  EXPECT_EQ(result.converted, 1);
  EXPECT_EQ(result.kept, 1);
  EXPECT_TRUE(result.errors.empty());
  EXPECT_EQ(Listing(), (std::set<std::string>{"C__Data.v214.log", "Kept.log", "Kept.v214.log",
                                              "Current.v214.log", "Link.log"}));

  // Expected bytes: the FF FE byte order mark, then each line in UTF-16LE ending in CR LF whatever
  // its old end; the last line gains one too.
  std::string expected = "\xFF\xFE";
  for (const char* line : {"01.02.2013\tMoved\tcaf\xc3\xa9", "bad \xff byte", "CR only", "last"}) {
    expected += text::Utf8ToUtf16Le(line) + std::string("\r\0\n\0", 4);
  }
  EXPECT_EQ(dir.ReadFile("C__Data.v214.log"), expected);
  EXPECT_EQ(text::Utf16LeToUtf8(dir.ReadFile("C__Data.v214.log"), text::ByteOrderMark::kSkip),
            "01.02.2013\tMoved\tcaf\xc3\xa9\r\nbad \xff byte\r\nCR only\r\nlast\r\n");
  struct stat st {};
  ASSERT_EQ(::stat((dir / "C__Data.v214.log").c_str(), &st), 0);
  EXPECT_EQ(st.st_mtim.tv_sec, 1200000000);
  // The existing converted twin of Kept.log is not overwritten.
  EXPECT_EQ(dir.ReadFile("Kept.v214.log"), "new");
}

TEST_F(LogConvertTest, ACancelledConversionKeepsTheOldFileAndLeavesNoPartOfTheNew) {
  dir.WriteFile("A.log", std::string(200000, 'x'));
  int asked = 0;
  // The cancel check answers false the first time and true from then on, so conversion stops after
  // it has begun; no converted count and no part of A.v214.log may remain.
  const TLogConversion result = ConvertOldLogs(dir.path(), {[&] { return ++asked > 1; }, {}});
  EXPECT_TRUE(result.cancelled);
  EXPECT_EQ(result.converted, 0);
  EXPECT_EQ(Listing(), std::set<std::string>{"A.log"});
}

// Every job in the list has a logger, and the logger made its file, still empty, when the job was
// loaded: the old log of that folder must still be converted, and the logger's next record must
// land in the converted file.
TEST_F(LogConvertTest, AnEmptyCurrentFileOfAJobsLoggerTakesTheOldLog) {
  TKeepLogManager manager({dir.path() + "/", 0, 0});
  manager.RegisterLogger("/srv/work");
  const std::string current = manager.GetLogFileName("/srv/work");
  ASSERT_TRUE(current.ends_with(".v214.log")) << current;
  const std::string name = current.substr(dir.path().size() + 1);
  ASSERT_EQ(dir.ReadFile(name), "");
  // Drops the 9 characters of ".v214.log" and adds ".log": the current file X.v214.log has X.log
  // as its old log.
  const std::string old_name = name.substr(0, name.size() - 9) + ".log";
  dir.WriteFile(old_name, "01.02.2013\tMoved\told\r\n");

  const TLogConversion result = ConvertOldLogs(dir.path());
  EXPECT_EQ(result.converted, 1);
  EXPECT_EQ(result.kept, 0);
  EXPECT_TRUE(result.errors.empty()) << result.errors.front();
  // Only the current file's name remains: the old log is gone and its lines now fill the current
  // file, which is why kept is 0.
  EXPECT_EQ(Listing(), std::set<std::string>{name});

  // The logger keeps writing to the same file and appends after the converted lines.
  ASSERT_TRUE(manager.AddLog("/srv/work", LogRecordFromText("05.03.2013\tnew")));
  EXPECT_EQ(text::Utf16LeToUtf8(dir.ReadFile(name), text::ByteOrderMark::kSkip),
            "01.02.2013\tMoved\told\r\n05.03.2013\tnew\r\n");
}

// The messages name the file as the user knows it, under the log folder they chose.
TEST_F(LogConvertTest, AFileThatCannotBeReadIsNamedByItsPathInTheLogFolder) {
  if (!testing::CanRunAsNobody()) GTEST_SKIP() << "a file root cannot read needs another user";
  // The folder must be listable by the unprivileged user; only the file itself, with mode 0,
  // cannot be opened.
  ASSERT_EQ(::chmod(dir.path().c_str(), 0755), 0);
  const std::string old_path = dir.WriteFile("G.log", "old");
  ASSERT_EQ(::chmod(old_path.c_str(), 0), 0);
  // With or without a trailing slash on the folder, the message must name old_path exactly, with
  // one slash between folder and file.
  for (const std::string& log_path : {dir.path(), dir.path() + "/"}) {
    TLogConversion result;
    {
      testing::ScopedUnprivilegedFileAccess unprivileged;
      result = ConvertOldLogs(log_path);
    }
    ASSERT_EQ(result.errors.size(), 1u) << log_path;
    EXPECT_EQ(result.errors[0], "Converting Log file Error: cannot open " + old_path +
                                    ": " + FileResult::FromError(EACCES).message)
        << log_path;
    // The unreadable file stays where it was, and no converted file is left.
    EXPECT_EQ(Listing(), std::set<std::string>{"G.log"});
  }
}

}  // namespace
}  // namespace bramble
