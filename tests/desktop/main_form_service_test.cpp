// The window and the real service taking turns with the jobs (standalone backend).

#include <QAction>

#include "core/program/program_names.h"
#include "desktop/keep_file_string_grid.h"
#include "main_form_fixture.h"
#include "platform/service/service_control.h"

namespace bramble::testing {
namespace {

class MainFormServiceTest : public MainFormFixture {
 protected:
  // Every test starts with one disabled move job in the list file.
  void SetUp() override {
    auto job = MoveJob(dir / "work1", dir / "archive1");
    WriteJobList({job.get()});
  }
};

// Opening the window stops the running service and enables only Start; with the setting on,
// closing starts the service again.
TEST_F(MainFormServiceTest, OpeningStopsTheServiceAndClosingStartsItAgain) {
  WriteSettings({"StartServiceWhenClose=1"});
  InstallService();
  ASSERT_TRUE(StartService());
  TForm1& window = OpenForm();
  EXPECT_FALSE(ServiceRunning());
  ASSERT_EQ(window.KeepFiles()->Items().Count(), 1);
  EXPECT_TRUE(window.Action("ActionServiceStart")->isEnabled());
  EXPECT_FALSE(window.Action("ActionServiceStop")->isEnabled());
  CloseForm();
  EXPECT_TRUE(ServiceRunning());
}

TEST_F(MainFormServiceTest, ClosingLeavesTheServiceStoppedWhenTheSettingIsOff) {
  WriteSettings({"StartServiceWhenClose=0"});
  InstallService();
  OpenForm();
  CloseForm();
  EXPECT_FALSE(ServiceRunning());
}

// Even with StartServiceWhenClose on, ending the session closes the window and leaves the service
// stopped.
TEST_F(MainFormServiceTest, TheEndOfTheDesktopSessionLeavesTheServiceStopped) {
  WriteSettings({"StartServiceWhenClose=1"});
  InstallService();
  TForm1& window = OpenForm();
  window.SystemShuttingDown();
  EXPECT_TRUE(window.Closed());
  form.reset();
  EXPECT_FALSE(ServiceRunning());
}

// The service stays stopped both right after the action and after the window is destroyed, so
// destruction does not restart it.
TEST_F(MainFormServiceTest, ExitAndStopServiceLeavesItStopped) {
  WriteSettings({"StartServiceWhenClose=1"});
  InstallService();
  ASSERT_TRUE(StartService());
  TForm1& window = OpenForm();
  ASSERT_TRUE(window.Action("ActionExitAndStop")->isEnabled());
  window.Action("ActionExitAndStop")->trigger();
  EXPECT_TRUE(window.Closed());
  EXPECT_FALSE(ServiceRunning());
  form.reset();
  EXPECT_FALSE(ServiceRunning());
}

// Ziping is toggled in the window, but the list the service now owns still reads false, so the
// window closed without saving.
TEST_F(MainFormServiceTest, AServiceStartedElsewhereClosesTheWindowWhichThenNeverWritesTheList) {
  WriteSettings({"StartServiceWhenClose=1"});
  InstallService();
  TForm1& window = OpenForm();
  // A change the window would write when it still held the list.
  window.Grid()->SelectRow(0);
  window.Action("ActionSetZiping")->trigger();
  ASSERT_TRUE(StartService());
  ASSERT_TRUE(WaitFor([&] { return window.Closed(); }));
  const auto jobs = ReadJobList();
  ASSERT_EQ(jobs.size(), 1u);
  EXPECT_FALSE(jobs[0]->Ziping());
  EXPECT_TRUE(ServiceRunning());
}

// With dont_show_again set, the single warning turns ShowWarningRunService off in the saved
// settings; the Ziping change reaches the list before the service starts.
TEST_F(MainFormServiceTest, StartServiceSavesTheListHandsItOverAndCloses) {
  WriteSettings({"StartServiceWhenClose=0", "ShowWarningRunService=1"});
  InstallService();
  TForm1& window = OpenForm();
  window.Grid()->SelectRow(0);
  window.Action("ActionSetZiping")->trigger();
  dialogs.dont_show_again = true;
  window.Action("ActionServiceStart")->trigger();
  EXPECT_TRUE(window.Closed());
  EXPECT_TRUE(ServiceRunning());
  ASSERT_EQ(dialogs.told.size(), 1);
  EXPECT_TRUE(dialogs.told[0].startsWith("When service is started"));
  const auto jobs = ReadJobList();
  ASSERT_EQ(jobs.size(), 1u);
  EXPECT_TRUE(jobs[0]->Ziping());
  EXPECT_FALSE(LoadSettings(ProgramKind::kDesktop, SettingsLocation{settings_path, ::geteuid()}, prog)
                   .settings.ShowWarningRunService);
}

// InstallService is not called here, so the start asks to install; answering No leaves the window
// open with its one job.
TEST_F(MainFormServiceTest, StartServiceAsksToInstallAndNoEndsIt) {
  TForm1& window = OpenForm();
  dialogs.answers = {false};
  window.Action("ActionServiceStart")->trigger();
  ASSERT_EQ(dialogs.asked.size(), 1);
  EXPECT_EQ(dialogs.asked[0], "Service is not installed.  Install it now?");
  EXPECT_FALSE(window.Closed());
  EXPECT_FALSE(ServiceRunning());
  EXPECT_EQ(window.KeepFiles()->Items().Count(), 1);
}

// The list file is rewritten with two jobs while the window still holds one; stopping the service
// must reload it, and workB ends up at index 1.
TEST_F(MainFormServiceTest, StopServiceRereadsTheJobListTheServiceWrote) {
  WriteSettings({"StartServiceWhenClose=0"});
  InstallService();
  TForm1& window = OpenForm();
  // A disabled window leaves the service alone (Timer1 rests), so the test can stop it by the
  // window's own action.
  window.setEnabled(false);
  auto a = MoveJob(dir / "workA", dir / "archive");
  auto b = MoveJob(dir / "workB", dir / "archive");
  WriteJobList({a.get(), b.get()});
  ASSERT_TRUE(StartService());
  // The Stop action is enabled by hand because the disabled window never updated its actions for
  // the service started above.
  window.Action("ActionServiceStop")->setEnabled(true);
  window.Action("ActionServiceStop")->trigger();
  EXPECT_FALSE(ServiceRunning());
  EXPECT_TRUE(dialogs.told.isEmpty());
  EXPECT_FALSE(window.Closed());
  ASSERT_EQ(window.KeepFiles()->Items().Count(), 2);
  EXPECT_EQ(window.KeepFiles()->Items()[1].StartFolder(), dir / "workB");
}

}  // namespace
}  // namespace bramble::testing
