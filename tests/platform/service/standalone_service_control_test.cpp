// The standalone backend with real processes: a small daemon of the tests' own
// (tests/programs/service_test_daemon.cpp) plays the service program.

#include "platform/service/standalone_service_control.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>

#include <map>

#include "platform/process/program_folder.h"
#include "platform/service/service_running_mark.h"
#include "service_fixture.h"
#include "support/file_checks.h"

namespace bramble {
namespace {

using testing::Eventually;

constexpr char kName[] = "ServiceBrambleSweeperVer1";
constexpr char kDisplayName[] = "Bramble Sweeper Service";
// Blanks, quotes, a backslash, a line break, "%" and "$": each must reach the service as it is.
constexpr char kOddValue[] = "two words \"quoted\" back\\slash\nnext line 100% $HOME";

class StandaloneServiceTest : public ::testing::Test {
 protected:
  ~StandaloneServiceTest() override {
    control_->Stop(kName);  // a failed test leaves no daemon behind
  }

  ServiceRegistration Registration(const std::string& executable = "") const {
    return {kName,
            kDisplayName,
            executable.empty() ? ExecutableFolder() + "bramble_service_test_daemon" : executable,
            {{"BRAMBLE_TEST_SERVICE_NAME", kName},
             {"BRAMBLE_TEST_RECORD", folders_.dir() / "environment"},
             {"BRAMBLE_TEST_ODD", kOddValue}}};
  }

  void Install(const ServiceRegistration& registration) {
    std::string error;
    ASSERT_TRUE(control_->Install(registration, &error)) << error;
  }

  // The environment the daemon found, once it has written it (after its "started" line).
  std::map<std::string, std::string> DaemonEnvironment() const {
    std::map<std::string, std::string> variables;
    if (!Eventually([&] { return testing::Exists(folders_.dir() / "environment"); }))
      return variables;
    const std::string record = folders_.dir().ReadFile("environment");
    for (std::size_t start = 0; start < record.size();) {
      const std::size_t end = record.find('\0', start);
      const std::string entry = record.substr(start, end - start);
      variables[entry.substr(0, entry.find('='))] = entry.substr(entry.find('=') + 1);
      start = end + 1;
    }
    return variables;
  }

  std::string Log() const { return folders_.dir().ReadFile(std::string("run/") + kName + ".log"); }

  static std::size_t Count(const std::string& text, const std::string& word) {
    std::size_t count = 0;
    for (auto at = text.find(word); at != std::string::npos; at = text.find(word, at + 1)) ++count;
    return count;
  }

