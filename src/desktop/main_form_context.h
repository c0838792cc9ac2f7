#pragma once
// What the main window is given from outside: where its files are, how it asks the user, and the
// job editor (a later dialog) behind a hook.

#include <functional>
#include <string>

#include "core/editor/job_edit_rules.h"
#include "core/settings/settings_store.h"

namespace bramble {

class TKeepFileItem;
class UserDialogs;

struct TFormContext {
  SettingsLocation settings_location;
  // The executable's folder, ending in "/": default paths, default_backup.bsw, language files.
  std::string program_folder;
  // The service program run with "/install" and "/uninstall".
  std::string service_program;
  // Not owned; null: Qt's message boxes.
  UserDialogs* dialogs = nullptr;
  // Edits `job` (a fresh one filled with the defaults or a template when `is_new`). Empty: a new
  // job asks for its folder with a folder dialog, an existing one is left as it is (kCancel).
  std::function<TEditResult(TKeepFileItem& job, bool is_new)> EditJob;
};

}  // namespace bramble
