// bramblectl running jobs and working with what their logs hold: the records of a run, the logs
// read back with their filters, restores, report actions, statistics and old logs.

#include <sys/stat.h>

#include <algorithm>
#include <chrono>
#include <ctime>
#include <set>

#include "cli/cli_fixture.h"
#include "core/jobs/comma_text.h"
#include "core/logs/log_file_names.h"
#include "core/text/codec.h"
#include "platform/fs/file_result.h"
#include "platform/service/folder_run_lock.h"
#include "support/file_checks.h"

namespace bramble::testing {
namespace {

constexpr std::time_t kDay = 24 * 60 * 60;

// Splits on every TAB and keeps empty fields. "a\t\tb" gives {"a", "", "b"}, a trailing TAB gives
// a final empty field, and a line with no TAB is one field.
std::vector<std::string> Fields(const std::string& line) {
  std::vector<std::string> fields;
  std::size_t start = 0;
  for (;;) {
    const std::size_t tab = line.find('\t', start);
    fields.push_back(line.substr(start, tab - start));
    if (tab == std::string::npos) return fields;
    start = tab + 1;
  }
}

// The lines whose action (third field) is `action`, each as its fields.
std::vector<std::vector<std::string>> Records(const std::string& out, std::string_view action,
                                              std::size_t action_field = 2) {
  std::vector<std::vector<std::string>> records;
  for (const std::string& line : SplitLines(out)) {
    auto fields = Fields(line);
    if (fields.size() > action_field && fields[action_field] == action) records.push_back(fields);
  }
  return records;
}

// "DD.MM.YYYY" of the day `days_back` days before today, as the job log writes dates.
std::string LogDate(int days_back) {
  // Steps back in whole 24-hour spans from now, then formats the local day. LogDate(0) is today's
  // date.
  const LocalDateTime day = ToLocal(std::chrono::system_clock::now() -
                                    std::chrono::hours(24) * days_back);
  char text[16];
  std::snprintf(text, sizeof text, "%02d.%02d.%04d", day.day, day.month, day.year);
  return text;
}

class CliLogsTest : public CliFixture {
 protected:
  // Only the work folder is made here, not "dest". The move tests read the moved files from "dest"
  // afterwards.
  CliLogsTest() : work(dir / "work"), dest(dir / "dest") {
    dir.WriteFile("settings.conf", "KeepData=" + job_list + "\nLogPath=" + (dir / "logs/") +
                                       "\nStatisticPath=" + (dir / "stats/") +
                                       "\nLoggingMode=0\nMaxLogSize=0\n");
    ::chmod(settings_path.c_str(), 0600);
    ::mkdir(work.c_str(), 0755);
  }

  // A file of the work folder, last written 60 days ago.
  std::string Old(const std::string& relative, const std::string& content) const {
    const std::string path = dir.WriteFile("work/" + relative, content);
    // Sixty days back is past the 30 days the job keeps files, so every file made this way counts
    // as old.
    const std::time_t then = std::time(nullptr) - 60 * kDay;
    BackDate(path, then, then);
    return path;
  }

  // One job on the work folder keeping files 30 days by their last write.
  void WriteJob(TKeepFileAction action, const std::string& include = "*.*") const {
    auto job = Job(work);
    job->SetDoIt(action);
    job->SetDestination(dest);
    job->SetKeepDate(30);
    job->SetFileDate(TFileTimeType::ftLastWriteTime);
    job->SetIncludeSubFolders(true);
    // `include` is comma text, so "*.log,*.txt" becomes two masks.
    job->SetIncludeFileList(FromCommaText(include));
    WriteJobs({job.get()});
  }

  // The job log of the work folder, written by hand.
  void WriteLog(const std::vector<std::string>& lines) const {
    std::string bytes("\xFF\xFE", 2);
    for (const std::string& line : lines) bytes += text::Utf8ToUtf16Le(line + "\r\n");
    const std::string name = FolderToFileName(work) + std::string(kLogFileExtension);
    dir.WriteFile("logs/" + name, bytes);
  }

