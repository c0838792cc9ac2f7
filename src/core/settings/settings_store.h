#pragma once
// Loading and saving the settings file both programs share.
//
// A missing file or value gives the default, never an error. A program running as root trusts
// only a file that no other user can have changed: a file writable by group or others, or owned
// by another user, is refused (error result and a trace line) and the defaults are used.

#include <sys/types.h>
#include <string>

#include "core/settings/settings.h"

namespace bramble {

struct SettingsLocation {
  std::string path;
  // The user the file is read for; 0 (root) makes the ownership rules apply.
  uid_t effective_uid = 0;

  // $BRAMBLE_SETTINGS when set and not empty, else the path fixed at build time; the process's
  // effective user.
  static SettingsLocation FromEnvironment();
};

struct SettingsLoad {
  Settings settings;
  // Empty when the file was read or does not exist; otherwise why the defaults are used.
  std::string error;
};

// StartLogger alone, read before anything else (the trace is not running yet, so a refusal only
// shows in `error`). 0 when missing or not a number.
int ReadStartLogger(const SettingsLocation& location, std::string* error = nullptr);

// Every value `kind` reads, with its fallbacks, traced line by line (the SMTP password masked).
// The desktop program gets trailing "/" on non-empty LogPath and StatisticPath, the statistics
// folder created and ErrorLogPath replaced by `program_folder` when it is not a folder. The
// service ignores `program_folder`: its folder comes from StatisticPath.
SettingsLoad LoadSettings(ProgramKind kind, const SettingsLocation& location,
                          const std::string& program_folder);
// The same for the running program: its settings file, its user and its executable's folder.
SettingsLoad LoadSettings(ProgramKind kind);

// The desktop program's save: every value except StartLogger, which keeps the line the file has,
// as do names this version does not know. The file is replaced atomically with mode 0600 (it holds
// the SMTP password); on failure the old file stays and `error` says why.
bool SaveSettings(const Settings& settings, const SettingsLocation& location,
                  std::string* error = nullptr);

}  // namespace bramble