  testing::ServiceFolders folders_;
  std::unique_ptr<ServiceControl> control_ = MakeServiceControl(ServiceBackend::kStandalone);
};

TEST_F(StandaloneServiceTest, InstallStartStopAndUninstall) {
  EXPECT_EQ(control_->Name(), "standalone");
  EXPECT_FALSE(control_->IsInstalled(kDisplayName));
  EXPECT_FALSE(control_->Start(kName));  // nothing to start yet
  Install(Registration());
  EXPECT_TRUE(control_->IsInstalled(kDisplayName));
  EXPECT_FALSE(control_->IsInstalled("Bramble Sweeper"));
  EXPECT_EQ(testing::ModeOf(folders_.registrations() + "/" + kName + ".conf"), 0644u);
  EXPECT_EQ(control_->Status(kName), ServiceState::kStopped);

  ASSERT_TRUE(control_->Start(kName));
  EXPECT_EQ(control_->Status(kName), ServiceState::kRunning);
  const pid_t pid = ReadServiceMark(kName).pid;
  const auto environment = DaemonEnvironment();
  EXPECT_EQ(environment.at("BRAMBLE_TEST_ODD"), kOddValue);
  EXPECT_EQ(environment.at("BRAMBLE_RUNTIME_DIR"), folders_.runtime());  // ours, passed on

  // Started while it runs: the running instance is all there is.
  EXPECT_TRUE(control_->Start(kName));
  EXPECT_EQ(ReadServiceMark(kName).pid, pid);
  EXPECT_EQ(Count(Log(), "started"), 1u);

  EXPECT_TRUE(control_->Stop(kName));
  EXPECT_EQ(control_->Status(kName), ServiceState::kStopped);
  EXPECT_FALSE(testing::Exists(ServicePidPath(kName)));
  EXPECT_TRUE(control_->Stop(kName));  // stopped already: still the state asked for

  // Uninstalling a running service stops it first.
  ASSERT_TRUE(control_->Start(kName));
  std::string error;
  EXPECT_TRUE(control_->Uninstall(kName, &error)) << error;
  EXPECT_EQ(control_->Status(kName), ServiceState::kStopped);
  EXPECT_FALSE(control_->IsInstalled(kDisplayName));
  EXPECT_FALSE(control_->Start(kName));
  EXPECT_FALSE(control_->Uninstall(kName, &error));
  EXPECT_NE(error.find("not installed"), std::string::npos) << error;
}

TEST_F(StandaloneServiceTest, AKilledServiceReadsAsStoppedAndStartsAgain) {
  Install(Registration());
  ASSERT_TRUE(control_->Start(kName));
  const pid_t pid = ReadServiceMark(kName).pid;
  ASSERT_GT(pid, 0);
  ASSERT_EQ(::kill(pid, SIGKILL), 0);

  EXPECT_TRUE(Eventually([&] { return control_->Status(kName) == ServiceState::kStopped; }));
  EXPECT_TRUE(testing::Exists(ServicePidPath(kName)));  // left behind, stale
  EXPECT_TRUE(control_->Stop(kName));

  ASSERT_TRUE(control_->Start(kName));
  EXPECT_EQ(control_->Status(kName), ServiceState::kRunning);
  EXPECT_TRUE(Eventually([&] { return Count(Log(), "started") == 2; })) << Log();
}

// Start gives up as soon as the started program has ended, whatever is left of its time.
TEST_F(StandaloneServiceTest, AProgramThatEndsOrCannotRunDoesNotStart) {
  const std::string ends = folders_.dir().WriteFile("ends.sh", "#!/bin/sh\necho failing\nexit 1\n");
  ::chmod(ends.c_str(), 0755);
  const std::string not_executable = folders_.dir().WriteFile("plain.txt", "text\n");
  for (const std::string& program : {ends, not_executable, folders_.dir() / "missing"}) {
    Install(Registration(program));
    EXPECT_FALSE(control_->Start(kName)) << program;
    EXPECT_EQ(control_->Status(kName), ServiceState::kStopped);
  }
  EXPECT_NE(Log().find("failing\n"), std::string::npos);  // its output is kept
}

TEST_F(StandaloneServiceTest, ASecondInstanceStartedBesideTheServiceEndsAtOnce) {
  Install(Registration());
  ASSERT_TRUE(control_->Start(kName));
  // The program started again by hand, as a service manager would start it.
  std::string error;
  EXPECT_FALSE(ServiceRunningMark::Announce(kName, &error).has_value());
  EXPECT_TRUE(control_->Stop(kName));
}

// Starting a service runs the program its registration names; a registration someone else could
// have changed would let them run anything as the user who starts it.
TEST_F(StandaloneServiceTest, RegistrationsOthersCouldChangeAreRefused) {
  Install(Registration());
  const std::string file = folders_.registrations() + "/" + kName + ".conf";

  ASSERT_EQ(::chmod(file.c_str(), 0666), 0);
  EXPECT_FALSE(control_->IsInstalled(kDisplayName));
  EXPECT_FALSE(control_->Start(kName));
  ASSERT_EQ(::chmod(file.c_str(), 0644), 0);

  ASSERT_EQ(::chmod(folders_.registrations().c_str(), 0777), 0);
  EXPECT_FALSE(control_->Start(kName));
  std::string error;
  EXPECT_FALSE(control_->Install(Registration(), &error));
  EXPECT_NE(error.find("other users"), std::string::npos) << error;

  EXPECT_FALSE(testing::Exists(ServiceLogPath(kName)));  // nothing was started
}

TEST(ServiceRegistration, InstallRefusesWhatCannotBeRegisteredFaithfully) {
  testing::ServiceFolders folders;
  // Nothing here may reach the machine's systemd, whatever the checks let through.
  testing::ScopedVariable units("BRAMBLE_SYSTEMD_UNIT_DIR", folders.dir() / "units");
  testing::ScopedVariable systemctl("BRAMBLE_SYSTEMCTL", folders.dir() / "no-systemctl");
  const ServiceRegistration good{kName, kDisplayName, "/usr/bin/true", {{"BRAMBLE_SETTINGS", "x"}}};
  const struct {
    const char* why;
    ServiceRegistration registration;
  } cases[] = {
      {"empty name", {"", kDisplayName, "/usr/bin/true", {}}},
      {"name with a slash", {"../evil", kDisplayName, "/usr/bin/true", {}}},
      {"name like an option", {"--now", kDisplayName, "/usr/bin/true", {}}},
      {"name with a blank", {"Service One", kDisplayName, "/usr/bin/true", {}}},
      {"empty display name", {kName, "", "/usr/bin/true", {}}},
      {"line break in the display name", {kName, "Bramble\nSweeper", "/usr/bin/true", {}}},
      {"display name ending in a blank", {kName, "Bramble Sweeper ", "/usr/bin/true", {}}},
      {"display name starting with a blank", {kName, " Bramble", "/usr/bin/true", {}}},
      {"relative program", {kName, kDisplayName, "bramblesvc", {}}},
      {"bad variable name", {kName, kDisplayName, "/usr/bin/true", {{"A=B", "x"}}}},
      {"empty variable name", {kName, kDisplayName, "/usr/bin/true", {{"", "x"}}}},
      {"NUL in a value", {kName, kDisplayName, "/usr/bin/true", {{"A", std::string("x\0y", 3)}}}},
  };
  const auto backends = {ServiceBackend::kStandalone, ServiceBackend::kSystemd};
  for (const ServiceBackend backend : backends) {
    const auto control = MakeServiceControl(backend);
    for (const auto& c : cases) {
      std::string error;
      EXPECT_FALSE(control->Install(c.registration, &error)) << c.why;
      EXPECT_FALSE(error.empty()) << c.why;
    }
  }
  EXPECT_FALSE(testing::Exists(folders.registrations()));
  EXPECT_FALSE(testing::Exists(folders.dir() / "units"));
  std::string error;
  EXPECT_TRUE(CheckServiceRegistration(good, &error)) << error;
}

}  // namespace
}  // namespace bramble