  const std::string work;
  const std::string dest;
};

TEST_F(CliLogsTest, AReportRunPrintsExactlyItsRecordsAndChangesNothing) {
  Old("a.log", "alpha");
  Old("sub/b.txt", "bravo!");
  // A TAB inside a file name would split a log line, so the record must carry it escaped.
  Old("sub/tab\tname.log", "tab");
  Old("caf\xe9.log", "latin-1 name");
  // x.dat is old but matches no mask. new.log matches but is recent. Neither may be reported.
  Old("x.dat", "not included");
  dir.WriteFile("work/new.log", "recent");
  WriteJob(TKeepFileAction::afMove, "*.log,*.txt");
  const auto before = ListNames(work);

  const CliResult run = Run({"run", "1", "--report"});
  ASSERT_EQ(run.exit_code, 0) << run.err;

  const Lines lines = SplitLines(run.out);
  ASSERT_GE(lines.size(), 3u) << run.out;
  // The first line's date and time are whatever the clock gave, so they are taken from the line
  // itself. The rest must be the start record with two empty trailing fields.
  EXPECT_EQ(Fields(lines.front()),
            (std::vector<std::string>{Fields(lines.front())[0], Fields(lines.front())[1],
                                      "Thread Started.", work, "(Kept Folder)", "", ""}));
  EXPECT_EQ(Fields(lines.back())[2], "Thread Finished.");
  std::set<std::pair<std::string, std::string>> reported;
  for (const auto& fields : Records(run.out, "Report")) {
    ASSERT_EQ(fields.size(), 7u);
    EXPECT_TRUE(fields[4].ends_with(" - old")) << fields[4];
    // Each report is kept as its path and its size field. The sizes are the byte counts of the
    // contents written above, e.g. "alpha" is 5.
    reported.emplace(fields[3], fields[5]);
  }
  const std::set<std::pair<std::string, std::string>> expected{
      {work + "/a.log", "5"},
      {work + "/sub/b.txt", "6"},
      {work + "/sub/tab\\tname.log", "3"},  // one line per record, the TAB escaped
      {work + "/caf\xe9.log", "12"},        // the name's own bytes
  };
  EXPECT_EQ(reported, expected);
  const auto totals = Records(run.out, "Report Total");
  ASSERT_EQ(totals.size(), 1u);
  EXPECT_NE(totals[0][3].find("Found 4 old files"), std::string::npos) << totals[0][3];
  // Seven lines: the start, four reports, one total and the finish.
  EXPECT_EQ(lines.size(), 7u) << run.out;

  EXPECT_EQ(ListNames(work), before);
  EXPECT_EQ(dir.ReadFile("work/a.log"), "alpha");
  // The records went to the job's log as well.
  const CliResult logs = Run({"logs", "--action", "Report"});
  // The report run also wrote its records to the job log, where "logs" finds all four.
  EXPECT_EQ(Records(logs.out, "Report", 3).size(), 4u) << logs.out;
}

TEST_F(CliLogsTest, AMovedTreeComesBackByteForByteAndTheStoredCopiesGo) {
  const std::vector<std::pair<std::string, std::string>> files{
      {"a.txt", "plain"},
      {"deep/er/b.bin", std::string("\0\x01\xff\xfe binary", 12)},
      {"caf\xe9/\xff\xfe.txt", "names that are not UTF-8"},
      {"big.log", std::string(3 << 20, 'b')},
  };
  for (const auto& [name, content] : files) Old(name, content);
  WriteJob(TKeepFileAction::afMove);

  const CliResult run = Run({"run", "1"});
  ASSERT_EQ(run.exit_code, 0) << run.err;
  EXPECT_EQ(Records(run.out, "Moved").size(), files.size()) << run.out;
  for (const auto& [name, content] : files) {
    EXPECT_FALSE(Exists(work + "/" + name)) << name;
    EXPECT_TRUE(dir.ReadFile("dest/" + name) == content) << name;
  }
  // The statistics of the move: today's row of this month counts the 3 MiB moved.
  const LocalDateTime today = ToLocal(std::chrono::system_clock::now());
  const CliResult stats = Run({"stats", "1", "--month", std::to_string(today.month)});
  ASSERT_EQ(stats.exit_code, 0) << stats.err;
  const Lines rows = SplitLines(stats.out);
  // The stats output is a title row, a column row, then one row per day of the month, so day N is
  // at index 1 + N.
  ASSERT_GT(rows.size(), static_cast<std::size_t>(today.day) + 1) << stats.out;
  EXPECT_TRUE(rows[0].starts_with("Daily statistics ( ")) << rows[0];
  EXPECT_EQ(Fields(rows[1])[0], "Day");
  const auto today_row = Fields(rows[1 + today.day]);
  ASSERT_GE(today_row.size(), 2u);
  EXPECT_EQ(today_row[0], std::to_string(today.day));
  EXPECT_GE(std::stod(today_row[1]), 3.0) << rows[1 + today.day];

  // JSON stays valid UTF-8: a byte that is not UTF-8 comes as \udc80 + byte.
  const CliResult json = Run({"logs", "--json", "--action", "Moved"});
  EXPECT_NE(json.out.find("\"File\": \"" + work + "/caf\\udce9/\\udcff\\udcfe.txt\""),
            std::string::npos)
      << json.out;

  // --delete-source makes restore remove the stored copies in "dest" once the originals are back.
  const CliResult restore = Run({"restore", "--yes", "--delete-source"});
  ASSERT_EQ(restore.exit_code, 0) << restore.err << restore.out;
  for (const auto& [name, content] : files) {
    EXPECT_TRUE(dir.ReadFile("work/" + name) == content) << name;
    EXPECT_FALSE(Exists(dest + "/" + name)) << name;
    EXPECT_TRUE(HasLine(restore.out, "Restored - OK\t" + work + "/" + name + "\t")) << name;
  }
}

TEST_F(CliLogsTest, RestoreAsksBeforeItOverwrites) {
  Old("a.txt", "the old file");
  Old("b.txt", "another old file");
  WriteJob(TKeepFileAction::afCopy);
  // A copy run leaves the originals in place, so rewriting them afterwards makes every restore an
  // overwrite that asks first.
  ASSERT_EQ(Run({"run", "1"}).exit_code, 0);
  dir.WriteFile("work/a.txt", "changed since");
  dir.WriteFile("work/b.txt", "changed too");

  // The files are asked for in the order the run met them: the table counts what came back.
  struct Case {
    std::string answers;
    int exit_code;
    int restored;
  };
  for (const Case& c : std::vector<Case>{
           {"n\nn\n", 0, 0},
           {"x\ny\nn\n", 0, 1},  // asked again after "x"
           {"", 1, 0},             // no answer: abort
           {"a\n", 1, 0},
           {"l\n", 0, 2},         // all: asked once
       }) {
    SCOPED_TRACE(c.answers);
    // Both files are rewritten each round, because an earlier case may have restored them.
    dir.WriteFile("work/a.txt", "changed since");
    dir.WriteFile("work/b.txt", "changed too");
    const CliResult restore = Run({"restore"}, c.answers);
    EXPECT_EQ(restore.exit_code, c.exit_code) << restore.err;
    // Each comparison is 0 or 1, so the sum counts the files that hold their old content again.
    EXPECT_EQ((dir.ReadFile("work/a.txt") == "the old file") +
                  (dir.ReadFile("work/b.txt") == "another old file"),
              c.restored);
    EXPECT_EQ(SplitLines(restore.out).size(), static_cast<std::size_t>(c.restored));
  }
  // --file picks the files by name.
  dir.WriteFile("work/a.txt", "changed since");
  dir.WriteFile("work/b.txt", "changed too");
  // --file selects files by a name mask; "b.*" picks only b.txt, and --yes answers every prompt.
  const CliResult one = Run({"restore", "--yes", "--file", "b.*"});
  EXPECT_EQ(one.exit_code, 0) << one.err;
  EXPECT_EQ(one.out, "Restored - OK\t" + work + "/b.txt\t\n");
  EXPECT_EQ(dir.ReadFile("work/a.txt"), "changed since");
}

TEST_F(CliLogsTest, LogsFilterByPeriodActionAndJob) {
  WriteJob(TKeepFileAction::afMove);
  const std::string time = "\t10:15:30.250\t";
  // Dates today, yesterday twice, three days back and forty days back, plus a line whose date
  // cannot be read. That last line shows up only as a "Warning" row.
  WriteLog({
      LogDate(0) + time + "Thread Started.\t" + work + "\t(Kept Folder)\t\t",
      LogDate(0) + time + "Moved\t" + work + "/today.txt\tto file " + dest + "/today.txt\t5\t",
      LogDate(1) + time + "Moved & Zip\t" + work + "/yesterday\tto file " + dest + "/y.zip\t9\t7",
      LogDate(1) + time + "Error\t" + work + "/x\tCannot Move file\t\t",
      LogDate(3) + time + "Copy\t" + work + "/three.txt\tto file " + dest + "/three.txt\t3\t",
      LogDate(40) + time + "Move Total\t" + work + " :: Move 1 old files\t(Kept Folder)\t\t",
      "xx" + time + "Moved\tdamaged line\t\t\t",
  });
  struct Case {
    std::vector<std::string> filter;
    std::vector<std::string> actions;
  };
  const std::vector<std::string> all{"Thread Started.", "Moved", "Moved & Zip", "Error", "Copy",
                                     "Move Total"};
  // --period takes a name or a day count, and an action name matches a group of actions. "Moved"
  // takes in "Moved & Zip" and "Move Total", and "Totals" finds nothing in the last week because
  // the only total is forty days old.
  for (const Case& c : std::vector<Case>{
           {{}, all},
           {{"--period", "Last Day"}, {"Thread Started.", "Moved"}},
           {{"--period", "last-2-days"}, {"Thread Started.", "Moved", "Moved & Zip", "Error"}},
           {{"--period", "7"}, {"Thread Started.", "Moved", "Moved & Zip", "Error", "Copy"}},
           {{"--action", "Moved"}, {"Moved", "Moved & Zip", "Move Total"}},
           {{"--action", "copyed"}, {"Copy"}},
           {{"--action", "Start / Stop"}, {"Thread Started."}},
           {{"--action", "Totals", "--period", "Last Week"}, {}},
           {{"--job", "1", "--action", "7"}, {"Error"}},
       }) {
    SCOPED_TRACE(c.filter.empty() ? "no filter" : c.filter[0] + " " + c.filter[1]);
    std::vector<std::string> args{"logs"};
    args.insert(args.end(), c.filter.begin(), c.filter.end());
    const CliResult logs = Run(args);
    ASSERT_EQ(logs.exit_code, 0) << logs.err;
    std::vector<std::string> actions;
    for (const std::string& line : SplitLines(logs.out)) {
      const auto fields = Fields(line);
      // Every row of the "logs" output has eight fields. Warning rows for unreadable lines are
      // left out of the comparison.
      ASSERT_EQ(fields.size(), 8u) << line;
      if (fields[3] != "Warning") actions.push_back(fields[3]);
    }
    EXPECT_EQ(actions, c.actions) << logs.out;
  }
  // The damaged line gives its warning row when the filters let it be read.
  const CliResult logs = Run({"logs", "--json"});
  EXPECT_NE(logs.out.find("\"Action\": \"Warning\""), std::string::npos) << logs.out;
  EXPECT_NE(logs.out.find("\"File\": \"" + work + "/yesterday\""), std::string::npos);
}

TEST_F(CliLogsTest, ReportActionsActOnTheReportedFiles) {
  Old("keep/a.log", "a");
  Old("keep/b.log", "b");
  Old("c.txt", "c");
  WriteJob(TKeepFileAction::afReport);
  ASSERT_EQ(Run({"run", "1"}).exit_code, 0);

  // Answering "n" to the delete prompt exits 1 and keeps the file. Answering "y" deletes it and
  // prints one OK line.
  const CliResult refused = Run({"report-action", "delete", "--file", "c.txt"}, "n\n");
  EXPECT_EQ(refused.exit_code, 1);
  EXPECT_TRUE(Exists(work + "/c.txt"));
  const CliResult deleted = Run({"report-action", "delete", "--file", "c.txt"}, "y\n");
  EXPECT_EQ(deleted.exit_code, 0) << deleted.err;
  EXPECT_EQ(deleted.out, "Delete - OK\t" + work + "/c.txt\t\n");
  EXPECT_FALSE(Exists(work + "/c.txt"));

  const std::string moved_to = dir / "moved";
  // --keep-structure keeps each file's path below the work folder, so keep/a.log lands in
  // moved/keep/a.log.
  const CliResult moved = Run(
      {"report-action", "move", "--to", moved_to, "--keep-structure", "--file", "*.log", "--yes"});
  EXPECT_EQ(moved.exit_code, 0) << moved.err;
  EXPECT_TRUE(HasLine(moved.out, "Move - OK\t" + moved_to + "/keep/a.log\t")) << moved.out;
  EXPECT_EQ(dir.ReadFile("moved/keep/b.log"), "b");
  EXPECT_FALSE(Exists(work + "/keep/a.log"));

  // A reported file that is gone by now is not acted on again.
  const CliResult again = Run({"report-action", "archive", "--yes"});
  EXPECT_EQ(again.exit_code, 0);
  EXPECT_EQ(again.out, "");
}

TEST_F(CliLogsTest, ARunWithAFailureExitsOne) {
  Old("a.txt", "a");
  dir.WriteFile("not-a-folder", "x");
  auto job = Job(work);
  job->SetDoIt(TKeepFileAction::afMove);
  // The destination lies below a regular file, so it cannot be made. The move fails with one Error
  // record and the source file stays.
  job->SetDestination(dir / "not-a-folder/dest");
  job->SetKeepDate(30);
  job->SetFileDate(TFileTimeType::ftLastWriteTime);
  WriteJobs({job.get()});
  const CliResult run = Run({"run", "1"});
  EXPECT_EQ(run.exit_code, 1) << run.out;
  EXPECT_EQ(Records(run.out, "Error").size(), 1u) << run.out;
  EXPECT_EQ(dir.ReadFile("work/a.txt"), "a");
}

// Another process running a job on the same folder (under any spelling of it) holds the folder's
// run lock: the run does nothing and says why, and once the lock is free it runs.
TEST_F(CliLogsTest, ARunWhileAnotherProcessRunsTheFolderDoesNothingAndExitsFour) {
  Old("a.txt", "a");
  WriteJob(TKeepFileAction::afMove);
  // The lock is taken under three spellings of the same folder, and each one must block the run.
  for (const std::string& spelling : {work, work + "/", work + "/."}) {
    SCOPED_TRACE(spelling);
    int error = 0;
    // The lock is held for as long as `held` exists, which ends with each pass of the loop. That
    // frees the lock for the next spelling and for the final run.
    auto held = FolderRunLock::Take(spelling, error);
    ASSERT_TRUE(held) << SystemErrorText(error);
    const CliResult refused = Run({"run", "1"});
    EXPECT_EQ(refused.exit_code, 4) << refused.out << refused.err;
    EXPECT_NE(refused.err.find("is being run by another process"), std::string::npos)
        << refused.err;
    EXPECT_EQ(refused.out, "");
    EXPECT_EQ(dir.ReadFile("work/a.txt"), "a");
    EXPECT_FALSE(Exists(dest + "/a.txt"));
  }
  // With no lock held, the same run moves the file.
  const CliResult run = Run({"run", "1"});
  EXPECT_EQ(run.exit_code, 0) << run.err;
  EXPECT_EQ(dir.ReadFile("dest/a.txt"), "a");
}

TEST_F(CliLogsTest, OldLogsAreConverted) {
  // A log in the earlier plain-text form, with times that have no milliseconds.
  dir.WriteFile("logs/_old_job.log", LogDate(0) + "\t10:00:00\tMoved\t/old/a\t\t1\t\r\n");
  const CliResult convert = Run({"convert-logs"});
  EXPECT_EQ(convert.exit_code, 0) << convert.err;
  // Conversion reports its three counts. The old file is replaced by one with the ".v214.log"
  // ending.
  EXPECT_EQ(convert.out, "converted: 1\nkept: 0\nfailed: 0\n");
  EXPECT_TRUE(Exists(dir / "logs/_old_job.v214.log"));
  EXPECT_FALSE(Exists(dir / "logs/_old_job.log"));
}

TEST_F(CliLogsTest, BadArgumentsAreRefusedWithExitTwo) {
  WriteJob(TKeepFileAction::afReport);
  // Each invocation is refused with exit 2 and a single line on stderr. Cases include a job number
  // past the one job written, an unknown option or period, an out-of-range month and a non-numeric
  // year.
  for (const std::vector<std::string>& args : std::vector<std::vector<std::string>>{
           {"run", "2"},
           {"run", "1", "--fast"},
           {"logs", "--period", "Last Century"},
           {"logs", "--action", "12"},
           {"logs", "--job", "0"},
           {"restore", "extra"},
           {"report-action", "shred"},
           {"report-action", "copy"},
           {"report-action", "delete", "--to", "/tmp"},
           {"stats", "1", "--month", "13"},
           {"stats", "1", "--year", "twenty"},
       }) {
    const CliResult result = Run(args);
    EXPECT_EQ(result.exit_code, 2) << args[0] << " " << args[1] << "\n" << result.out;
    EXPECT_EQ(SplitLines(result.err).size(), 1u) << result.err;
  }
}

}  // namespace
}  // namespace bramble::testing
