/*
 * Turns a command's log options into a LogSelection, loads the log table it picks, marks the rows
 * a file mask chooses and prints the results of an action. TakeLogSelection fills the filter and
 * folders that LoadSelectedLogs and the actions then use. MarkRows works on the loaded table, and
 * PrintResultRows counts the "Error" rows in the lines an action gives back.
 */
#include "cli/log_selection.h"

#include <unistd.h>

#include <cctype>
#include <charconv>

#include "cli/cli_error.h"
#include "cli/cli_job_list.h"
#include "cli/field_line.h"
#include "cli/progress_line.h"
#include "core/jobs/masks.h"
#include "core/logs/log_settings.h"
#include "core/logview/log_loader.h"
#include "core/logview/result_rows.h"

namespace bramble {
namespace {

// Drops spaces, "/", "-" and "_", lowercases, and cuts one trailing "s" from a longer text. "Last
// Week", "last-week" and "lastweeks" all fold to "lastweek".
std::string FoldedCaption(std::string_view text) {
  std::string folded;
  for (const char c : text) {
    if (c == ' ' || c == '/' || c == '-' || c == '_') continue;
    folded += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  }
  if (folded.size() > 1 && folded.back() == 's') folded.pop_back();
  return folded;
}

// Captions {"A", "B"} give `0 "A", 1 "B"` for the error message.
std::string CaptionList(const std::vector<std::string_view>& captions) {
  std::string list;
  for (std::size_t i = 0; i < captions.size(); ++i) {
    list += (i ? ", " : "") + std::to_string(i) + " \"" + std::string(captions[i]) + "\"";
  }
  return list;
}

// A mask of a name matches the whole name (not only its end, as in a job's lists); a mask with a
// "/" matches the whole path when it starts with "/", else the path's end from a "/" on.
bool FileMatches(const std::string& pattern, const std::string& regexp, const std::string& path) {
  if (pattern.find('/') == std::string::npos) {
    // Only the part after the last "/" is matched. For a path without "/", rfind gives npos, and
    // npos + 1 wraps to 0, so the whole path is used.
    return MatchRegExp(regexp, std::string_view(path).substr(path.rfind('/') + 1));
  }
  return MatchRegExp(regexp, path);
}

std::string FileRegExp(const std::string& pattern) {
  const std::string mask = "(?:" + MaskToRegExp(pattern) + ")";
  if (pattern.find('/') != std::string::npos && pattern[0] != '/') return "(?:^|/)" + mask;
  return "^" + mask;
}

}  // namespace

// A text that parses wholly as a number is tried only as a number. With five captions, "7" throws
// rather than being looked up as a caption. Otherwise the first caption whose folded form matches
// wins.
int FilterEntry(std::string_view text, const std::vector<std::string_view>& captions,
                std::string_view option) {
  int number = -1;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), number);
  if (error == std::errc() && end == text.data() + text.size()) {
    if (number >= 0 && number < static_cast<int>(captions.size())) return number;
  } else {
    const std::string folded = FoldedCaption(text);
    for (std::size_t i = 0; i < captions.size(); ++i) {
      if (FoldedCaption(captions[i]) == folded) return static_cast<int>(i);
    }
  }
  throw CliError(std::string(option) + " \"" + std::string(text) +
                 "\" is none of: " + CaptionList(captions));
}

LogSelection TakeLogSelection(CliCall& call) {
  LogSelection selection;
  if (const auto period = call.args.TakeValue("--period")) {
    selection.filter.TimeEntry = FilterEntry(*period, TimeFilterCaptions(), "--period");
  }
  if (const auto action = call.args.TakeValue("--action")) {
    selection.filter.ActionEntry = FilterEntry(*action, ActionFilterCaptions(), "--action");
  }
  const auto job = call.args.TakeValue("--job");
  // JobEntry counts from 1, so 0 means no job was chosen.
  if (job) selection.filter.JobEntry = call.jobs->IndexOf(*job) + 1;
  int index = 0;
  for (const auto& item : call.jobs->Jobs().Items()) {
    ++index;
    // With --job, only the job at that 1-based position adds its folders.
    if (job && index != selection.filter.JobEntry) continue;
    selection.work_folders.push_back(item->StartFolder());
    selection.folders.push_back(item->StartFolder());
    if (!item->Destination().empty()) selection.folders.push_back(item->Destination());
  }
  return selection;
}

TLogTable LoadSelectedLogs(CliCall& call, const LogSelection& selection) {
  std::vector<std::string> all_folders;
  // The table is loaded with every job's start folder; the selection's filter does the narrowing.
  for (const auto& item : call.jobs->Jobs().Items()) all_folders.push_back(item->StartFolder());
  ProgressLine progress(call.err, STDERR_FILENO);
  TLogLoadCallbacks callbacks;
  callbacks.Progress = [&](const std::string& file, std::int64_t done, std::int64_t size) {
    progress.Show(LogLoadProgressText(file, done, size));
  };
  // The progress line is wiped first, so the refusal starts on its own line.
  callbacks.Refused = [&](const std::string& message) {
    progress.Clear();
    call.err << "bramblectl: " << message << '\n';
  };
  return LoadLogTable(LogSettingsFrom(*call.settings), all_folders, selection.filter, callbacks,
                      TrustedLogOwner());
}

int MarkRows(TLogTable& table, TLogRowKind kind, const std::optional<std::string>& pattern) {
  const std::string regexp = pattern ? FileRegExp(*pattern) : std::string();
  int marked = 0;
  for (std::size_t i = 0; i < table.Rows.size(); ++i) {
    TLogRow& row = table.Rows[i];
    // Rows that already carry a mark are skipped. A toggle counts only when it ends in
    // kMarkMarked.
    if (LogRowKind(row[lcAction]) != kind || !row[lcMark].empty()) continue;
    if (pattern && !FileMatches(*pattern, regexp, row[lcFile])) continue;
    table.ToggleMark(i);
    if (row[lcMark] == kMarkMarked) ++marked;
  }
  return marked;
}

int PrintResultRows(std::ostream& out, const std::vector<std::string>& lines,
                    std::string_view word) {
  int errors = 0;
  for (const TResultRow& row : ResultRows(lines, word)) {
    if (row.Result == "Error") ++errors;
    out << FieldLine({row.Result, row.File, row.Error}) << '\n';
  }
  return errors;
}

}  // namespace bramble
