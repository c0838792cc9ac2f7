/*
 * Checks putting files back from log rows. RestoreRow handles one row and appends its "+" or "-"
 * line, with error text after a "-", to options.Batch.ResultLines; RestoreMarkedRows handles every
 * marked row and returns the lines. RestoreAfterRun runs a real move job through FileActionRunTest
 * and restores from that job's records. Restore writes stored and former files by hand to test
 * overwrite questions, vanished files, paths leading out of the job folders, ownership under root
 * and set-id bits. The Folders in TRestoreOptions bound where a restore may read and write.
 */
#include "core/logview/restore_row.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <optional>

#include "core/logview/log_rows.h"
#include "core/scan/file_action_fixture.h"
#include "support/file_checks.h"
#include "support/temp_dir.h"

namespace bramble::testing {
namespace {

// Compares both seconds and nanoseconds with Stamp(local), so a restored time must match to the
// nanosecond.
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
      // A prefix test on the action followed by its TAB, so "Moved" does not pick up "Moved & Zip"
      // records.
      if (record.rfind(action + "\t", 0) == 0) rows.push_back(RowOf(record));
    }
    return MarkedTable(rows);
  }
  TRestoreOptions Options() const {
    TRestoreOptions options;
    // A restore may only read and write below the job's work and destination folders.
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
  // The names include a blank, a leading dash, bytes that are not UTF-8 and nested folders.
  for (const std::string name :
       {"plain.txt", "with space.txt", "-dash", "sub/bad\xff\xfe name", "sub/deeper/\x80.bin"}) {
    // The length given to std::string keeps the NUL byte, where a plain literal would end.
    const std::string content = "content of " + name + std::string("\0\x01", 2);
    // Each file is set to mode 0640 after it is written, so restoring must bring back the mode as
    // well as the contents.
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
  // The callback gets each row's index and former path; it must be called once per restored file.
  const auto lines = RestoreMarkedRows(table, options, [&](std::size_t, const std::string& file) {
    told.push_back(file);
    return true;
  });

  std::vector<std::string> expected;
  // One "+" line per row, in table order, naming the former path.
  for (const TLogRow& row : table.Rows) expected.push_back("+" + row[lcFile]);
  EXPECT_EQ(lines, expected);
  EXPECT_EQ(told.size(), originals.size());
  for (const Original& original : originals) {
    SCOPED_TRACE(original.path);
    EXPECT_EQ(Content(original.path), original.content);
    EXPECT_EQ(ModeOf(original.path), original.mode);
    EXPECT_TRUE(SameTime(LStat(original.path).st_mtim, kOld));
  }
  // Without DeleteSource the stored copies remain, so every row stays marked.
  for (const TLogRow& row : table.Rows) {
    EXPECT_TRUE(Exists(LogRowFile(row))) << "the stored copy stays";
    EXPECT_EQ(row[lcMark], kMarkMarked);
  }
}

TEST_F(RestoreAfterRun, APackedMoveIsUnpackedAndDeleteSourceRemovesOnlyItsArchive) {
  const std::string content(10000, 'z');
  const std::string big = File("big.txt", kOld, content);
  // A second file in dest shows that DeleteSource removes only this row's archive.
  const std::string neighbour = dir.WriteFile("dest/other.txt", "stays");
  job.SetZiping(true);
  RunAction(TKeepFileAction::afMove);
  TLogTable table = TableOf("Moved & Zip");
  ASSERT_EQ(table.Rows.size(), 1u);
  const std::string archive = LogRowFile(table.Rows[0]);
  ASSERT_FALSE(Exists(big));

  TRestoreOptions options = Options();
  options.DeleteSource = true;
  // The archive is unpacked to the former path and, because DeleteSource is set, the archive
  // itself is then deleted.
  EXPECT_EQ(RestoreRow(table, 0, options), TRestoreOutcome::Restored);

  EXPECT_EQ(options.Batch.ResultLines, std::vector<std::string>{"+" + big});
  EXPECT_EQ(Content(big), content);
  EXPECT_TRUE(SameTime(LStat(big).st_mtim, kOld));
  EXPECT_FALSE(Exists(archive));
  EXPECT_EQ(Content(neighbour), "stays");
  // With its stored copy deleted, the row is marked gone and leaves MarkedRestorable.
  EXPECT_EQ(table.Rows[0][lcMark], kMarkGone);
  EXPECT_EQ(table.MarkedRestorable, 0);
}

// Packed by root, a file keeps its owner, group and mode, execute bits included.
TEST_F(RestoreAfterRun, APackedFileComesBackWithTheOwnerGroupAndModeItHad) {
  if (::geteuid() != 0) GTEST_SKIP() << "only root can give files to another user";
  const std::string tool = File("tool.sh", kOld, "#!/bin/sh\n" + std::string(10000, '#'));
  // After the packed move and the restore, the file must carry this uid and gid again, and mode
  // 0750.
  ASSERT_EQ(::chown(tool.c_str(), 65534, 65534), 0);
  ASSERT_EQ(::chmod(tool.c_str(), 0750), 0);
  job.SetZiping(true);
  RunAction(TKeepFileAction::afMove);
  TLogTable table = TableOf("Moved & Zip");
  ASSERT_EQ(table.Rows.size(), 1u);
  ASSERT_FALSE(Exists(tool));

  TRestoreOptions options = Options();
  EXPECT_EQ(RestoreRow(table, 0, options), TRestoreOutcome::Restored);

  const struct stat restored = LStat(tool);
  EXPECT_EQ(restored.st_uid, 65534u);
  EXPECT_EQ(restored.st_gid, 65534u);
  // Keeps the permission, setuid, setgid and sticky bits and drops the file type.
  EXPECT_EQ(restored.st_mode & 07777, 0750u);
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
    // The former path points into work; the destination column points at the stored copy in dest.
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
  // All three former paths hold a file, so each row asks unless All or Abort ends the questions.
  // Yes, No, Yes gives r k r. No then All gives k r r after two questions. Yes then Abort gives r
  // k k, and c is never asked.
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
      // at throws when more questions come than the case lists, which fails the test.
      return c.answers.at(asked.size() - 1);
    };

    RestoreMarkedRows(table, options);

    EXPECT_EQ(asked.size(), c.asked);
    // The question names the former path that is about to be overwritten.
    EXPECT_EQ(asked.front(), temp / "work/a");
    for (std::size_t i = 0; i < 3; ++i) {
      const std::string name(1, static_cast<char>('a' + i));
      EXPECT_EQ(temp.ReadFile("work/" + name), (c.restored[i] == 'r' ? "new " : "old ") + name);
    }
  }
  // "All" lasts one batch: the next one asks again.
  TLogTable table = MarkedTable({MovedRow("a", "new a", "old a")});
  int asked = 0;
  // The comma operator counts the question, then answers No.
  options.AskOverwrite = [&](const std::string&) { return ++asked, TOverwriteAnswer::No; };
  RestoreMarkedRows(table, options);
  EXPECT_EQ(asked, 1);
}

