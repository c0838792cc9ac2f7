// systemd does not run on the machines these tests run on, so systemctl is played by a small
// script that notes every call and answers is-active from a state file. What is tested is what
// this side owns: the unit file, the systemctl calls and how their answers are read.

#include "platform/service/systemd_service_control.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include "service_fixture.h"
#include "support/file_checks.h"

namespace bramble {
namespace {

using testing::MadeFolder;
using testing::ScopedVariable;
using testing::TempDir;

// The unit file takes this name plus ".service".
constexpr char kName[] = "ServiceBrambleSweeperVer1";
constexpr char kDisplayName[] = "Bramble Sweeper Service";

// Writes a shell script that appends each call's arguments as one line to the calls file. It
// answers is-active from the state file: inactive when that file is missing, with exit status 0
// only for active and 3 otherwise. start sets active unless refuse-start exists, in which case it
// sets failed and exits 1. stop sets inactive unless stuck exists, and disable sets inactive only
// when given --now.
std::string RecordingSystemctl(const TempDir& dir) {
  const std::string path = dir.WriteFile("systemctl", R"(#!/bin/sh
d=')" + dir.path() + R"('
printf '%s\n' "$*" >> "$d/calls"
case "$1" in
  is-active)
    state=$(cat "$d/state" 2>/dev/null || echo inactive)
    echo "$state"
    [ "$state" = active ] && exit 0
    exit 3 ;;
  start)
    if [ -e "$d/refuse-start" ]; then echo failed > "$d/state"; exit 1; fi
    echo active > "$d/state" ;;
  stop)
    [ -e "$d/stuck" ] || echo inactive > "$d/state" ;;
  disable)
    [ "$2" = --now ] && echo inactive > "$d/state" ;;
esac
exit 0
)");
  ::chmod(path.c_str(), 0755);
  // The script is made executable so that the control can run it as systemctl.
  return path;
}

// Members are built in order: the temporary folder, the units folder, both variables, and control_
// last, so the variables are set whenever the control reads them.
class SystemdServiceTest : public ::testing::Test {
 protected:
  // Deleting the calls file after reading it means each check sees only the calls since the
  // previous one; the last check expects "" when nothing was called.
  std::string Calls() {
    std::string calls = dir_.ReadFile("calls");
    ::unlink((dir_ / "calls").c_str());
    return calls;
  }
  void SetState(const std::string& word) { dir_.WriteFile("state", word + "\n"); }
  std::string UnitPath() const { return units_ + "/" + kName + ".service"; }

  TempDir dir_;
  std::string units_ = MadeFolder(dir_ / "units");
  ScopedVariable systemctl_{"BRAMBLE_SYSTEMCTL", RecordingSystemctl(dir_)};
  ScopedVariable unit_folder_{"BRAMBLE_SYSTEMD_UNIT_DIR", units_};
  std::unique_ptr<ServiceControl> control_ = MakeServiceControl(ServiceBackend::kSystemd);
};

TEST_F(SystemdServiceTest, InstallWritesTheUnitAndEnablesIt) {
  // The program path and values carry blanks, "%", quotes, backslashes, a line break, a DEL byte
  // and "$HOME", all of which must survive the unit file's quoting.
  const ServiceRegistration registration{
      kName,
      kDisplayName,
      "/opt/Bramble Sweeper/50%/bramble\"svc\\x",
      {{"BRAMBLE_SETTINGS", "/etc/bramble sweeper/settings.conf"},
       {"ODD", "100% \"quoted\" \\ $HOME\nline\x7f"}}};
  std::string error;
  ASSERT_TRUE(control_->Install(registration, &error)) << error;

  // Each ExecStart and Environment value is double-quoted, "%" is doubled to "%%", quote and
  // backslash get a backslash, and the line break and DEL are written as \x0a and \x7f. "$HOME"
  // stays literal.
  EXPECT_EQ(dir_.ReadFile("units/ServiceBrambleSweeperVer1.service"),
            R"([Unit]
Description=Bramble Sweeper Service

[Service]
Type=simple
ExecStart="/opt/Bramble Sweeper/50%%/bramble\"svc\\x"
Environment="BRAMBLE_SETTINGS=/etc/bramble sweeper/settings.conf"
Environment="ODD=100%% \"quoted\" \\ $HOME\x0aline\x7f"
KillSignal=SIGTERM
RuntimeDirectory=bramble-sweeper
RuntimeDirectoryMode=0755
RuntimeDirectoryPreserve=yes
KillMode=mixed
TimeoutStopSec=300

[Install]
WantedBy=multi-user.target
)");
  EXPECT_EQ(testing::ModeOf(UnitPath()), 0644u);
  // Install reloads and enables the unit but does not start it.
  EXPECT_EQ(Calls(), "daemon-reload\nenable ServiceBrambleSweeperVer1.service\n");

  EXPECT_TRUE(control_->IsInstalled(kDisplayName));
  // The display name must match the Description exactly, not as a prefix.
  EXPECT_FALSE(control_->IsInstalled("Bramble Sweeper"));
}

TEST_F(SystemdServiceTest, TheDisplayNameIsFoundAgainInTheUnitFolder) {
  std::string error;
  // The unit stores "100%% Other", yet IsInstalled matches the name as given, so reading undoes
  // the doubling of "%".
  ASSERT_TRUE(control_->Install({"Other", "100% Other", "/usr/bin/other", {}}, &error)) << error;
  EXPECT_NE(dir_.ReadFile("units/Other.service").find("Description=100%% Other\n"),
            std::string::npos);
  EXPECT_TRUE(control_->IsInstalled("100% Other"));
  EXPECT_FALSE(control_->IsInstalled("100%% Other"));

  // A unit linked in from elsewhere, or one outside [Unit], is not ours.
  const std::string foreign = dir_.WriteFile("foreign.service", "[Unit]\nDescription=Linked\n");
  ASSERT_EQ(::symlink(foreign.c_str(), (units_ + "/linked.service").c_str()), 0);
  dir_.WriteFile("units/misplaced.service", "[Service]\nDescription=Misplaced\n");
  // The linked unit and the Description outside [Unit] both go unmatched.
  EXPECT_FALSE(control_->IsInstalled("Linked"));
  EXPECT_FALSE(control_->IsInstalled("Misplaced"));
}

