// The commands on the job logs: reading them back, restoring what they list, acting on what report
// runs found, and converting logs of the older format.

#include <unistd.h>

#include <array>
#include <utility>

#include "cli/cli_commands.h"
#include "cli/cli_error.h"
#include "cli/cli_job_list.h"
#include "cli/field_line.h"
#include "cli/json_text.h"
#include "cli/log_selection.h"
#include "cli/progress_line.h"
#include "core/logview/log_convert.h"
#include "core/logview/report_actions.h"
#include "core/logview/restore_row.h"
#include "core/naming/archivator_list.h"
#include "core/settings/settings.h"
#include "core/text/language.h"

namespace bramble {
namespace {

// The columns printed, in the table's order; the archiving column is never filled from a file.
constexpr std::array<std::pair<TLogColumn, std::string_view>, 8> kPrintedColumns{{
    {lcMark, "Mark"},
    {lcDate, "Date"},
    {lcTime, "Time"},
    {lcAction, "Action"},
    {lcFile, "File"},
    {lcDestination, "Destination"},
    {lcFileSize, "FileSize"},
    {lcArchiveSize, "ArchiveSize"},
}};

// The language table's texts of the overwrite question and the report confirmations.
constexpr int kTextFile = 243;
constexpr int kTextAlreadyExists = 244;
constexpr int kTextConfirmDelete = 450;
constexpr int kTextConfirmRecycle = 451;
constexpr int kTextConfirmArchive = 452;

constexpr std::string_view kRestoredWord = "Restored";

// Reads one line of input, lowercased, with trailing spaces and carriage returns dropped, so "Yes
// \r" compares as "yes". When input has ended, getline fails and the answer is empty.
std::string ReadAnswer(CliCall& call) {
  std::string answer;
  if (!std::getline(call.in, answer)) return {};
  // The cast to unsigned char keeps bytes above 0x7F in the range std::tolower accepts; a negative
  // char would be undefined behaviour.
  for (char& c : answer) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  while (!answer.empty() && (answer.back() == ' ' || answer.back() == '\r')) answer.pop_back();
  return answer;
}

// The question before a file is overwritten, on the terminal; no more input counts as Abort.
// With --yes every file is overwritten: the batch starts asking anew, so the answer is All.
TOverwriteQuestion AskOverwrite(CliCall& call, bool yes) {
  // The answer is given without reading input, so --yes works with no terminal at all.
  if (yes) return [](const std::string&) { return TOverwriteAnswer::All; };
  // The returned question refers to `call`, so it must not be used after the command's CliCall is
  // gone.
  return [&call](const std::string& path) {
    for (;;) {
      call.err << LanguageText(kTextFile) << "\n\n"
               << path << "\n\n"
               << LanguageText(kTextAlreadyExists) << " [y]es, [n]o, [a]bort, a[l]l: "
               << std::flush;
      // Input that has already ended is checked before reading, so a closed input gives Abort at
      // once.
      if (call.in.eof()) return TOverwriteAnswer::Abort;
      const std::string answer = ReadAnswer(call);
      if (answer == "y" || answer == "yes") return TOverwriteAnswer::Yes;
      if (answer == "n" || answer == "no") return TOverwriteAnswer::No;
      if (answer == "l" || answer == "all") return TOverwriteAnswer::All;
      // Any other answer, an empty line included, asks the question again. Once the input ends,
      // Abort is returned, so the loop cannot spin on a closed input.
      if (answer == "a" || answer == "abort" || call.in.eof()) return TOverwriteAnswer::Abort;
    }
  };
}

// Only "y" or "yes", in any case, go on. Anything else, end of input included, throws with kExitNo
// before any file is touched.
void Confirm(CliCall& call, int text) {
  call.err << LanguageText(text) << " [y/n]: " << std::flush;
  const std::string answer = ReadAnswer(call);
  if (answer != "y" && answer != "yes") throw CliError("nothing done", kExitNo);
}

// Shows each file's name on the progress line. The count is ignored and true is always returned.
// The callback refers to `progress`, which must outlive the batch.
TBatchProgress BatchProgress(ProgressLine& progress) {
  return [&progress](std::size_t, const std::string& file) {
    progress.Show(file);
    return true;
  };
}

void PrintJson(std::ostream& out, const TLogTable& table) {
  out << "[";
  for (std::size_t i = 0; i < table.Rows.size(); ++i) {
    out << (i ? ",\n " : "\n ") << "{";
    bool first = true;
    for (const auto& [column, name] : kPrintedColumns) {
      out << (first ? "" : ", ") << JsonString(name) << ": " << JsonString(table.Rows[i][column]);
      first = false;
    }
    out << "}";
  }
  out << (table.Rows.empty() ? "]\n" : "\n]\n");
}

// The work folder whose structure a copy or move keeps: the chosen job's, else (as the "Copy to"
// window preselects it) the first in sorted order of the work folders the first marked file lies in.
std::string ReportWorkFolder(const TLogTable& table, const LogSelection& selection) {
  // With --job, TakeLogSelection pushed only the chosen job's start folder, so the front is that
  // job's folder.
  if (selection.filter.JobEntry > 0) return selection.work_folders.front();
  // Only the first marked report row decides; the function returns inside the loop.
  for (const TLogRow& row : table.Rows) {
    if (row[lcMark] != kMarkMarked || LogRowKind(row[lcAction]) != TLogRowKind::Report) continue;
    std::string chosen;
    for (std::string folder : selection.work_folders) {
      while (folder.size() > 1 && folder.back() == '/') folder.pop_back();
      const std::string& file = row[lcFile];
      // The folder must end at a path separator in the file: "/data" leads "/data/a.txt" but not
      // "/database/a.txt", and "/" leads any longer absolute path.
      const bool leads = file.size() > folder.size() && file.compare(0, folder.size(), folder) == 0 &&
                         (folder == "/" || file[folder.size()] == '/');
      // Among several leading folders the smallest in string order wins, e.g. "/data" over
      // "/data/sub".
      if (leads && (chosen.empty() || folder < chosen)) chosen = folder;
    }
    // Empty when no work folder holds that file.
    return chosen;
  }
  return {};
}

// A case-sensitive, exact match of the command's word.
TReportAction ReportActionNamed(const std::string& name) {
  static const std::array<std::pair<std::string_view, TReportAction>, 5> kActions{{
      {"delete", TReportAction::Delete},
      {"recycle", TReportAction::RecycleBin},
      {"copy", TReportAction::Copy},
      {"move", TReportAction::Move},
      {"archive", TReportAction::Archive},
  }};
  for (const auto& [word, action] : kActions) {
    if (name == word) return action;
  }
  throw CliError("unknown report action \"" + name +
                 "\" (delete, recycle, copy, move or archive)");
}

}  // namespace

// All options are taken before Exactly(0) checks the words left. Plain output is one FieldLine per
// row, in kPrintedColumns order.
int LogsCommand(CliCall& call) {
  const bool json = call.args.TakeFlag("--json");
  const LogSelection selection = TakeLogSelection(call);
  call.args.Exactly(0);
  const TLogTable table = LoadSelectedLogs(call, selection);
  if (json) {
    PrintJson(call.out, table);
    return kExitOk;
  }
  for (const TLogRow& row : table.Rows) {
    std::vector<std::string> fields;
    for (const auto& [column, name] : kPrintedColumns) fields.push_back(row[column]);
    call.out << FieldLine(fields) << '\n';
  }
  return kExitOk;
}

// The rows to restore are marked first, optionally narrowed by --file. The archiver list is read
// only when the settings name a program folder; otherwise it stays empty.
int RestoreCommand(CliCall& call) {
  const bool yes = call.args.TakeFlag("--yes");
  const bool delete_source = call.args.TakeFlag("--delete-source");
  const auto pattern = call.args.TakeValue("--file");
  const LogSelection selection = TakeLogSelection(call);
  call.args.Exactly(0);
  TLogTable table = LoadSelectedLogs(call, selection);
  const int marked = MarkRows(table, TLogRowKind::Restorable, pattern);
  // Nothing to restore is no failure: exit OK, with a note on stderr and nothing on stdout.
  if (marked == 0) {
    call.err << "bramblectl: no file to restore\n";
    return kExitOk;
  }
  TArchivatorList archivators;
  if (!call.settings->ProgramFolder.empty()) {
    archivators.LoadFromFile(call.settings->ProgramFolder + kArchivatorsFileName);
  }
  TRestoreOptions options;
  options.Folders = selection.folders;
  options.DeleteSource = delete_source;
  options.AskOverwrite = AskOverwrite(call, yes);
  options.Archivators = &archivators;
  ProgressLine progress(call.err, STDERR_FILENO);
  const auto lines = RestoreMarkedRows(table, options, BatchProgress(progress));
  // The progress line is wiped before the results print, so they start on a clean line.
  progress.Clear();
  const int errors = PrintResultRows(call.out, lines, kRestoredWord);
  // Results are printed before the abort error, so the rows handled before Abort still appear.
  if (options.Batch.Aborted) throw CliError("restore aborted", kExitNo);
  return errors == 0 ? kExitOk : kExitNo;
}

// The action word and the option combination are checked before any log is loaded, so a wrong call
// fails without reading logs.
int ReportActionCommand(CliCall& call) {
  const bool yes = call.args.TakeFlag("--yes");
  const bool keep_structure = call.args.TakeFlag("--keep-structure");
  const auto destination = call.args.TakeValue("--to");
  const auto pattern = call.args.TakeValue("--file");
  const LogSelection selection = TakeLogSelection(call);
  TReportOptions options;
  options.Action = ReportActionNamed(call.args.Exactly(1)[0]);
  const bool transfer =
      options.Action == TReportAction::Copy || options.Action == TReportAction::Move;
  if (transfer && !destination) throw CliError("copy and move need --to DIR");
  if (!transfer && (destination || keep_structure)) {
    throw CliError("--to and --keep-structure are for copy and move only");
  }
  TLogTable table = LoadSelectedLogs(call, selection);
  // Only unmarked report rows whose file matches --file are marked.
  if (MarkRows(table, TLogRowKind::Report, pattern) == 0) {
    call.err << "bramblectl: no reported file to act on\n";
    return kExitOk;
  }
  // Delete, recycle and archive ask one confirmation for the whole batch. Copy and move ask
  // nothing here; their overwrite question comes per file through AskOverwrite.
  if (!yes) {
    switch (options.Action) {
      case TReportAction::Delete:
        Confirm(call, kTextConfirmDelete);
        break;
      case TReportAction::RecycleBin:
        Confirm(call, kTextConfirmRecycle);
        break;
      case TReportAction::Archive:
        Confirm(call, kTextConfirmArchive);
        break;
      case TReportAction::Copy:
      case TReportAction::Move:
        break;
    }
  }
  // Report actions get only the work folders, not the destinations that a restore is given.
  options.Folders = selection.work_folders;
  if (transfer) {
    // The structure kept under --to is taken relative to the work folder of the first marked row.
    options.WorkFolder = ReportWorkFolder(table, selection);
    options.Destination = *destination;
    options.KeepStructure = keep_structure;
  }
  options.AskOverwrite = AskOverwrite(call, yes);
  ProgressLine progress(call.err, STDERR_FILENO);
  const auto lines = RunReportAction(table, options, BatchProgress(progress));
  progress.Clear();
  const int errors = PrintResultRows(call.out, lines, ReportActionWord(options.Action));
  if (options.Batch.Aborted) throw CliError("report action aborted", kExitNo);
  return errors == 0 ? kExitOk : kExitNo;
}

// Errors go to stderr one per line and the counts to stdout, e.g. "converted: 3\nkept: 1\nfailed:
// 0". Any error gives kExitNo.
int ConvertLogsCommand(CliCall& call) {
  call.args.Exactly(0);
  if (call.settings->LogPath.empty()) throw CliError("the settings name no log folder (LogPath)");
  ProgressLine progress(call.err, STDERR_FILENO);
  TLogConversionControl control;
  control.progress = [&](const std::string& file, std::int64_t, std::int64_t) {
    progress.Show(file);
  };
  const TLogConversion result = ConvertOldLogs(call.settings->LogPath, control);
  progress.Clear();
  for (const std::string& error : result.errors) call.err << error << '\n';
  call.out << "converted: " << result.converted << "\nkept: " << result.kept
           << "\nfailed: " << result.errors.size() << '\n';
  return result.errors.empty() ? kExitOk : kExitNo;
}

}  // namespace bramble
