#pragma once
// The main window on a temporary installation: its own settings file, program folder, runtime
// folder and service registrations, the standalone service backend, scripted message boxes.

#include <gtest/gtest.h>

#include <QStringList>
#include <chrono>
#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/jobs/keep_file_item.h"
#include "desktop/main_form.h"
#include "desktop/qt_main_loop.h"
#include "desktop/user_dialogs.h"
#include "support/scoped_variable.h"
#include "support/temp_dir.h"

namespace bramble::testing {

// Answers the window's questions from a script and keeps what it was told.
class ScriptedDialogs final : public UserDialogs {
 public:
  bool Ask(const QString& text) override;
  void Warn(const QString& text) override { told.push_back(text); }
  void Inform(const QString& text) override { told.push_back(text); }
  bool WarnWithDontShowAgain(const QString& text) override;
  TLogConversionAnswer AskConvertOldLogs() override {
    ++old_logs_asked;
    return old_logs_answer;
  }
  TOverwriteAnswer AskOverwrite(const QString& path) override;

  // Answers for Ask, in order; No when they run out.
  std::deque<bool> answers;
  bool dont_show_again = false;
  TLogConversionAnswer old_logs_answer = TLogConversionAnswer::kCancel;
  int old_logs_asked = 0;
  // Answers for AskOverwrite, in order; No when they run out.
  std::deque<TOverwriteAnswer> overwrite_answers;
  QStringList overwrite_asked;
  QStringList asked;
  QStringList told;
};

class MainFormFixture : public ::testing::Test {
 protected:
  MainFormFixture();
  ~MainFormFixture() override;

  // The settings file with the program folder's paths, plus `extra` lines ("Name=value").
  void WriteSettings(const std::vector<std::string>& extra = {});
  // A disabled move job from `work` into `archive` keeping files one day by their last write.
  std::unique_ptr<TKeepFileItem> MoveJob(const std::string& work, const std::string& archive) const;
  void WriteJobList(const std::vector<const TKeepFileItem*>& jobs) const;
  // The start folders of the jobs in the list file.
  std::vector<std::string> ListedFolders() const;
  std::vector<std::unique_ptr<TKeepFileItem>> ReadJobList() const;

  TFormContext Context();
  TForm1& OpenForm();
  // Closes the window (shut-down runs) and destroys it.
  void CloseForm();

  static std::string ServiceProgram();
  // Registers the real service program with the standalone backend.
  void InstallService();
  bool ServiceRunning() const;
  // Starts the installed service and waits until it runs.
  bool StartService();

  // Serves Qt's events until `done` holds or `timeout` passed.
  static bool WaitFor(const std::function<bool()>& done,
                      std::chrono::milliseconds timeout = std::chrono::seconds(60));

  TempDir dir;
  const std::string prog;  // ends in "/"
  const std::string runtime;
  const std::string settings_path;
  const std::string job_list;
  ScopedVariable settings_variable;
  ScopedVariable runtime_variable;
  ScopedVariable backend_variable;
  ScopedVariable service_dir_variable;
  QtMainLoop loop;
  ScriptedDialogs dialogs;
  std::function<TEditResult(TKeepFileItem&, bool)> edit_job;
  // The window edits jobs with its own properties dialog instead of `edit_job`.
  bool real_editor = false;
  std::unique_ptr<TForm1> form;
};

}  // namespace bramble::testing
