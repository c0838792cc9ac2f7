// bramblectl on job lists written by the core: reading, changing, and refusing to change.

#include <fcntl.h>
#include <sys/stat.h>

#include <ctime>
#include <filesystem>

#include <optional>
#include <sstream>

#include "cli/cli_fixture.h"
#include "core/jobs/comma_text.h"
#include "core/program/program_names.h"
#include "core/time/date_time.h"
#include "platform/service/service_running_mark.h"

namespace bramble::testing {
namespace {

// Each test gets a fresh CliFixture, so its settings file, job list and runtime folder are its
// own.
class CliJobsTest : public CliFixture {};

TEST_F(CliJobsTest, ListAndShowReadOldAndNewVersions) {
  auto first = Job(dir / "first");
  first->SetEnabled(true);
  first->SetKeepDate(14);
  auto second = Job(dir / "second");
  second->SetDoIt(TKeepFileAction::afDelete);
  second->SetKeepDate(-90);
  second->SetFileDate(TFileTimeType::ftLastWriteTime);
  second->SetIncludeFileList({"*.log", "a b.txt"});
  // The oldest versions with a header, one in the middle and the newest.
  for (const std::int32_t version : {1, 5, 8, kNewestJobListVersion}) {
    // Tags every failure in this pass with the version just written, since the same checks run for
    // each version.
    SCOPED_TRACE(version);
    WriteJobs({first.get(), second.get()}, version);
    const CliResult list = Run({"list"});
    ASSERT_EQ(list.exit_code, 0) << list.err;
    const Lines lines = SplitLines(list.out);
    ASSERT_EQ(lines.size(), 2u) << list.out;
    // A listed line holds the number, state, action, kept age and folder, then more fields, so
    // only its start is compared; enabled job 1, keeping 14 days, shows as "idle" and "2 weeks".
    EXPECT_TRUE(lines[0].starts_with("1\tidle\tafCopy\t2 weeks\t" + dir / "first" + "\t"))
        << lines[0];
    // A negative KeepDate counts minutes, so -90 is listed as "90 minutes"; the disabled job shows
    // "disabled" as its state.
    EXPECT_TRUE(lines[1].starts_with("2\tdisabled\tafDelete\t90 minutes\t" + dir / "second" + "\t"))
        << lines[1];

    // Only the newest layout stores the include list; the older ones read back its default.
    const bool include_stored = version == kNewestJobListVersion;
    // The text form puts quotes around a pattern that holds a space, while the JSON form lists
    // each pattern as a string of its own.
    const std::string include_text = include_stored ? "*.log,\"a b.txt\"" : "*.*";
    const std::string include_json = include_stored ? "[\"*.log\", \"a b.txt\"]" : "[\"*.*\"]";
    const CliResult show = Run({"show", "2"});
    ASSERT_EQ(show.exit_code, 0) << show.err;
    for (const std::string& line :
         {"StartFolder = " + dir / "second", std::string("DoIt = afDelete"),
          std::string("KeepDate = -90"), std::string("FileDate = ftLastWriteTime"),
          std::string("Enabled = false"), "IncludeFileList = " + include_text,
          std::string("Scheduler.Mode = 2")}) {
      EXPECT_TRUE(HasLine(show.out, line)) << line << "\n" << show.out;
    }
    const CliResult json = Run({"show", "2", "--json"});
    ASSERT_EQ(json.exit_code, 0) << json.err;
    EXPECT_NE(json.out.find("\"IncludeFileList\": " + include_json), std::string::npos) << json.out;
    EXPECT_NE(json.out.find("\"KeepDate\": -90,"), std::string::npos);
    EXPECT_NE(json.out.find("\"Enabled\": false,"), std::string::npos);
  }
}

// A job saved while it ran is shown as running, but this program never runs it: the service
// would, on its next start.
TEST_F(CliJobsTest, AJobSavedWhileRunningIsShownButNotStarted) {
  const std::string old_file = dir.WriteFile("work/old.txt", "old");
  // Thirty days back, so the one-day copy job would copy old.txt if it ever ran.
  const time_t long_ago = ::time(nullptr) - 30 * 24 * 3600;
  const struct timespec stamps[2] = {{long_ago, 0}, {long_ago, 0}};
  ::utimensat(AT_FDCWD, old_file.c_str(), stamps, 0);
  ::mkdir((dir / "dest").c_str(), 0755);
  auto job = Job(dir / "work");
  job->SetDestination(dir / "dest");
  job->SetFileDate(TFileTimeType::ftLastWriteTime);
  job->SetEnabled(true);
  WriteJobs({job.get()});
  // The running flag is the record's second byte, after the header, its version and the count.
  std::string bytes = JobListBytes();
  // sizeof(kJobListHeader) - 1 is the header without the array's closing zero; 4 bytes of version
  // and 4 bytes of job count follow it, and the +1 steps past the record's first byte.
  const std::size_t running_flag = sizeof(kJobListHeader) - 1 + 4 + 4 + 1;
  bytes[running_flag] = 1;
  dir.WriteFile("KeepFile.dat", bytes);
  // Reading back through the core shows that the patched byte is the running flag before the
  // program is run.
  ASSERT_TRUE(ReadJobs().jobs.at(0).was_started);
  // A run would write its start into the job log there.
  dir.WriteFile("settings.conf", "KeepData=" + job_list + "\nLogPath=" + dir / "logs/" + "\n");
  ::mkdir((dir / "logs").c_str(), 0755);

  const CliResult list = Run({"list"});
  ASSERT_EQ(list.exit_code, 0) << list.err;
  EXPECT_TRUE(list.out.starts_with("1\trunning\tafCopy\t")) << list.out;
  // A write command loads and saves the whole list, and even that must not start the saved run.
  ASSERT_EQ(Run({"set", "1", "Description=changed"}).exit_code, 0);
  EXPECT_TRUE(std::filesystem::is_empty(dir / "dest")) << "nothing was copied";
  // The job's log file may be there, but holds no record.
  for (const auto& entry : std::filesystem::directory_iterator(dir / "logs")) {
    EXPECT_EQ(std::filesystem::file_size(entry.path()), 0u) << entry.path();
  }
  for (const auto& entry : std::filesystem::directory_iterator(dir / "work")) {
    // Any other entry in the work folder, such as a job log, fails this check.
    EXPECT_EQ(entry.path().filename(), "old.txt") << "no run, no job log";
  }
}

TEST_F(CliJobsTest, AddMakesTheDesktopsNewJobWithTheFieldsGiven) {
  const std::string work = dir / "new/work";
  // No shell is involved, so the quotes in the description reach the program as part of one
  // argument; the trailing slash of the folder is dropped, as show reports.
  const CliResult add = Run({"add", work + "/", "DoIt=afMove", "Description=logs of \"app\""});
  ASSERT_EQ(add.exit_code, 0) << add.err;
  // The program prints the new job's number, 1 in an empty list.
  EXPECT_EQ(add.out, "1\n");
  struct stat info {};
  EXPECT_EQ(::stat(work.c_str(), &info), 0) << "the work folder is created";

  const CliResult show = Run({"show", "1"});
  ASSERT_EQ(show.exit_code, 0) << show.err;
  for (const std::string& line :
       {"StartFolder = " + work, std::string("Enabled = false"), std::string("KeepDate = 1"),
        std::string("DoIt = afMove"), std::string("Description = logs of \"app\"")}) {
    EXPECT_TRUE(HasLine(show.out, line)) << line << "\n" << show.out;
  }
  const CliResult json = Run({"show", "1", "--json"});
  // In JSON the inner quotes are escaped with backslashes, and the C++ literal doubles each of
  // those backslashes.
  EXPECT_NE(json.out.find("\"Description\": \"logs of \\\"app\\\"\""), std::string::npos)
      << json.out;
}

TEST_F(CliJobsTest, SetChangesFieldsTheCoreReadsBack) {
  auto job = Job(dir / "work");
  WriteJobs({job.get()});
  const CliResult set =
      Run({"set", "1", "DoIt=afMakeArchive", "KeepDate=-120", "FileDate=ftLastAccessTime",
           "IncludeFileList=*.log,*.txt", "IgnoredEmptyFoldersList=tmp,cache/",
           "IncludeSubFolders=true", "Scheduler.Mode=0", "Scheduler.Minutes=30",
           "Scheduler.Week=31", "Scheduler.Time=06:45", "Scheduler.OldTime=2031-05-06 07:08:09",
           "Priority=tpLower", "TouchDestTimes=9"});
  ASSERT_EQ(set.exit_code, 0) << set.err;
  ASSERT_EQ(Run({"enable", "1"}).exit_code, 0);

  const JobListLoad load = ReadJobs();
  ASSERT_EQ(load.jobs.size(), 1u);
  const TKeepFileItem& read = *load.jobs[0].item;
  EXPECT_EQ(read.DoIt(), TKeepFileAction::afMakeArchive);
  EXPECT_EQ(read.KeepDate(), -120);
  EXPECT_EQ(read.FileDate(), TFileTimeType::ftLastAccessTime);
  EXPECT_EQ(read.IncludeFileList(), (Lines{"*.log", "*.txt"}));
  // "tmp" gains a slash and "cache/" keeps its own, so every ignored-folder name reads back ending
  // in a slash.
  EXPECT_EQ(read.IgnoredEmptyFoldersList(), (Lines{"tmp/", "cache/"}));
  EXPECT_TRUE(read.IncludeSubFolders());
  EXPECT_TRUE(read.Enabled());
  EXPECT_EQ(read.Priority(), TThreadPriority::tpLower);
  EXPECT_EQ(read.TouchDestTimes(), 9);
  EXPECT_EQ(read.Scheduler().Mode(), TScheduler::kEveryMinutes);
  EXPECT_EQ(read.Scheduler().Minutes(), 30);
  EXPECT_EQ(read.Scheduler().Week(), 31);
  // A time given as 06:45 reads back with zero seconds and .999 milliseconds.
  EXPECT_EQ(read.Scheduler().Time(), "06:45:00.999");
  // Closer than a millisecond.
  EXPECT_NEAR(read.Scheduler().OldTime(), At(2031, 5, 6, 7, 8) + 9.0 / 86400, 5e-9);

  ASSERT_EQ(Run({"disable", "1"}).exit_code, 0);
  EXPECT_FALSE(ReadJobs().jobs[0].item->Enabled());
  ASSERT_EQ(Run({"remove", "1"}).exit_code, 0);
  const JobListLoad emptied = ReadJobs();
  // A list with no jobs still loads with a non-negative version, so removing the last job leaves a
  // readable file behind.
  EXPECT_GE(emptied.version, 0) << "a valid file without jobs";
  EXPECT_TRUE(emptied.jobs.empty());
}

TEST_F(CliJobsTest, BadCommandsAndValuesChangeNothing) {
  auto job = Job(dir / "work");
  WriteJobs({job.get()});
  const std::string before = JobListBytes();
  // Every case must exit with 2, print a message starting with "bramblectl: " and leave the
  // job-list bytes as they were. The cases cover unknown fields and values, out-of-range numbers,
  // job numbers 0 and 2 that do not exist, missing arguments, unknown options and an empty command
  // line.
  const std::vector<Lines> cases = {
      {"set", "1", "DoIt=afFoo"},
      {"set", "1", "KeepDate=12x"},
      {"set", "1", "KeepDate=99999999999"},
      {"set", "1", "NoSuchField=1"},
      {"set", "1", "KeepDate"},
      {"set", "1", "Enabled=maybe"},
      {"set", "1", "Scheduler.Week=128"},
      {"set", "1", "Scheduler.Mode=3"},
      {"set", "1", "Scheduler.Time=24:00"},
      {"set", "1", "Scheduler.OldTime=2031-02-30 00:00:00"},
      {"set", "1", "StartFolder=relative/folder"},
      // A good value before a bad one is not written either.
      {"set", "1", "DoIt=afDelete", "KeepDate=-"},
      {"set", "2", "Enabled=true"},
      {"set", "0", "Enabled=true"},
      {"set", "1"},
      {"remove", "x"},
      {"add", "relative"},
      {"add", dir / "never-made", "Bogus=1"},
      {"next", "1", "--count", "0"},
      {"show", "1", "--yaml"},
      {"frobnicate"},
      {"--nonsense", "list"},
      {"--jobs"},
      {},
  };
  for (const Lines& args : cases) {
    std::string joined;
    for (const std::string& word : args) joined += word + " ";
    SCOPED_TRACE(joined);
    const CliResult result = Run(args);
    EXPECT_EQ(result.exit_code, 2);
    EXPECT_TRUE(result.err.starts_with("bramblectl: ")) << result.err;
    EXPECT_EQ(JobListBytes(), before);
  }
  struct stat info {};
  // The add with a bad field is refused before it creates its work folder, which a good add does
  // create.
  EXPECT_NE(::stat((dir / "never-made").c_str(), &info), 0);
}

TEST_F(CliJobsTest, AFileThatCannotBeReadIsNeverOverwritten) {
  auto job = Job(dir / "work");
  WriteJobs({job.get()});
  const std::string whole = JobListBytes();
  // One file is cut seven bytes short, one has a first line naming a version that no reader
  // accepts, and one holds bytes that are no job list at all.
  const std::vector<std::pair<std::string, std::string>> files = {
      {"cut inside the record", whole.substr(0, whole.size() - 7)},
      {"unknown version", "BrambleSweeper Data v.9.99\r\n" + whole.substr(whole.find('\n') + 1)},
      {"not a job list", std::string("\x01\x02garbage\xff", 11)},
  };
  for (const auto& [name, bytes] : files) {
    SCOPED_TRACE(name);
    dir.WriteFile("KeepFile.dat", bytes);
    for (const Lines& args : {Lines{"list"}, Lines{"set", "1", "Enabled=true"},
                              Lines{"add", dir / "other"}, Lines{"remove", "1"}}) {
      const CliResult result = Run(args);
      EXPECT_EQ(result.exit_code, 2) << args[0];
      // Each refusal is a single line that names the job-list path.
      EXPECT_EQ(SplitLines(result.err).size(), 1u) << result.err;
      EXPECT_NE(result.err.find(job_list), std::string::npos) << result.err;
      EXPECT_EQ(JobListBytes(), bytes) << args[0];
    }
  }
}

TEST_F(CliJobsTest, ChangesAreRefusedWhileTheServiceRunsUnlessForced) {
  auto job = Job(dir / "work");
  job->SetEnabled(true);
  WriteJobs({job.get()});
  const std::string before = JobListBytes();
  std::string error;
  // As long as `mark` lives, the test process itself is the running service that bramblectl sees.
  std::optional<ServiceRunningMark> mark = ServiceRunningMark::Announce(kServiceName, &error);
  ASSERT_TRUE(mark) << error;

  const CliResult refused = Run({"disable", "1"});
  // Exit code 3 sets this refusal apart from the usage errors, which exit with 2.
  EXPECT_EQ(refused.exit_code, 3);
  EXPECT_NE(refused.err.find("service is running"), std::string::npos) << refused.err;
  EXPECT_EQ(JobListBytes(), before);
  EXPECT_EQ(Run({"list"}).exit_code, 0) << "reading is always allowed";

  const CliResult forced = Run({"--force", "disable", "1"});
  ASSERT_EQ(forced.exit_code, 0) << forced.err;
  EXPECT_FALSE(ReadJobs().jobs[0].item->Enabled());

  // Dropping the mark withdraws the announcement, so the next change goes through without --force.
  mark.reset();
  ASSERT_EQ(Run({"enable", "1"}).exit_code, 0);
  EXPECT_TRUE(ReadJobs().jobs[0].item->Enabled());
}

TEST_F(CliJobsTest, NextFollowsTheScheduleRunAfterRun) {
  auto future = Job(dir / "future");
  future->Scheduler().SetMode(TScheduler::kEveryMinutes);
  future->Scheduler().SetMinutes(30);
  // A last run on a later day than today counts from that day's midnight.
  future->Scheduler().SetOldTime(At(2099, 1, 1, 10, 0));
  auto overdue = Job(dir / "overdue");
  overdue->Scheduler().SetMode(TScheduler::kEveryMinutes);
  overdue->Scheduler().SetMinutes(30);
  overdue->Scheduler().SetOldTime(At(2001, 1, 1, 10, 0));
  auto never = Job(dir / "never");
  never->Scheduler().SetWeek(0);
  WriteJobs({future.get(), overdue.get(), never.get()});

  const CliResult next = Run({"next", "1", "--count", "3"});
  ASSERT_EQ(next.exit_code, 0) << next.err;
  // The last run is on 2099-01-01 at 10:00, so counting starts at that day's midnight: 00:00,
  // 00:30 and 01:00.
  EXPECT_EQ(next.out, "2099-01-01 00:00:00\n2099-01-01 00:30:00\n2099-01-01 01:00:00\n");

  // Long overdue: the first run is at once, the next ones 30 minutes apart from it.
  const TDateTime started = LocalNow();
  const CliResult due = Run({"next", "2", "--count", "3"});
  ASSERT_EQ(due.exit_code, 0) << due.err;
  const Lines moments = SplitLines(due.out);
  ASSERT_EQ(moments.size(), 3u) << due.out;
  const auto parse = [](const std::string& text) {
    LocalDateTime local;
    std::sscanf(text.c_str(), "%d-%d-%d %d:%d:%d", &local.year, &local.month, &local.day,
                &local.hour, &local.minute, &local.second);
    return EncodeDateTime(local);
  };
  // One minute as a fraction of a day, 1/1440, the unit in which TDateTime values differ.
  constexpr double kMinute = 1.0 / (24 * 60);
  // The first run must fall between a minute before the program started and a minute after it
  // ended, which allows for the printed time being cut to whole seconds.
  EXPECT_GE(parse(moments[0]), started - kMinute);
  EXPECT_LE(parse(moments[0]), LocalNow() + kMinute);
  // 1e-7 of a day is about 8.6 ms, well below the one-second steps of the printed times.
  EXPECT_NEAR(parse(moments[1]) - parse(moments[0]), 30 * kMinute, 1e-7);
  EXPECT_NEAR(parse(moments[2]) - parse(moments[1]), 30 * kMinute, 1e-7);

  // With Week set to 0, next prints "never", and list shows the same in its last column.
  EXPECT_EQ(Run({"next", "3", "--count", "3"}).out, "never\n");
  EXPECT_TRUE(SplitLines(Run({"list"}).out).at(2).ends_with("\tnever"));
}

TEST_F(CliJobsTest, JobsFileAndSettingsFileOptionsOverrideTheEnvironment) {
  auto job = Job(dir / "elsewhere");
  WriteJobs({job.get()});
  const std::string other_settings =
      dir.WriteFile("other.conf", "KeepData=" + dir / "missing.dat" + "\n");
  // The other settings name a missing job list, so list prints nothing.
  EXPECT_EQ(Run({"--settings", other_settings, "list"}).out, "") << "its job list is missing";
  // --jobs takes precedence over the KeepData of the --settings file, which in turn replaces the
  // file named by BRAMBLE_SETTINGS.
  const std::string listed = Run({"--settings", other_settings, "--jobs", job_list, "list"}).out;
  EXPECT_NE(listed.find(dir / "elsewhere"), std::string::npos) << listed;
}

TEST_F(CliJobsTest, HelpForTheProgramAndEveryCommand) {
  const CliResult help = Run({"--help"});
  ASSERT_EQ(help.exit_code, 0);
  for (const std::string command : {"list", "show", "add", "set", "remove", "enable", "disable",
                                    "next", "export", "import", "mask", "format"}) {
    SCOPED_TRACE(command);
    // The overall help shows each command on its own line, indented by two spaces and followed by
    // a space, and "--help" after a command prints that command's usage with exit code 0.
    EXPECT_NE(help.out.find("\n  " + command + " "), std::string::npos) << help.out;
    const CliResult one = Run({command, "--help"});
    EXPECT_EQ(one.exit_code, 0);
    EXPECT_TRUE(one.out.starts_with("Usage: bramblectl " + command)) << one.out;
  }
}

}  // namespace
}  // namespace bramble::testing
