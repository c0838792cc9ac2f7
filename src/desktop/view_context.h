#pragma once
// What the Statistics and Schedule views are given by the main window: its loop, how it asks the
// user, and live access to the job list and the settings (both change while the window is open).

#include <functional>

namespace bramble {

class MainLoop;
class TKeepFiles;
class TKeepFileItem;
class UserDialogs;
struct Settings;

struct ViewContext {
  MainLoop* loop = nullptr;
  UserDialogs* dialogs = nullptr;
  // Null once the window has handed its jobs on.
  std::function<TKeepFiles*()> jobs;
  std::function<const Settings&()> settings;
  // The row of the job selected in the job list, -1 when none.
  std::function<int()> selected_row;
  // Opens the job properties dialog for `job` on its schedule page; whether it was accepted.
  std::function<bool(TKeepFileItem& job)> edit_schedule;
};

}  // namespace bramble
