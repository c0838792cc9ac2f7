#include "core/logview/restore_row.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>

#include "core/logview/log_rows.h"
#include "core/scan/file_action_fixture.h"
#include "support/file_checks.h"
#include "support/temp_dir.h"

namespace bramble::testing {
namespace {

bool SameTime(const struct timespec& stamp, const LocalDateTime& local) {
  const struct timespec expected = Stamp(local);
  return stamp.tv_sec == expected.tv_sec && stamp.tv_nsec == expected.tv_nsec;
}

class RestoreAfterRun : public FileActionRunTest {
 protected:
  // The table of the run's records whose action is `action`, each marked.
  TLogTable TableOf(const std::string& action) const {
    std::vector<TLogRow> rows;
    for (const std::string& record : records) {
      if (record.rfind(action + "\t", 0) == 0) rows.push_back(RowOf(record));
    }
    return MarkedTable(rows);
  }
  TRestoreOptions Options() const {
    TRestoreOptions options;
    options.Folders = {work, dest};
    return options;
  }
};

TEST_F(RestoreAfterRun, EveryMovedFileComesBackByteForByteWithItsModeAndTimes) {
  struct Original {
    std::string path, content;
    mode_t mode;
  };
  std::vector<Original> originals;
  for (const std::string name :
       {"plain.txt", "with space.txt", "-dash", "sub/bad\xff\xfe name", "sub/deeper/\x80.bin"}) {
    const std::string content = "content of " + name + std::string("\0\x01", 2);
    originals.push_back({File(name, kOld, content), content, 0640});
    ::chmod(originals.back().path.c_str(), 0640);
  }
  job.SetIncludeSubFolders(true);
  RunAction(TKeepFileAction::afMove);
  TLogTable table = TableOf("Moved");
  ASSERT_EQ(table.Rows.size(), originals.size());
  ASSERT_EQ(table.MarkedRestorable, static_cast<int>(originals.size()));
  std::filesystem::remove_all(work + "/sub");  // the folders come back too

  TRestoreOptions options = Options();
  std::vector<std::string> told;
  const auto lines = RestoreMarkedRows(table, options, [&](std::size_t, const std::string& file) {
    told.push_back(file);
    return true;
  });

  std::vector<std::string> expected;
  for (const TLogRow& row : table.Rows) expected.push_back("+" + row[lcFile]);
  EXPECT_EQ(lines, expected);
  EXPECT_EQ(told.size(), originals.size());
  for (const Original& original : originals) {
    SCOPED_TRACE(original.path);
    EXPECT_EQ(Content(original.path), original.content);
    EXPECT_EQ(ModeOf(original.path), original.mode);
    EXPECT_TRUE(SameTime(LStat(original.path).st_mtim, kOld));
  }
  for (const TLogRow& row : table.Rows) {
    EXPECT_TRUE(Exists(LogRowFile(row))) << "the stored copy stays";
    EXPECT_EQ(row[lcMark], kMarkMarked);
  }
}

TEST_F(RestoreAfterRun, APackedMoveIsUnpackedAndDeleteSourceRemovesOnlyItsArchive) {
  const std::string content(10000, 'z');
  const std::string big = File("big.txt", kOld, content);
  const std::string neighbour = dir.WriteFile("dest/other.txt", "stays");
  job.SetZiping(true);
  RunAction(TKeepFileAction::afMove);
  TLogTable table = TableOf("Moved & Zip");
  ASSERT_EQ(table.Rows.size(), 1u);
  const std::string archive = LogRowFile(table.Rows[0]);
  ASSERT_FALSE(Exists(big));

  TRestoreOptions options = Options();
  options.DeleteSource = true;
  EXPECT_EQ(RestoreRow(table, 0, options), TRestoreOutcome::Restored);

  EXPECT_EQ(options.Batch.ResultLines, std::vector<std::string>{"+" + big});
  EXPECT_EQ(Content(big), content);
  EXPECT_TRUE(SameTime(LStat(big).st_mtim, kOld));
  EXPECT_FALSE(Exists(archive));
  EXPECT_EQ(Content(neighbour), "stays");
  EXPECT_EQ(table.Rows[0][lcMark], kMarkGone);
  EXPECT_EQ(table.MarkedRestorable, 0);
}

class Restore : public ::testing::Test {
 protected:
  Restore() {
    ::mkdir((temp / "work").c_str(), 0755);
    ::mkdir((temp / "dest").c_str(), 0755);
    ::mkdir((temp / "outside").c_str(), 0755);
    options.Folders = {temp / "work", temp / "dest"};
  }

