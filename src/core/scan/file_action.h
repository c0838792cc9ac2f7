#pragma once
// The action half of handling a file: what the job does with a file found old (move, copy,
// delete, recycle, archive in place, report), and the dead-shortcut cleanup that runs before the
// age test. Everything works relative to the descriptor of the folder that lists the file.

#include <string>

#include "platform/clock.h"
#include "platform/entry_status.h"
#include "platform/folder_handle.h"

namespace bramble {

class TScanFolderThread;

// A file as the walk hands it over. The references live as long as the call.
struct TFoundFile {
  const FolderHandle& folder;      // the open folder that lists the file
  const std::string& folder_path;  // its path, without a trailing "/" ("" for the root)
  const std::string& name;         // the entry in that folder
  std::string path;                // folder_path + "/" + name, as records name the file
  EntryStatus status;              // kind (a regular file or a link), size and times as examined
  LocalDateTime file_time;         // the stamp the age test used, at its two-second resolution
};

// Carries out the job's action on a file found old, with its attempts, records, counters and
// progress. From the worker it takes the job (Options), Counters, TotalFileSize, its own
// LastErrorText, Terminated, WalkedFolder (the part of a path before the relative target path)
// and the hand-overs WriteLog, ShowScanedFile, ShowProgress and AddFileStatistic. A file that
// fails is counted and recorded; it never ends the run.
void PrepareFileAction(TScanFolderThread& worker, const TFoundFile& file);

// For a move with shortcuts: removes a shortcut made by the system whose moved file is gone, in
// either mode and whatever its age. True when it removed the file (nothing more is done with it).
bool DeleteDeadShortcut(TScanFolderThread& worker, const TFoundFile& file);

}  // namespace bramble