TEST_F(Restore, AFileSwappedAfterTheQuestionIsNotOverwritten) {
  TLogTable table = MarkedTable({MovedRow("a", "stored", "what the user saw")});
  const std::string former = temp / "work/a";
  // Replaces the file at the former path while the question is open, after it was looked at for
  // the question.
  options.AskOverwrite = [&](const std::string&) {
    ::unlink(former.c_str());
    temp.WriteFile("work/a", "written meanwhile");
    return TOverwriteAnswer::Yes;
  };
  // The restore fails instead of overwriting the new file; ResultLines gets the "-" line and its
  // error text.
  EXPECT_EQ(RestoreRow(table, 0, options), TRestoreOutcome::Failed);
  EXPECT_EQ(temp.ReadFile("work/a"), "written meanwhile");
  ASSERT_EQ(options.Batch.ResultLines.size(), 2u);
  EXPECT_EQ(options.Batch.ResultLines[0], "-" + former);
}

TEST_F(Restore, AGoneStoredCopyGivesAnErrorLineAndTouchesNothing) {
  // The stored copy never existed, so MarkedTable's toggle marks the row gone.
  TLogTable table = MarkedTable({RowOf("Copy", temp / "work/sub/a", temp / "dest/sub/a")});
  EXPECT_EQ(table.Rows[0][lcMark], kMarkGone);
  table.Rows[0][lcMark] = kMarkMarked;  // gone after it was marked

  EXPECT_EQ(RestoreRow(table, 0, options), TRestoreOutcome::Failed);

  ASSERT_EQ(options.Batch.ResultLines.size(), 2u);
  EXPECT_EQ(options.Batch.ResultLines[0], "-" + (temp / "work/sub/a"));
  EXPECT_FALSE(options.Batch.ResultLines[1].empty());
  EXPECT_EQ(table.Rows[0][lcMark], kMarkGone);
  // A failed restore does not even create the folder work/sub.
  EXPECT_EQ(ListNames(temp / "work"), std::vector<std::string>{});
}

