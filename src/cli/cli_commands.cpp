#include "cli/cli_commands.h"

namespace bramble {

const std::vector<CliCommand>& CliCommands() {
  static const std::vector<CliCommand> commands{
      {"list", "", "One line per job: number, state, action, keep time, work folder, next run.",
       JobListUse::kRead, ListCommand},
      {"show", "N [--json]", "Every field of job N as \"Name = value\" lines, or one JSON object.",
       JobListUse::kRead, ShowCommand},
      {"add", "FOLDER [NAME=VALUE ...]",
       "Adds a disabled job for FOLDER keeping files one day, then sets the fields given.",
       JobListUse::kChange, AddCommand},
      {"set", "N NAME=VALUE ...",
       "Changes fields of job N by their names (see show), e.g. DoIt=afCopy KeepDate=-120\n"
       "IncludeFileList=\"*.log,*.txt\" Scheduler.Mode=0 Scheduler.Minutes=30.",
       JobListUse::kChange, SetCommand},
      {"remove", "N", "Removes job N.", JobListUse::kChange, RemoveCommand},
      {"enable", "N", "Lets job N run by its schedule.", JobListUse::kChange, EnableCommand},
      {"disable", "N", "Keeps job N from running.", JobListUse::kChange, DisableCommand},
      {"next", "N [--count K]", "The next K (default 1) run moments of job N's schedule.",
       JobListUse::kRead, NextCommand},
      {"mask", "MASK PATH",
       "The pattern of MASK and whether it matches PATH (exit 0 match, 1 not).", JobListUse::kNone,
       MaskCommand},
      {"format", "TEMPLATE --work DIR --dest DIR --file PATH",
       "The expansion of a destination file name template and whether it is a bad path\n"
       "(exit 0 good, 1 bad).",
       JobListUse::kNone, FormatCommand},
  };
  return commands;
}

}  // namespace bramble
