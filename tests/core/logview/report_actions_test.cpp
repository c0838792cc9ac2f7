/*
 * Checks what the report window does with marked Report rows. RunReportAction deletes, trashes,
 * copies, moves or archives files of the work folder and returns result lines. WorkFoldersOfFile
 * offers the work folders a file lies under, and ResultRows turns result lines into window rows.
 * The ReportActions fixture fixes the clock, points XDG_DATA_HOME into the temporary folder and
 * creates the work, dest and outside folders; each test sets options and runs one batch per case.
 */
#include "core/logview/report_actions.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>

#include "core/logview/log_rows.h"
#include "core/logview/move_copy_folders.h"
#include "core/logview/result_rows.h"
#include "platform/time/clock.h"
#include "support/file_checks.h"
#include "support/scoped_variable.h"
#include "support/temp_dir.h"

namespace bramble::testing {
namespace {

const std::string kOdd = "-x y\xff";  // a leading dash, a blank and a byte that is not UTF-8

class ReportActions : public ::testing::Test {
 protected:
  // The trash follows XDG_DATA_HOME, so the RecycleBin case finds its files below
  // temp/data/Trash/files.
  ReportActions() : data_home_("XDG_DATA_HOME", temp / "data") {
    SetLocal(clock_, {2025, 3, 4, 5, 6, 7, 0, 2});
    SetClock(&clock_);
    for (const char* folder : {"work", "dest", "outside"}) ::mkdir((temp / folder).c_str(), 0755);
    options.Folders = {temp / "work"};
    options.WorkFolder = temp / "work";
    options.Destination = temp / "dest";
  }
  ~ReportActions() override { SetClock(nullptr); }

  // Report rows of three files of the work folder, then a marked one outside it and an unmarked
  // one, as a report run (or a crafted log) would give them.
  TLogTable ReportTable() {
    // Rows 0 to 2 lie in the work folder and row 3 lies outside it, all marked; row 4 is added
    // unmarked, so MarkedReport starts at 4.
    TLogTable table = MarkedTable({RowOf("Report", temp.WriteFile("work/a.txt", Data("a.txt"))),
                                   RowOf("Report", temp.WriteFile("work/sub/b.txt", Data("b.txt"))),
                                   RowOf("Report", temp.WriteFile("work/" + kOdd, Data(kOdd))),
                                   RowOf("Report", temp.WriteFile("outside/secret", "secret"))});
    table.Rows.push_back(RowOf("Report", temp.WriteFile("work/unmarked", "unmarked")));
    return table;
  }
  // Each content begins with its file's own name, so a target's content shows which source it came
  // from.
  static std::string Data(const std::string& name) { return name + std::string(10000, 'd'); }

