/*
 * Drives the service program through its command-line commands with the standalone backend,
 * registering into a folder of the test's own. Each test runs the program with RunTool or
 * StartForeground from ServiceFixture. It checks exit codes, the registration file, the running
 * mark, moved files and saved job times. The fixture's destructor kills any service, found through
 * the running mark, that a failed test left behind.
 */
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <thread>

#include "platform/service/administrator.h"
#include "platform/service/named_lock.h"
#include "platform/service/service_running_mark.h"
#include "service/service_fixture.h"
#include "support/file_checks.h"
#include "support/scoped_variable.h"
#include "core/program/program_names.h"

namespace bramble::testing {
namespace {

// A status that is not a normal exit, such as death by a signal or RunTool's -1, gives -1, which
// matches no expected code.
int ExitCode(int status) { return WIFEXITED(status) ? WEXITSTATUS(status) : -1; }

// The standalone backend, installed into a registration folder of the test's own.
class ServiceCommandsTest : public ServiceFixture {
 protected:
  ServiceCommandsTest()
      : services(dir / "services"), work(dir / "work"), archive(dir / "archive") {
    ::mkdir(services.c_str(), 0755);
    ::mkdir(work.c_str(), 0755);
    ::mkdir(archive.c_str(), 0755);
    ::setenv("BRAMBLE_SERVICE_BACKEND", "standalone", 1);
    ::setenv("BRAMBLE_SERVICE_DIR", services.c_str(), 1);
    // The base constructor has already set BRAMBLE_SETTINGS and made the program folder this
    // writes into.
    WriteSettings();
  }
  ~ServiceCommandsTest() override {
    // Whatever a failed test left running ends here.
    const ServiceMark mark = ReadServiceMark(kServiceName);
    if (mark.state != ServiceMark::State::kNone && mark.pid > 0) ::kill(mark.pid, SIGKILL);
    ::unsetenv("BRAMBLE_SERVICE_BACKEND");
    ::unsetenv("BRAMBLE_SERVICE_DIR");
  }

  std::string ToolOutput() const { return dir.ReadFile("tool.out"); }
  // The standalone backend's registration is a .conf file named after the service in the services
  // folder.
  bool Registered() const { return Exists(services + "/" + kServiceName + ".conf"); }
  static bool Running() {
    return ReadServiceMark(kServiceName).state == ServiceMark::State::kRunning;
  }

