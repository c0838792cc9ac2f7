#pragma once
// The action half of handling a file: what the job does with a file found old (move, copy,
// delete, recycle, archive in place, report), and the dead-shortcut cleanup that runs before the
// age test. Everything works relative to the descriptor of the folder that lists the file, so a
// link is acted on as itself and a folder swapped for a link cannot redirect an action.

#include <string>

#include "platform/fs/entry_ops.h"
#include "platform/fs/folder_handle.h"
#include "platform/time/clock.h"

namespace bramble {

class TScanFolderThread;

// A file as the walk hands it over. The references live as long as the call.
struct TFoundFile {
  const FolderHandle& folder;      // the open folder that lists the file
  const std::string& folder_path;  // its path, without a trailing "/" ("" for the root)
  const std::string& name;         // the entry in that folder
  const std::string& path;         // folder_path + "/" + name, as records name the file
  EntryInfo info;                  // kind (a regular file or a link), size and times as examined
  LocalDateTime file_time;         // the stamp the age test used, at its two-second resolution
};

// Carries out the job's action on a file found old, with its attempts (the run's ScanAttempts,
// WaitAfterEachAttempt and TryAgainScan), records, counters, TotalFileSize, file statistics and
// progress. A file that fails is counted and recorded; it never ends the run. A stop cuts the
// pause between two attempts short: the failure is then final.
void PrepareFileAction(TScanFolderThread& worker, const TFoundFile& file);

// For a move with shortcuts and DeleteBadShortcut: removes a shortcut made by the system whose
// moved file is gone, in either mode and whatever its age, with its "Delete Shortcut" record. True
// when it removed the file (nothing more is done with it).
bool DeleteDeadShortcut(TScanFolderThread& worker, const TFoundFile& file);

// After a move with CreateShortcut: the shortcut `file`.url pointing to `moved_path`, with its
// "Create Shortcut" record, or an "Error" record when it cannot be written.
void LeaveShortcut(TScanFolderThread& worker, const TFoundFile& file,
                   const std::string& moved_path);

}  // namespace bramble