TEST_F(SystemdServiceTest, StartStopAndUninstallGoThroughSystemctl) {
  std::string error;
  ASSERT_TRUE(control_->Install({kName, kDisplayName, "/usr/bin/bramblesvc", {}}, &error));
  // Drops Install's own calls so the next check sees only Start's.
  Calls();

  EXPECT_TRUE(control_->Start(kName));
  EXPECT_EQ(
      Calls(),
      "start ServiceBrambleSweeperVer1.service\nis-active ServiceBrambleSweeperVer1.service\n");
  EXPECT_EQ(control_->Status(kName), ServiceState::kRunning);
  Calls();

  EXPECT_TRUE(control_->Stop(kName));
  EXPECT_EQ(
      Calls(),
      "stop ServiceBrambleSweeperVer1.service\nis-active ServiceBrambleSweeperVer1.service\n");
  EXPECT_EQ(control_->Status(kName), ServiceState::kStopped);

  ASSERT_TRUE(control_->Start(kName));
  Calls();
  EXPECT_TRUE(control_->Uninstall(kName, &error)) << error;
  // Uninstall stops and disables in one call, reloads, and deletes the unit file.
  EXPECT_EQ(Calls(), "disable --now ServiceBrambleSweeperVer1.service\ndaemon-reload\n");
  EXPECT_FALSE(testing::Exists(UnitPath()));
  EXPECT_FALSE(control_->IsInstalled(kDisplayName));

  EXPECT_FALSE(control_->Uninstall(kName, &error));
  EXPECT_NE(error.find("not installed"), std::string::npos) << error;
  // Uninstalling a missing unit fails before any systemctl call.
  EXPECT_EQ(Calls(), "");
}

TEST_F(SystemdServiceTest, StartAndStopSucceedOnlyByTheStateReached) {
  dir_.WriteFile("refuse-start", "");
  // start exits 1 and leaves failed, which reads as stopped, so Start reports false.
  EXPECT_FALSE(control_->Start(kName));
  EXPECT_EQ(control_->Status(kName), ServiceState::kStopped);

  // systemctl stop gave up (its time ran out) with the unit still on its way down.
  dir_.WriteFile("stuck", "");
  SetState("deactivating");
  // stop exits 0 but is-active still says deactivating, so Stop fails.
  EXPECT_FALSE(control_->Stop(kName));
  EXPECT_EQ(control_->Status(kName), ServiceState::kStopPending);
  // A service that ended in failure has stopped all the same.
  SetState("failed");
  // failed counts as stopped, so Stop succeeds without the state becoming inactive.
  EXPECT_TRUE(control_->Stop(kName));
}

TEST_F(SystemdServiceTest, StatusFollowsIsActive) {
  const struct {
    const char* word;
    ServiceState state;
  } cases[] = {
      {"active", ServiceState::kRunning},          {"reloading", ServiceState::kRunning},
      {"activating", ServiceState::kStartPending}, {"deactivating", ServiceState::kStopPending},
      {"inactive", ServiceState::kStopped},        {"failed", ServiceState::kStopped},
      {"unknown", ServiceState::kStopped},         {"", ServiceState::kStopped},
  };
  for (const auto& c : cases) {
    SetState(c.word);
    EXPECT_EQ(control_->Status(kName), c.state) << c.word;
  }
}

TEST_F(SystemdServiceTest, WithoutSystemctlNothingIsInstalledOrReported) {
  ScopedVariable missing("BRAMBLE_SYSTEMCTL", dir_ / "missing");
  // A new control is made after the variable changes, so this one sees the missing systemctl.
  const auto control = MakeServiceControl(ServiceBackend::kSystemd);
  std::string error;
  EXPECT_FALSE(control->Install({kName, kDisplayName, "/usr/bin/bramblesvc", {}}, &error));
  EXPECT_NE(error.find("systemctl"), std::string::npos) << error;
  EXPECT_FALSE(testing::Exists(UnitPath()));  // an install that failed leaves no unit
  EXPECT_FALSE(control->Start(kName));
  EXPECT_EQ(control->Status(kName), ServiceState::kStopped);
}

TEST(MakeServiceControl, TheEnvironmentChoosesOnlyWhenTheProgramLeavesTheChoiceOpen) {
  struct stat entry {};
  // lstat counts /run/systemd/system only as a real folder, not as a link to one.
  const std::string machine = ::lstat("/run/systemd/system", &entry) == 0 && S_ISDIR(entry.st_mode)
                                  ? "systemd"
                                  : "standalone";
  const struct {
    const char* variable;
    ServiceBackend preference;
    std::string expected;
  } cases[] = {
      {"systemd", ServiceBackend::kAuto, "systemd"},
      {"standalone", ServiceBackend::kAuto, "standalone"},
      {"something else", ServiceBackend::kAuto, machine},
      {"systemd", ServiceBackend::kStandalone, "standalone"},
      {"standalone", ServiceBackend::kSystemd, "systemd"},
  };
  for (const auto& c : cases) {
    ScopedVariable backend("BRAMBLE_SERVICE_BACKEND", c.variable);
    EXPECT_EQ(MakeServiceControl(c.preference)->Name(), c.expected) << c.variable;
  }
}

}  // namespace
}  // namespace bramble
