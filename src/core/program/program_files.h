#pragma once
// Every file and folder the three programs open outside a job's tree, with who may own and write
// it and how it is opened. A service run as root trusts only what no other user can change, so
// each of them goes through the trusted opener (folder_handle.h: a link is followed only where
// nobody but root and the program's user could have laid it), and each lock is one no other user
// can hold (it lives in the runtime folder, which only the program's user can write). A new file
// of the programs' own is added here with the way it is opened.

#include <array>
#include <string_view>

namespace bramble {

struct TProgramFile {
  std::string_view What;
  std::string_view Where;     // installed layout; a setting or variable that moves it in brackets
  std::string_view Owner;     // who may own and write it
  std::string_view OpenedBy;  // the opener every access goes through
};

inline constexpr std::array<TProgramFile, 16> kProgramFiles = {{
    {"runtime folder",
     "root: /run/bramble-sweeper (the unit's RuntimeDirectory=, else made 0755); another user: "
     "$XDG_RUNTIME_DIR, else /tmp/bramble-sweeper-<uid> (made 0700) [$BRAMBLE_RUNTIME_DIR]",
     "the program's user alone; never /run/lock or /tmp themselves",
     "FolderHandle::OpenPrivate: refused when another user owns or can write it, or could have "
     "laid the way to it"},
    {"pid file <service>.pid", "runtime folder", "the service's user, 0644",
     "OpenPrivateFile (no link, a regular file of the user's own); a pid file of another user "
     "names no service; its lock is taken without waiting"},
    {"named locks <name>.lock: one desktop program, one run per work folder, editors of a log or "
     "statistics folder",
     "runtime folder", "the program's user, 0644 or 0600",
     "TakeLockFile (OpenPrivateFile, never waits); EditLock waits at most two seconds, for the "
     "user's own programs only"},
    {"standalone service log <service>.log", "runtime folder", "the service's user, 0600",
     "OpenPrivateFile"},
    {"desktop program's socket brambleui.instance", "runtime folder", "the desktop's user",
     "QLocalServer with UserAccessOption"},
    {"settings file", "/etc/bramble-sweeper/settings.conf [$BRAMBLE_SETTINGS]",
     "root (the program's user), 0600: never writable by group or others",
     "read by ReadFileWithOwnership, refused as root when another user owns it or can change it; "
     "written by WriteFileAtomically"},
    {"job-list file", "/var/lib/bramble-sweeper/KeepFile.dat [KeepData]",
     "root (the program's user), never writable by group or others",
     "read by ReadFileWithOwnership with the same refusal; written by WriteFileAtomically"},
    {"service registration and systemd unit",
     "/etc/bramble-sweeper/services/<name>.conf [$BRAMBLE_SERVICE_DIR], "
     "/etc/systemd/system/<name>.service [$BRAMBLE_SYSTEMD_UNIT_DIR]",
     "root, 0644", "FolderHandle::OpenTrusted with an owner check; WriteFileAtomically"},
    {"data files EventList.dat, EmailList.dat, the archiver list, logger.ini, lastversion.txt",
     "beside the job list / the program's folder", "the program's user",
     "ReadFileIfExists / ReadWholeFile (OpenTrustedFile); WriteFileAtomically"},
    {"job logs", "/var/log/bramble-sweeper/ [LogPath]", "the program's user; the folder may be "
     "shared",
     "SharedAppendFile (folder by OpenTrusted, no link at the name, regular files only); cut and "
     "emptied under EditLock; read back as input, never as truth"},
    {"diagnostic log (trace)", "the log folder [the trace settings]", "the program's user",
     "AppendToFile (SharedAppendFile)"},
    {"statistics files", "/var/lib/bramble-sweeper/Statistics/ [StatisticPath]",
     "the program's user",
     "folder by FolderHandle::OpenTrusted, replaced whole under the folder's EditLock; read by "
     "ReadFileIfExists"},
    {"metrics file", "[MetricsFile]", "the service's user, 0644 for the collector",
     "WriteFileAtomically (folder by OpenTrusted)"},
    {"error files except.log, except.log.zip, screenshots",
     "the program's folder [ErrorLogPath]", "the desktop program's user; the archive 0600",
     "AppendToFile, ReadWholeFile, WriteFileAtomically, RemoveFileInTrustedFolder; screenshots "
     "listed without links"},
    {"language files", "/usr/share/bramble-sweeper/ [Language]", "root",
     "ReadFileIfExists (OpenTrustedFile)"},
    {"folder icon and help files' sources", "the program's folder", "root",
     "FolderHandle::OpenTrusted; the copies go into the job's own folders"},
}};

}  // namespace bramble
