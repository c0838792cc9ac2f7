/*
 * Holds the one table of bramblectl commands. Each entry gives the name the dispatch matches, the
 * usage and help printed by --help, the JobListUse that decides what the dispatch loads before the
 * call, and the function to run. The entry order is the order ProgramHelp lists the commands in,
 * and FindCommand returns the first entry whose name is equal.
 */
#include "cli/cli_commands.h"

namespace bramble {

const std::vector<CliCommand>& CliCommands() {
  // A function-local static, built on the first call and shared by every later one; its
  // string_views point at literals, which outlive it. The use values decide gating. Only add, set,
  // remove, enable, disable and import are kChange, so only they are refused while the service
  // runs without --force. run, restore and report-action are kRead, so they get the job list but
  // skip the service check. convert-logs gets the settings but no job list. mask and format run
  // with neither settings nor jobs. Help texts keep their embedded line breaks: CommandHelp prints
  // them verbatim. The two-line usage of report-action likewise appears as written in both the
  // command help and the ProgramHelp list.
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
      {"export", "",
       "Writes every job as JSON, {\"format\": \"bramble-jobs\", \"version\": 1,\n"
       "\"jobs\": [...]}, each job with its fields by the names show uses, the schedule's\n"
       "inside \"Scheduler\" ({\"Week\": 127, ...}). A byte that is not UTF-8 is written as\n"
       "\\udc80 + byte.",
       JobListUse::kRead, ExportCommand},
      {"import", "FILE [--replace | --merge]",
       "Reads jobs as export writes them from FILE (- for the standard input). The whole file\n"
       "is checked first; a fault names the job (number in the file, StartFolder) and field,\n"
       "and changes nothing. Fields left out take the values of a new job as add makes it.\n"
       "--replace (default): the job list becomes the file's jobs; --merge: jobs on the\n"
       "StartFolder of a job in the file take that job's fields, the others are appended.",
       JobListUse::kChange, ImportCommand},
      {"run", "N [--report]",
       "Runs job N once, now, in the foreground, as the service runs it: its log and statistics\n"
       "are written and its events raised, whether or not the job is enabled. --report only\n"
       "lists what the job would do and changes nothing in its folders. Prints every record\n"
       "of the run as it is written, its fields as in the job log separated by TAB (a \\, TAB,\n"
       "CR or LF inside a field as \\\\, \\t, \\r, \\n). Ctrl-C stops the job as the Stop\n"
       "button does. Exit 0 when no file failed, 1 when some failed or the run was stopped,\n"
       "4 when another process (the service, the desktop program, another bramblectl) is\n"
       "running a job on the same folder: then nothing is done.",
       JobListUse::kRead, RunCommand},
      {"logs", "[--job N] [--period P] [--action A] [--json]",
       "The records of the job logs as the Logs page loads them: mark, date, time, action,\n"
       "file, destination, size, archive size, TAB-separated (escaped as for run). --job:\n"
       "only job N's log; --period: All Time (0), Last Day (1), Last 2 Days .. Last 6 Days,\n"
       "Last Week (7), Last 2 Week, Last 3 Week, Last Month (10), Last 2 Month, Last 3 Month,\n"
       "Last Half Year, Last Year (14); --action: All Actions (0), Archived, Deleted,\n"
       "Recycle Bin, Moved, Copyed, Report, Error, Recreate Folder, Shortcut, Start / Stop,\n"
       "Totals (11). Entries by number or name, case and spaces aside (last-week).",
       JobListUse::kRead, LogsCommand},
      {"restore", "[--job N] [--period P] [--file PATTERN] [--delete-source] [--yes]",
       "Puts the moved, copied and packed files the logs list back where they were, oldest\n"
       "record first. --file: only files whose name matches the mask (a mask with a / is\n"
       "matched against the path: /srv/w/*.log the whole path, sub/*.log its end);\n"
       "--delete-source: deletes each stored copy once its file is back; --yes: overwrites\n"
       "without asking (else: yes, no, abort or all for each file in the way). Prints one\n"
       "result row per file: result, file, error. Exit 1 when one failed.",
       JobListUse::kRead, RestoreCommand},
      {"report-action",
       "delete|recycle|copy|move|archive [--job N] [--period P] [--file PATTERN] [--to DIR]\n"
       "              [--keep-structure] [--yes]",
       "Acts on the old files that report runs listed: deletes them, sends them to the trash,\n"
       "copies or moves them to DIR (--keep-structure keeps their folders below the job's\n"
       "work folder; else they land in DIR itself), or packs each in place. Asks first unless\n"
       "--yes. Prints one result row per file. Exit 1 when one failed.",
       JobListUse::kRead, ReportActionCommand},
      {"stats", "N [--year Y] [--month M]",
       "Job N's statistics as the Statistics page charts them: the monthly rows of year Y\n"
       "(default this year), or with --month the daily rows of that month, in megabytes.",
       JobListUse::kRead, StatsCommand},
      {"convert-logs", "",
       "Converts job logs of the older format (*.log) in the log folder to the current one\n"
       "(*.v214.log); a log whose new name is taken is kept as it is.",
       JobListUse::kSettings, ConvertLogsCommand},
      {"mask", "MASK PATH",
       "The pattern of MASK and whether it matches PATH (exit 0 match, 1 not).", JobListUse::kNone,
       MaskCommand},
      {"format", "TEMPLATE --work DIR --dest DIR --file PATH",
       "The expansion of a destination file name template and whether it is a bad path\n"
       "(exit 0 good, 1 bad).",
       JobListUse::kNone, FormatCommand},
  };
  // Callers get a reference into the static table, so a CliCommand reference held by the dispatch
  // stays valid for the rest of the program.
  return commands;
}

}  // namespace bramble