  const std::string services;
  const std::string work;
  const std::string archive;
};

// The job last ran a day ago on a 60-minute period, so it is due at once. a.txt is ten days old,
// past the one-day keep, so the started service should move it.
TEST_F(ServiceCommandsTest, InstallStartStopUninstallRunTheJobsInTheBackground) {
  OldFile("work/a.txt");
  const auto job = MoveJob(work, archive, 60, 24 * 60);
  const TDateTime last_run_before = job->Scheduler().OldTime();
  WriteJobList({job.get()});

  ASSERT_EQ(ExitCode(RunTool({"/install"})), 0) << ToolOutput();
  EXPECT_TRUE(Registered());
  EXPECT_FALSE(Running()) << "installing starts nothing";
  // The command is accepted in upper case too.
  ASSERT_EQ(ExitCode(RunTool({"/START"})), 0) << ToolOutput();
  EXPECT_TRUE(Running());
  EXPECT_TRUE(WaitFor([&] { return Exists(archive + "/a.txt"); })) << ToolOutput();

  ASSERT_EQ(ExitCode(RunTool({"/stop"})), 0) << ToolOutput();
  EXPECT_FALSE(Running());
  auto saved = ReadJobList();
  ASSERT_EQ(saved.size(), 1u);
  // Job times are in days. Before the run the time was 1.0 day ago, so a value more than 0.5 later
  // shows that stopping saved a run from this session.
  EXPECT_GT(saved[0]->Scheduler().OldTime(), last_run_before + 0.5);

  ASSERT_EQ(ExitCode(RunTool({"/uninstall"})), 0) << ToolOutput();
  EXPECT_FALSE(Registered());
  // Starting a service that is no longer registered fails with code 1.
  EXPECT_EQ(ExitCode(RunTool({"/start"})), 1) << "not installed any more";
  // Uninstalling again finds nothing to do and says so by success.
  EXPECT_EQ(ExitCode(RunTool({"/uninstall"})), 0) << ToolOutput();
}

TEST_F(ServiceCommandsTest, AUserWithoutAdministratorRightsAndNoTerminalInstallsNothing) {
  // As root, the tool is run as user 65534. As any other user it runs as that user, and the test
  // is skipped if that user is an administrator.
  const bool as_nobody = ::geteuid() == 0;
  if (!as_nobody && IsAdministrator()) GTEST_SKIP() << "this user is an administrator";
  // The unprivileged user must reach the program and the registration folder.
  ::chmod(dir.path().c_str(), 0755);
  // Without a terminal, the question is answered with No, the tool ends with 2 and registers
  // nothing.
  EXPECT_EQ(ExitCode(RunTool({"/install"}, as_nobody)), 2) << ToolOutput();
  EXPECT_FALSE(Registered());
}

TEST_F(ServiceCommandsTest, HelpIsPrintedAndAnUnknownCommandStartsNoService) {
  EXPECT_EQ(ExitCode(RunTool({"/?"})), 0);
  EXPECT_NE(ToolOutput().find("/install"), std::string::npos) << ToolOutput();
  EXPECT_EQ(ExitCode(RunTool({"--help"})), 0);
  // A misspelled command gives exit code 2, names the command in the message, and leaves no
  // running mark.
  EXPECT_EQ(ExitCode(RunTool({"/strat"})), 2);
  EXPECT_NE(ToolOutput().find("unknown command \"/strat\""), std::string::npos) << ToolOutput();
  EXPECT_EQ(ReadServiceMark(kServiceName).state, ServiceMark::State::kNone);
}

TEST_F(ServiceCommandsTest, RestartingTheEditorWaitsUntilTheDesktopProgramHasClosed) {
  // The service program in a folder of its own, beside a stand-in desktop program that only
  // leaves a mark: the real one would stay open for the rest of the test run.
  const std::string service = dir / "bin/bramblesvc";
  std::filesystem::create_directories(dir / "bin");
  std::filesystem::copy_file(ServiceProgram(), service);
  const std::string started = dir / "desktop-started";
  const std::string desktop_program =
      dir.WriteFile(std::string("bin/") + kDesktopProgram, "#!/bin/sh\ntouch '" + started + "'\n");
  ::chmod(desktop_program.c_str(), 0755);
  const ScopedVariable program("BRAMBLE_SERVICE_PROGRAM", service);

  // Holding the desktop instance lock stands for an open desktop program, which /restartEditor
  // must wait for.
  auto desktop = NamedLock::TryAcquire(kDesktopInstanceLock);
  ASSERT_TRUE(desktop.has_value());
  const pid_t tool = StartForeground({"/restartEditor"});
  std::this_thread::sleep_for(std::chrono::seconds(1));
  int status = 0;
  EXPECT_EQ(::waitpid(tool, &status, WNOHANG), 0) << "did not wait for the desktop program";
  EXPECT_FALSE(Exists(started));
  desktop.reset();
  ASSERT_TRUE(WaitFor([&] { return ::waitpid(tool, &status, WNOHANG) == tool; }));
  EXPECT_EQ(ExitCode(status), 0) << ProgramOutput();
  EXPECT_TRUE(WaitFor([&] { return Exists(started); })) << "the desktop program was not started";

  // Without a desktop program beside the service, starting it fails silently.
  std::filesystem::remove(desktop_program);
  const pid_t alone = StartForeground({"/restartEditor"});
  ASSERT_TRUE(WaitFor([&] { return ::waitpid(alone, &status, WNOHANG) == alone; }));
  EXPECT_EQ(ExitCode(status), 0) << ProgramOutput();
}

// As root, the service takes its settings and jobs only from files no other user can change.
TEST_F(ServiceCommandsTest, ARootServiceRefusesFilesOtherUsersCanChange) {
  if (::geteuid() != 0) GTEST_SKIP() << "the ownership rules apply to a service running as root";
  OldFile("work/a.txt");
  const auto job = MoveJob(work, archive, 60, 24 * 60);
  WriteJobList({job.get()});
  // spoil breaks one file's ownership or mode, and mend restores it before the next case, so each
  // case checks one fault alone.
  struct Case {
    const char* what;
    std::function<void()> spoil;
    std::function<void()> mend;
  };
  const Case cases[] = {
      {"settings writable by others", [&] { ::chmod(settings_path.c_str(), 0666); },
       [&] { ::chmod(settings_path.c_str(), 0600); }},
      {"job list owned by another user", [&] { ::chown(job_list.c_str(), 65534, 65534); },
       [&] { ::chown(job_list.c_str(), 0, 0); }},
      {"job list folder writable by others", [&] { ::chmod(prog.c_str(), 0777); },
       [&] { ::chmod(prog.c_str(), 0755); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    c.spoil();
    // The job list is read before the service starts, to show that it writes nothing back to a
    // refused list.
    const std::string before = dir.ReadFile("prog/KeepFile.dat");
    const pid_t service = StartForeground();
    ASSERT_TRUE(WaitUntilRunning());
    // The job is due at once, so a.txt still being in work after three seconds shows that no job
    // ran.
    std::this_thread::sleep_for(std::chrono::seconds(3));
    StopForeground(service);
    EXPECT_TRUE(Exists(work + "/a.txt")) << "a job ran from a refused file";
    EXPECT_NE(ProgramOutput().find("bramblesvc: "), std::string::npos);
    EXPECT_EQ(dir.ReadFile("prog/KeepFile.dat"), before) << "the refused list was overwritten";
    c.mend();
  }
}

}  // namespace
}  // namespace bramble::testing