  // A "Moved" row whose stored copy holds `stored_content`; the former path holds
  // `former_content` unless it is empty.
  TLogRow MovedRow(const std::string& name, const std::string& stored_content,
                   const std::string& former_content = {}) {
    const std::string stored = temp.WriteFile("dest/" + name, stored_content);
    if (!former_content.empty()) temp.WriteFile("work/" + name, former_content);
    return RowOf("Moved", temp / ("work/" + name), stored);
  }

  TempDir temp;
  TRestoreOptions options;
};

TEST_F(Restore, TheOverwriteQuestionIsAnsweredYesNoAbortOrAll) {
  using A = TOverwriteAnswer;
  struct Case {
    const char* title;
    std::vector<A> answers;
    std::string restored;  // per row: 'r' restored, 'k' the existing file kept
    std::size_t asked;
  };
  for (const Case& c : {
           Case{"yes to each", {A::Yes, A::Yes, A::Yes}, "rrr", 3},
           Case{"no skips only its row", {A::Yes, A::No, A::Yes}, "rkr", 3},
           Case{"all asks no more", {A::No, A::All}, "krr", 2},
           Case{"abort ends the batch", {A::Yes, A::Abort}, "rkk", 2},
       }) {
    SCOPED_TRACE(c.title);
    TLogTable table = MarkedTable({MovedRow("a", "new a", "old a"), MovedRow("b", "new b", "old b"),
                                   MovedRow("c", "new c", "old c")});
    std::vector<std::string> asked;
    options.AskOverwrite = [&](const std::string& path) {
      asked.push_back(path);
      return c.answers.at(asked.size() - 1);
    };

    RestoreMarkedRows(table, options);

    EXPECT_EQ(asked.size(), c.asked);
    EXPECT_EQ(asked.front(), temp / "work/a");
    for (std::size_t i = 0; i < 3; ++i) {
      const std::string name(1, static_cast<char>('a' + i));
      EXPECT_EQ(temp.ReadFile("work/" + name), (c.restored[i] == 'r' ? "new " : "old ") + name);
    }
  }
  // "All" lasts one batch: the next one asks again.
  TLogTable table = MarkedTable({MovedRow("a", "new a", "old a")});
  int asked = 0;
  options.AskOverwrite = [&](const std::string&) { return ++asked, TOverwriteAnswer::No; };
  RestoreMarkedRows(table, options);
  EXPECT_EQ(asked, 1);
}

TEST_F(Restore, AFileSwappedAfterTheQuestionIsNotOverwritten) {
  TLogTable table = MarkedTable({MovedRow("a", "stored", "what the user saw")});
  const std::string former = temp / "work/a";
  options.AskOverwrite = [&](const std::string&) {
    ::unlink(former.c_str());
    temp.WriteFile("work/a", "written meanwhile");
    return TOverwriteAnswer::Yes;
  };
  EXPECT_EQ(RestoreRow(table, 0, options), TRestoreOutcome::Failed);
  EXPECT_EQ(temp.ReadFile("work/a"), "written meanwhile");
  ASSERT_EQ(options.Batch.ResultLines.size(), 2u);
  EXPECT_EQ(options.Batch.ResultLines[0], "-" + former);
}

TEST_F(Restore, AGoneStoredCopyGivesAnErrorLineAndTouchesNothing) {
  TLogTable table = MarkedTable({RowOf("Copy", temp / "work/sub/a", temp / "dest/sub/a")});
  EXPECT_EQ(table.Rows[0][lcMark], kMarkGone);
  table.Rows[0][lcMark] = kMarkMarked;  // gone after it was marked

  EXPECT_EQ(RestoreRow(table, 0, options), TRestoreOutcome::Failed);

  ASSERT_EQ(options.Batch.ResultLines.size(), 2u);
  EXPECT_EQ(options.Batch.ResultLines[0], "-" + (temp / "work/sub/a"));
  EXPECT_FALSE(options.Batch.ResultLines[1].empty());
  EXPECT_EQ(table.Rows[0][lcMark], kMarkGone);
  EXPECT_EQ(ListNames(temp / "work"), std::vector<std::string>{});
}

TEST_F(Restore, PathsOfACraftedLogCannotLeadOutsideTheFoldersOfTheJobs) {
  const std::string secret = temp.WriteFile("outside/secret", "secret");
  temp.WriteFile("dest/stored", "stored");
  ASSERT_EQ(::symlink((temp / "outside").c_str(), (temp / "work/linked").c_str()), 0);
  ASSERT_EQ(::symlink(secret.c_str(), (temp / "dest/link-to-secret").c_str()), 0);
  ASSERT_EQ(::symlink((temp / "outside").c_str(), (temp / "dest/linked").c_str()), 0);
  struct Case {
    const char* title;
    std::string former, stored;
  };
  for (const Case& c : {
           Case{"a link in place of the former folder", temp / "work/linked/new",
                temp / "dest/stored"},
           Case{"a former path outside", temp / "outside/new", temp / "dest/stored"},
           Case{"a former path climbing out", temp / "work/../outside/new", temp / "dest/stored"},
           Case{"a stored copy outside", temp / "work/new", secret},
           Case{"a stored copy climbing out", temp / "work/new", temp / "dest/../outside/secret"},
           Case{"a stored copy that is a link", temp / "work/new", temp / "dest/link-to-secret"},
           Case{"a stored copy behind a linked folder", temp / "work/new",
                temp / "dest/linked/secret"},
           Case{"a relative former path", "work/new", temp / "dest/stored"},
       }) {
    SCOPED_TRACE(c.title);
    TLogTable table;
    table.Rows = {RowOf("Moved", c.former, c.stored)};
    table.Rows[0][lcMark] = kMarkMarked;
    options.DeleteSource = true;

    EXPECT_EQ(RestoreRow(table, 0, options), TRestoreOutcome::Failed);

    EXPECT_EQ(ListNames(temp / "outside"), std::vector<std::string>{"secret"});
    EXPECT_EQ(temp.ReadFile("outside/secret"), "secret");
    EXPECT_FALSE(Exists(temp / "work/new"));
    EXPECT_TRUE(Exists(temp / "dest/link-to-secret"));
    EXPECT_EQ(temp.ReadFile("dest/stored"), "stored");
  }
}

TEST_F(Restore, TheRestoredFileCarriesNoSetIdBits) {
  TLogTable table = MarkedTable({MovedRow("tool", "#!/bin/sh\n")});
  ::chmod((temp / "dest/tool").c_str(), 06755);
  EXPECT_EQ(RestoreRow(table, 0, options), TRestoreOutcome::Restored);
  EXPECT_EQ(ModeOf(temp / "work/tool"), 0755u);
}

TEST_F(Restore, OnlyRestorableRowsAreHandled) {
  TLogTable table;
  table.Rows = {RowOf("Report", temp.WriteFile("work/r", "r")), RowOf("Deleted", temp / "work/d")};
  for (std::size_t i = 0; i < table.Rows.size(); ++i)
    EXPECT_EQ(RestoreRow(table, i, options), TRestoreOutcome::NotRestorable);
  EXPECT_TRUE(options.Batch.ResultLines.empty());
}

}  // namespace
}  // namespace bramble::testing
