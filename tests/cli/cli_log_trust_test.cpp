// bramblectl as root acting on what a job log names: a log that another user could have written
// is refused as a whole, so forged rows make root restore or delete nothing.

#include <sys/stat.h>
#include <unistd.h>

#include "cli/cli_fixture.h"
#include "core/logs/log_file_names.h"
#include "core/text/codec.h"
#include "support/file_checks.h"

namespace bramble::testing {
namespace {

// A uid other than root's, used to hand a log or its folder to another owner.
constexpr uid_t kNobody = 65534;

class CliLogTrustTest : public CliFixture {
 protected:
  CliLogTrustTest() : work(dir / "work"), dest(dir / "dest"), logs(dir / "logs") {
    // The settings send logs to a folder of their own under the test directory. The settings file
    // is then narrowed to mode 0600.
    dir.WriteFile("settings.conf", "KeepData=" + job_list + "\nLogPath=" + logs +
                                       "/\nStatisticPath=" + (dir / "stats/") +
                                       "\nLoggingMode=0\nMaxLogSize=0\n");
    ::chmod(settings_path.c_str(), 0600);
    ::mkdir(work.c_str(), 0755);
    ::mkdir(dest.c_str(), 0755);
    ::mkdir(logs.c_str(), 0755);
    // A move job from "work" to "dest", so a "Moved" row in its log names a file that restore
    // would bring back.
    auto job = Job(work);
    job->SetDoIt(TKeepFileAction::afMove);
    job->SetDestination(dest);
    WriteJobs({job.get()});
  }

  // The work folder's job log holding `lines`; gives its path.
  std::string WriteLog(const std::vector<std::string>& lines) const {
    // The log is a byte-order mark followed by UTF-16LE lines ending in CRLF. Its name comes from
    // FolderToFileName(work), so the commands take it as the work job's log.
    std::string bytes("\xFF\xFE", 2);
    for (const std::string& line : lines) bytes += text::Utf8ToUtf16Le(line + "\r\n");
    return dir.WriteFile("logs/" + FolderToFileName(work) + std::string(kLogFileExtension), bytes);
  }

  const std::string work;
  const std::string dest;
  const std::string logs;
};

TEST_F(CliLogTrustTest, RootActsOnNoLogAnotherUserCouldHaveWritten) {
  if (::geteuid() != 0) GTEST_SKIP() << "only root trusts no log of another user";
  struct Case {
    const char* title;
    void (*expose)(const std::string& folder, const std::string& log);
  };
  for (const Case& c : {
           Case{"a log writable by others",
                [](const std::string&, const std::string&log) { ::chmod(log.c_str(), 0666); }},
           Case{"a log of another user",
                [](const std::string&, const std::string&log) {
                  ASSERT_EQ(::chown(log.c_str(), kNobody, kNobody), 0);
                }},
           Case{"a log in another user's folder",
                [](const std::string&folder, const std::string&) {
                  ASSERT_EQ(::chown(folder.c_str(), kNobody, kNobody), 0);
                }},
       }) {
    SCOPED_TRACE(c.title);
    // The logs folder goes back to root at the start of each case, since the third case hands it
    // to another owner.
    ASSERT_EQ(::chown(logs.c_str(), 0, 0), 0);
    const std::string victim = dir.WriteFile("work/victim.txt", "the victim's own");
    const std::string planted = dir.WriteFile("dest/planted.txt", "the attacker's");
    const std::string reported = dir.WriteFile("work/reported.txt", "to be kept");
    // Restoring the "Moved" row would bring the file in "dest" back over victim.txt. Acting on the
    // "Report" row would delete reported.txt.
    const std::string log = WriteLog({
        "01.01.2026\t10:00:00.000\tMoved\t" + victim + "\tto file " + planted + "\t14\t",
        "01.01.2026\t10:00:00.000\tReport\t" + reported + "\t01.01.2020 10:00:00\t10\t",
    });
    // Each case exposes either the logs folder or the log file, never both.
    c.expose(logs, log);

    const CliResult restore = Run({"restore", "--yes"});
    const CliResult deleted = Run({"report-action", "delete", "--yes"});

    // Neither file changed. Both commands name the refused log on stderr and print nothing on
    // stdout.
    EXPECT_EQ(dir.ReadFile("work/victim.txt"), "the victim's own");
    EXPECT_TRUE(Exists(reported));
    for (const CliResult* run : {&restore, &deleted}) {
      EXPECT_NE(run->err.find("Log file " + log + " refused"), std::string::npos) << run->err;
      EXPECT_EQ(run->out, "");
    }
  }
}

}  // namespace
}  // namespace bramble::testing