TEST_F(Restore, PathsOfACraftedLogCannotLeadOutsideTheFoldersOfTheJobs) {
  const std::string secret = temp.WriteFile("outside/secret", "secret");
  temp.WriteFile("dest/stored", "stored");
  // work/linked and dest/linked lead to outside, and dest/link-to-secret leads to the secret file.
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
    // DeleteSource is on in every case, and outside must still hold the secret unchanged
    // afterwards.
    options.DeleteSource = true;

    EXPECT_EQ(RestoreRow(table, 0, options), TRestoreOutcome::Failed);

    // Nothing is created in outside, the secret keeps its content, no work/new appears, and
    // neither the link nor dest/stored is removed.
    EXPECT_EQ(ListNames(temp / "outside"), std::vector<std::string>{"secret"});
    EXPECT_EQ(temp.ReadFile("outside/secret"), "secret");
    EXPECT_FALSE(Exists(temp / "work/new"));
    EXPECT_TRUE(Exists(temp / "dest/link-to-secret"));
    EXPECT_EQ(temp.ReadFile("dest/stored"), "stored");
  }
}

// A stored copy has the owner its file had; root puts it back only where that owner could have
// put it: no other user's file is replaced, and no other user's folder gets it.
TEST_F(Restore, AFileGoesBackOnlyWhereItsOwnerCouldHavePutIt) {
  if (::geteuid() != 0) GTEST_SKIP() << "only root restores files of other users";
  constexpr uid_t kRoot = 0;
  constexpr uid_t kNobody = 65534;
  ::mkdir((temp / "work/theirs").c_str(), 0755);
  // A folder inside work owned by kNobody; it is the target of the theirs/ cases.
  ASSERT_EQ(::chown((temp / "work/theirs").c_str(), kNobody, kNobody), 0);
  struct Case {
    const char* title;
    std::string name;  // below work/ and dest/
    uid_t stored_owner;
    std::optional<uid_t> former_owner;  // of a file at the former path
    TRestoreOutcome outcome;
  };
  for (const Case& c : {
           Case{"over another user's file", "a", kRoot, kNobody, TRestoreOutcome::Failed},
           Case{"into another user's folder", "theirs/b", kRoot, {}, TRestoreOutcome::Failed},
           Case{"over the owner's own file", "c", kNobody, kNobody, TRestoreOutcome::Restored},
           Case{"into the owner's own folder", "theirs/d", kNobody, {}, TRestoreOutcome::Restored},
       }) {
    SCOPED_TRACE(c.title);
    ::mkdir((temp / "dest/theirs").c_str(), 0755);
    const std::string stored = temp.WriteFile("dest/" + c.name, "stored");
    // The stored copy's owner decides where it may go back: for root, a kRoot copy may neither
    // replace a kNobody file nor enter kNobody's folder, while a kNobody copy may do both.
    ASSERT_EQ(::chown(stored.c_str(), c.stored_owner, c.stored_owner), 0);
    const std::string former = temp / ("work/" + c.name);
    if (c.former_owner) {
      temp.WriteFile("work/" + c.name, "their own");
      ASSERT_EQ(::chown(former.c_str(), *c.former_owner, *c.former_owner), 0);
    }
    TLogTable table = MarkedTable({RowOf("Moved", former, stored)});
    // Always answers Yes, so only the ownership rule can stop the overwrite.
    options.AskOverwrite = [](const std::string&) { return TOverwriteAnswer::Yes; };

    EXPECT_EQ(RestoreRow(table, 0, options), c.outcome);

    if (c.outcome == TRestoreOutcome::Failed) {
      // On failure the former path is as it was before: present only if a file was there, and with
      // its content unchanged.
      EXPECT_EQ(Exists(former), c.former_owner.has_value());
      if (c.former_owner) {
        EXPECT_EQ(temp.ReadFile("work/" + c.name), "their own");
      }
    } else {
      EXPECT_EQ(temp.ReadFile("work/" + c.name), "stored");
    }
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
  // Neither row is marked; a Report row and a Deleted row both come back NotRestorable and add no
  // result lines.
  table.Rows = {RowOf("Report", temp.WriteFile("work/r", "r")), RowOf("Deleted", temp / "work/d")};
  for (std::size_t i = 0; i < table.Rows.size(); ++i)
    EXPECT_EQ(RestoreRow(table, i, options), TRestoreOutcome::NotRestorable);
  EXPECT_TRUE(options.Batch.ResultLines.empty());
}

}  // namespace
}  // namespace bramble::testing
