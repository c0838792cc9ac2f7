#pragma once
// Runs another program (an external archiver) as an argv vector, never through a shell, and waits
// for it: its output is drained while it runs so that a talkative child never stalls on a full
// pipe, and a stop request ends it.

#include <functional>
#include <string>
#include <vector>

#include "platform/fs/folder_handle.h"

namespace bramble {

struct ProcessRequest {
  std::string executable;                        // an absolute path; PATH is not searched
  std::vector<std::string> arguments;            // argv[1] onwards, each passed as one argument
  const FolderHandle* working_folder = nullptr;  // where the child starts; nullptr: ours
  // Asked about twice a second while the child runs; true ends the child (and what it started).
  std::function<bool()> stop_requested;
  // Standard output kept in the outcome up to this many bytes (a status word); the rest of it and
  // standard error are thrown away.
  std::size_t keep_output = 0;
};

struct ProcessOutcome {
  bool started = false;
  int start_error = 0;           // errno when the child could not be started
  int exit_code = -1;            // the child's exit status; -1 when a signal ended it
  bool stopped = false;          // ended because a stop was requested
  std::size_t output_bytes = 0;  // standard output and standard error together
  std::string output;            // the start of standard output, see keep_output

  bool succeeded() const { return started && !stopped && exit_code == 0; }
};

ProcessOutcome RunProcess(const ProcessRequest& request);

// A path by which a child of this process reaches the entry `name` of an open folder of ours,
// whatever happens meanwhile to the path the folder was opened by. Valid while the folder stays
// open in this process.
std::string ChildEntryPath(const FolderHandle& folder, const std::string& name);

}  // namespace bramble