  TempDir temp;
  ScopedVariable data_home_;
  ManualClock clock_;
  TReportOptions options;
};

TEST_F(ReportActions, EachActionOnTheMarkedFilesOfTheWorkFolderOnly) {
  using R = TReportAction;
  struct Case {
    R action;
    bool keep_structure;
    std::vector<std::string> targets;  // where each file's data is afterwards, "" for nowhere
    bool sources_stay;
  };
  for (const Case& c : {
           Case{R::Delete, true, {"", "", ""}, false},
           Case{R::RecycleBin,
                true,
                {"data/Trash/files/a.txt", "data/Trash/files/b.txt", "data/Trash/files/" + kOdd},
                false},
           Case{R::Copy, true, {"dest/a.txt", "dest/sub/b.txt", "dest/" + kOdd}, true},
           Case{R::Copy, false, {"dest/a.txt", "dest/b.txt", "dest/" + kOdd}, true},
           Case{R::Move, true, {"dest/a.txt", "dest/sub/b.txt", "dest/" + kOdd}, false},
           Case{R::Archive,
                true,
                {"work/a.txt.zip", "work/sub/b.txt.zip", "work/" + kOdd + ".zip"},
                false},
       }) {
    SCOPED_TRACE(std::string(ReportActionWord(c.action)) + (c.keep_structure ? "" : " flat"));
    TLogTable table = ReportTable();
    options.Action = c.action;
    options.KeepStructure = c.keep_structure;

    const std::vector<std::string> lines = RunReportAction(table, options);

    // Three "+" lines for the work files, a "-" line for the outside file and one more line after
    // it, which ResultRows below reads as that row's error text.
    ASSERT_EQ(lines.size(), 5u);
    for (std::size_t i = 0; i < 3; ++i) {
      const std::string& source = table.Rows[i][lcFile];
      const bool transfer = c.action == R::Copy || c.action == R::Move;
      // Copy and Move name the target in their line; the other actions name the source.
      EXPECT_EQ(lines[i], "+" + (transfer ? temp / c.targets[i] : source));
      EXPECT_EQ(Exists(source), c.sources_stay) << source;
      // A source that no longer exists turns its mark to gone.
      EXPECT_EQ(table.Rows[i][lcMark], c.sources_stay ? kMarkMarked : kMarkGone);
      if (c.targets[i].empty()) continue;
      if (c.action == R::Archive) {
        EXPECT_TRUE(Exists(temp / c.targets[i])) << c.targets[i];
      } else {
        EXPECT_EQ(Content(temp / c.targets[i]),
                  Data(c.targets[i].substr(c.targets[i].rfind('/') + 1)));
      }
    }
    EXPECT_EQ(lines[3], "-" + (temp / "outside/secret"));
    EXPECT_EQ(temp.ReadFile("outside/secret"), "secret");
    EXPECT_EQ(temp.ReadFile("work/unmarked"), "unmarked");
    // The outside row stays marked; when sources stay, the three work rows stay marked too, so 1 +
    // 3 = 4, and otherwise only 1 is left.
    EXPECT_EQ(table.MarkedReport, c.sources_stay ? 4 : 1);
    // Each case starts again from fresh work files and an empty dest and trash.
    for (const char* folder : {"work", "dest", "data"}) std::filesystem::remove_all(temp / folder);
    for (const char* folder : {"work", "dest"}) ::mkdir((temp / folder).c_str(), 0755);
  }
}

TEST_F(ReportActions, ACopyAsksBeforeOverwritingAndNeverWritesThroughAPlantedLink) {
  using A = TOverwriteAnswer;
  struct Case {
    std::vector<A> answers;
    const char* a_after;  // the existing targets afterwards
    const char* c_after;
  };
  // Files go in the order a, sub/b, c, and only dest/a and dest/c exist. With {No, Yes}, a is kept
  // and c is overwritten; {All} asks once and overwrites both; {Abort} asks once, writes nothing
  // and never tries sub/b. If more questions come than listed, answers.at throws.
  for (const Case& c : {
           Case{{A::No, A::Yes}, "old", "new"},
           Case{{A::All}, "new", "new"},
           Case{{A::Abort}, "old", "old"},
       }) {
    temp.WriteFile("dest/a", "old");
    temp.WriteFile("dest/c", "old");
    // dest/sub leads outside: the file below it must not land there.
    ASSERT_EQ(::symlink((temp / "outside").c_str(), (temp / "dest/sub").c_str()), 0);
    TLogTable table = MarkedTable({RowOf("Report", temp.WriteFile("work/a", "new")),
                                   RowOf("Report", temp.WriteFile("work/sub/b", "new")),
                                   RowOf("Report", temp.WriteFile("work/c", "new"))});
    options.Action = TReportAction::Copy;
    std::size_t asked = 0;
    options.AskOverwrite = [&](const std::string&) { return c.answers.at(asked++); };

    const std::vector<std::string> lines = RunReportAction(table, options);

    EXPECT_EQ(asked, c.answers.size());
    EXPECT_EQ(temp.ReadFile("dest/a"), c.a_after);
    EXPECT_EQ(temp.ReadFile("dest/c"), c.c_after);
    // Nothing may appear in outside by way of the dest/sub link.
    EXPECT_EQ(ListNames(temp / "outside"), std::vector<std::string>{});
    if (c.answers.front() != A::Abort) {
      // The file below the link fails with a "-" line instead of being written; after Abort the
      // batch ends before reaching it.
      EXPECT_NE(std::find(lines.begin(), lines.end(), "-" + (temp / "dest/sub/b")), lines.end());
    }
    // remove_all deletes the link itself, not the outside folder it points to, so each case plants
    // the link again.
    std::filesystem::remove_all(temp / "dest");
    ::mkdir((temp / "dest").c_str(), 0755);
  }
}

TEST(MoveCopyFolders, OffersTheLeadingPartsOfThePathThatAreWorkFoldersSpeltAsInThePath) {
  struct Case {
    std::string file;
    std::vector<std::string> work_folders;
    std::vector<std::string> offered;
  };
  for (const Case& c : std::vector<Case>{
           {"/data/Work/sub/a.txt", {"/data/work/", "/data/Work/sub", "/other"},
            {"/data/Work", "/data/Work/sub"}},
           {"/data/work/a.txt", {"/data/work", "/data/work/"}, {"/data/work"}},
           // A folder whose name only begins like the file's folder is none of its leading parts.
           {"/data/workshop/a.txt", {"/data/work"}, {}},
           // The file itself is no folder.
           {"/data/work", {"/data/work"}, {}},
           {"/a.txt", {"/"}, {"/"}},
           {"/data/\xe4/a", {"/DATA/\xe4"}, {"/data/\xe4"}},
           {"", {"/data"}, {}},
       }) {
    // Matching ignores letter case and a trailing slash and works on whole path components only;
    // each result is spelt as in the file path and appears once, so "/data/work" and "/data/work/"
    // give one entry.
    EXPECT_EQ(WorkFoldersOfFile(c.file, c.work_folders), c.offered) << c.file;
  }
  // Both folders must be given and must not be blank.
  EXPECT_TRUE(MoveCopyFoldersGiven("/w", "/d"));
  EXPECT_FALSE(MoveCopyFoldersGiven("", "/d"));
  EXPECT_FALSE(MoveCopyFoldersGiven("/w", "  "));
}

TEST(ResultRows, SuccessAndErrorLinesBecomeTheWindowsRows) {
  const std::vector<std::string> lines = {"+/w/a",  "-/w/b", "No such file or directory",
                                          "-/w/-c", "+x",    "-/w/d"};
  // A "-" line takes the next line as its error text whatever that line starts with, so "+x"
  // becomes an error and not a success; a "-" line at the very end gets an empty error. Only the
  // first character is stripped, so "-/w/-c" names /w/-c.
  const std::vector<TResultRow> rows = ResultRows(lines, "Restored");
  struct Row {
    std::string result, file, error;
  };
  const std::vector<Row> expected = {{"Restored - OK", "/w/a", ""},
                                     {"Error", "/w/b", "No such file or directory"},
                                     {"Error", "/w/-c", "+x"},
                                     {"Error", "/w/d", ""}};
  ASSERT_EQ(rows.size(), expected.size());
  for (std::size_t i = 0; i < rows.size(); ++i) {
    EXPECT_EQ(rows[i].Result, expected[i].result);
    EXPECT_EQ(rows[i].File, expected[i].file);
    EXPECT_EQ(rows[i].Error, expected[i].error);
  }
}

}  // namespace
}  // namespace bramble::testing
