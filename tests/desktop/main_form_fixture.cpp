/*
 * Builds a throwaway installation for main-window tests in a temporary folder. The constructor
 * points the settings, runtime, service-backend and service-folder variables there, creates the
 * folders, registers the main loop and installs the program hooks from a freshly written settings
 * file before any job exists. The destructor tears down in the reverse order: window, then
 * service, then loop. Helpers write and read the job list file, build window contexts whose
 * dialogs and job editor come from the fixture, drive the real service program through the
 * standalone backend, and WaitFor serves Qt's events while asynchronous work completes.
 * ScriptedDialogs records every message and pops answers from queues.
 */
#include "main_form_fixture.h"

#include <sys/stat.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QProcess>
#include <thread>

#include "core/control/process_main_loop.h"
#include "core/jobs/job_list_file.h"
#include "core/program/program_names.h"
#include "core/program/program_wiring.h"
#include "platform/service/service_control.h"

namespace bramble::testing {

// The question is recorded before an answer is taken, so it shows up in `asked` even when the
// script is empty and the answer falls back to false.
bool ScriptedDialogs::Ask(const QString& text) {
  asked.push_back(text);
  if (answers.empty()) return false;
  const bool answer = answers.front();
  answers.pop_front();
  return answer;
}

// Same pattern as Ask: the path is recorded and an empty script answers No.
TOverwriteAnswer ScriptedDialogs::AskOverwrite(const QString& path) {
  overwrite_asked.push_back(path);
  if (overwrite_answers.empty()) return TOverwriteAnswer::No;
  const TOverwriteAnswer answer = overwrite_answers.front();
  overwrite_answers.pop_front();
  return answer;
}

// The same flag is returned on every call; the text is kept in `told` together with Warn and
// Inform texts.
bool ScriptedDialogs::WarnWithDontShowAgain(const QString& text) {
  told.push_back(text);
  return dont_show_again;
}

// Members are initialised in declaration order, so prog exists before job_list is built from it;
// for example prog is the temp folder plus "prog/", which makes job_list end in
// "prog/KeepFile.dat".
MainFormFixture::MainFormFixture()
    : prog(dir / "prog/"),
      runtime(dir / "run"),
      settings_path(dir / "settings.conf"),
      job_list(prog + "KeepFile.dat"),
      settings_variable("BRAMBLE_SETTINGS", settings_path),
      runtime_variable("BRAMBLE_RUNTIME_DIR", runtime),
      backend_variable("BRAMBLE_SERVICE_BACKEND", "standalone"),
      service_dir_variable("BRAMBLE_SERVICE_DIR", dir / "services") {
  ::mkdir(prog.c_str(), 0755);
  ::mkdir(runtime.c_str(), 0700);
  // The loop is registered before the hooks are installed with it and stays registered until the
  // destructor clears it.
  SetMainLoop(&loop);
  WriteSettings();
  // A job's folder keeps the log name it got when its first job was made: the log settings of
  // this installation come before any job of the test.
  InstallProgramHooks(LoadSettings(ProgramKind::kDesktop, SettingsLocation{settings_path, ::geteuid()}, prog).settings,
                      loop);
}

// The window goes first so its shut-down still finds the loop and the service control; a service a
// test started is stopped before the loop is shut down and unregistered.
MainFormFixture::~MainFormFixture() {
  form.reset();
  // Nothing of a test outlives it: a service it started is stopped.
  MakeServiceControl(ServiceBackend::kStandalone)->Stop(kServiceName);
  loop.Shutdown();
  SetMainLoop(nullptr);
}

// The whole file is rewritten each time; for example an extra {"StartServiceWhenClose=1"} adds
// that line after the five fixed ones.
void MainFormFixture::WriteSettings(const std::vector<std::string>& extra) {
  std::string text = "StatisticPath=" + prog + "Statistics/\nLogPath=" + prog + "Logs/\nKeepData=" + job_list +
                     "\nLoggingMode=2\nServiceBackend=standalone\n";
  for (const std::string& line : extra) text += line + "\n";
  dir.WriteFile("settings.conf", text);
  ::chmod(settings_path.c_str(), 0600);
}

// With a keep date of 1 by last write time, a file written ten days earlier qualifies; the job
// starts disabled, so only a test that enables it runs it.
std::unique_ptr<TKeepFileItem> MainFormFixture::MoveJob(const std::string& work, const std::string& archive) const {
  auto job = std::make_unique<TKeepFileItem>();
  job->SetStartFolder(work);
  job->SetDestination(archive);
  job->SetDoIt(TKeepFileAction::afMove);
  job->SetFileDate(TFileTimeType::ftLastWriteTime);
  job->SetKeepDate(1);
  job->SetEnabled(false);
  job->Description = work;
  return job;
}

// An ASSERT in a void helper ends only this helper, so a failed save is reported while the calling
// test carries on.
void MainFormFixture::WriteJobList(const std::vector<const TKeepFileItem*>& jobs) const {
  std::string error;
  ASSERT_TRUE(SaveJobListFile(job_list, jobs, &error)) << error;
}

// Ownership of each loaded item moves into the returned vector.
std::vector<std::unique_ptr<TKeepFileItem>> MainFormFixture::ReadJobList() const {
  std::vector<std::unique_ptr<TKeepFileItem>> jobs;
  for (auto& job : LoadJobListFile(job_list).jobs) jobs.push_back(std::move(job.item));
  return jobs;
}

std::vector<std::string> MainFormFixture::ListedFolders() const {
  std::vector<std::string> folders;
  for (const auto& job : ReadJobList()) folders.push_back(job->StartFolder());
  return folders;
}

// The context captures `this` through EditJob, so the fixture must outlive the window; without a
// real editor an unset edit_job answers kCancel.
TFormContext MainFormFixture::Context() {
  TFormContext context;
  context.settings_location = SettingsLocation{settings_path, ::geteuid()};
  context.program_folder = prog;
  context.service_program = ServiceProgram();
  context.dialogs = &dialogs;
  if (!real_editor) {
    context.EditJob = [this](TKeepFileItem& job, bool is_new) {
      return edit_job ? edit_job(job, is_new) : TEditResult::kCancel;
    };
  }
  return context;
}

// Any previous window is destroyed without close(), unlike CloseForm.
TForm1& MainFormFixture::OpenForm() {
  form = std::make_unique<TForm1>(Context());
  return *form;
}

// close() runs the window's shut-down before destruction; with no window only the reset happens.
void MainFormFixture::CloseForm() {
  if (form) form->close();
  form.reset();
}

std::string MainFormFixture::ServiceProgram() { return BRAMBLE_SERVICE_PROGRAM_PATH; }

// Standard input comes from the null device so the program cannot wait on input; its standard
// error is printed when it exits non-zero.
void MainFormFixture::InstallService() {
  QProcess install;
  install.setStandardInputFile(QProcess::nullDevice());
  install.start(QString::fromStdString(ServiceProgram()), {"/install"});
  ASSERT_TRUE(install.waitForFinished(60000));
  ASSERT_EQ(install.exitCode(), 0) << install.readAllStandardError().toStdString();
  ASSERT_TRUE(MakeServiceControl(ServiceBackend::kStandalone)->IsInstalled(kServiceDisplayName));
}

bool MainFormFixture::ServiceRunning() const {
  return MakeServiceControl(ServiceBackend::kStandalone)->Status(kServiceName) == ServiceState::kRunning;
}

bool MainFormFixture::StartService() { return MakeServiceControl(ServiceBackend::kStandalone)->Start(kServiceName); }

// done is checked before the deadline, so a condition that already holds returns true at once;
// otherwise each round serves events for up to 20 ms and sleeps 10 ms.
bool MainFormFixture::WaitFor(const std::function<bool()>& done, std::chrono::milliseconds timeout) {
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  while (!done()) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return true;
}

}  // namespace bramble::testing
