#pragma once
// The records a log command works on, chosen as on the Logs page: --job N (the n-th job's work
// folder, else every job), --period P and --action A (an entry of the time or action filter, by
// its number or its caption, e.g. "Last Week", last-week, 7), and --file PATTERN for the commands
// that act on files.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "cli/cli_commands.h"
#include "core/logview/log_filter.h"
#include "core/logview/log_table.h"

namespace bramble {

struct LogSelection {
  TLogFilter filter;
  // The chosen jobs' work folders and destinations: where a row's paths may lie.
  std::vector<std::string> folders;
  std::vector<std::string> work_folders;  // of the chosen jobs, in list order
};

// Takes --job, --period and --action from the call's arguments.
LogSelection TakeLogSelection(CliCall& call);

// The entry of `text` in `captions`: its number, or its caption with case, spaces, "/", "-" and
// "_" and a plural "s" not counting. Throws CliError naming the captions otherwise.
int FilterEntry(std::string_view text, const std::vector<std::string_view>& captions,
                std::string_view option);

// Loads the log table of the selection, with the reading progress on a terminal.
TLogTable LoadSelectedLogs(CliCall& call, const LogSelection& selection);

// Marks every unmarked row of `kind` whose file (the former path of a restorable row, the file of
// a report row) matches the mask `pattern`: a mask without "/" the whole file name, one starting
// with "/" the whole path, any other the path's end from a "/" on (sub/*.txt); no pattern matches
// every row. Gives the number of rows marked.
int MarkRows(TLogTable& table, TLogRowKind kind, const std::optional<std::string>& pattern);

// Prints the rows of the result window, "Result TAB File TAB Error", and gives the number of
// "Error" rows.
int PrintResultRows(std::ostream& out, const std::vector<std::string>& lines,
                    std::string_view word);

}  // namespace bramble
