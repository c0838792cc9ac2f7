// The exit code of `bramblectl run`: 1 only when a file failed. A warning of the run (the
// external archiver's own complaint before the file goes unpacked) is no failure.

#include <sys/stat.h>

#include <ctime>

#include "cli/cli_fixture.h"
#include "core/jobs/comma_text.h"
#include "support/file_checks.h"

namespace bramble::testing {
namespace {

class CliRunExitTest : public CliFixture {
 protected:
  CliRunExitTest() : work(dir / "work"), dest(dir / "dest") {
    ::mkdir(work.c_str(), 0755);
    ::mkdir(dest.c_str(), 0755);
  }

  // Settings with an external archiver whose program only fails.
  void UseFailingArchiver() const {
    const std::string program = dir.WriteFile("bin/fails", "#!/bin/sh\nexit 2\n");
    ::chmod(program.c_str(), 0755);
    dir.WriteFile("settings.conf", "KeepData=" + job_list + "\nLogPath=" + (dir / "logs/") +
                                       "\nStatisticPath=" + (dir / "stats/") +
                                       "\nUseExternalArchivator=1\nExternalArchivatorName=Fails"
                                       "\nExternalArchivatorFileName=" +
                                       (dir / "bin/") +
                                       "\nExternalArchivatorExtension=7z"
                                       "\nExternalArchivatorAddCommand=fails a %1 %2"
                                       "\nExternalArchivatorExtractCommand=fails e %1 %2\n");
    ::chmod(settings_path.c_str(), 0600);
  }

  // A packing move job keeping files 30 days, and one file of 60 days.
  void WritePackingMove() const {
    const std::string old = dir.WriteFile("work/a.txt", "a");
    const std::time_t then = std::time(nullptr) - 60 * 24 * 60 * 60;
    BackDate(old, then, then);
    auto job = Job(work);
    job->SetDoIt(TKeepFileAction::afMove);
    job->SetDestination(dest);
    job->SetKeepDate(30);
    job->SetFileDate(TFileTimeType::ftLastWriteTime);
    job->SetZiping(true);
    WriteJobs({job.get()});
  }

  const std::string work;
  const std::string dest;
};

TEST_F(CliRunExitTest, AnArchiverThatFailsBeforeTheFileIsMovedUnpackedIsOnlyAWarning) {
  UseFailingArchiver();
  WritePackingMove();
  const CliResult run = Run({"run", "1"});
  EXPECT_EQ(run.exit_code, 0) << run.out << run.err;
  EXPECT_NE(run.out.find("\tError\t"), std::string::npos) << run.out;  // the archiver's message
  EXPECT_NE(run.out.find("\tMoved\t"), std::string::npos) << run.out;
  EXPECT_EQ(dir.ReadFile("dest/a.txt"), "a");
  EXPECT_FALSE(Exists(dir / "work/a.txt"));
}

}  // namespace
}  // namespace bramble::testing
