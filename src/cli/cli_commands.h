#pragma once
// The commands of bramblectl in one table: the dispatch finds a command by name, prints its
// help, and gives it the job list read or ready to change, as the command declares.

#include <istream>
#include <ostream>
#include <string_view>
#include <vector>

#include "cli/cli_args.h"

namespace bramble {

class CliJobList;
class MainLoop;
struct Settings;

enum class JobListUse {
  kNone,      // needs neither settings nor jobs
  kSettings,  // reads the settings only
  kRead,      // reads the job list
  kChange,    // changes it: refused while the service runs, written back after success
};

struct CliCall {
  CliArgs args;
  std::ostream& out;
  std::ostream& err;                   // questions and the progress line; never the results
  std::istream& in;                    // the answers to questions
  const Settings* settings = nullptr;  // set for every use but kNone
  MainLoop* loop = nullptr;            // set with the settings
  CliJobList* jobs = nullptr;          // set for kRead and kChange
};

struct CliCommand {
  std::string_view name;
  std::string_view usage;  // the arguments after the name
  std::string_view help;
  JobListUse use;
  int (*run)(CliCall& call);  // the exit code; errors are thrown as CliError
};

const std::vector<CliCommand>& CliCommands();

// The commands of each group, for the table.
int ListCommand(CliCall& call);
int ShowCommand(CliCall& call);
int AddCommand(CliCall& call);
int SetCommand(CliCall& call);
int RemoveCommand(CliCall& call);
int EnableCommand(CliCall& call);
int DisableCommand(CliCall& call);
int NextCommand(CliCall& call);
int ExportCommand(CliCall& call);
int ImportCommand(CliCall& call);
int MaskCommand(CliCall& call);
int FormatCommand(CliCall& call);
int RunCommand(CliCall& call);
int LogsCommand(CliCall& call);
int RestoreCommand(CliCall& call);
int ReportActionCommand(CliCall& call);
int StatsCommand(CliCall& call);
int ConvertLogsCommand(CliCall& call);

}  // namespace bramble
