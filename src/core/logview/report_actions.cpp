/*
 * Carries out delete, recycle, copy, move or archive on the files named by marked report rows.
 * RunReportAction resets the batch, then walks the rows in order. It hands each row to
 * RunReportRow, which opens the row's path inside options.Folders and passes it to CarryOut. Copy
 * and move go through Transfer, which works out the target and may ask about overwriting. Every
 * outcome lands in options.Batch, whose Aborted flag ends the loop.
 */
#include "core/logview/report_actions.h"

#include <cerrno>
#include <optional>

#include "core/actions/file_actions.h"
#include "core/logview/row_path.h"
#include "core/scan/target_folder.h"
#include "core/settings/runtime_settings.h"
#include "platform/fs/entry_ops.h"

namespace bramble {
namespace {

// Prefers the text the action recorded, then the result's own message, and falls back to the
// system text for the error number.
std::string ErrorText(const FileResult& result, const TLastErrorText& last_error) {
  if (!last_error.Text().empty()) return last_error.Text();
  if (!result.message.empty()) return result.message;
  return SystemErrorText(result.error);
}

// Where a copied or moved file goes; empty when the source is not in the chosen work folder.
std::string TargetOf(const std::string& source, const TReportOptions& options) {
  std::string destination = options.Destination;
  while (destination.size() > 1 && destination.back() == '/') destination.pop_back();
  // Flat mode keeps only the file name, so "/w/a/b.log" with destination "/d/" becomes "/d/b.log".
  if (!options.KeepStructure) return destination + "/" + source.substr(source.rfind('/') + 1);
  std::string work = options.WorkFolder;
  while (!work.empty() && work.back() == '/') work.pop_back();
  // The source must start with the work folder followed by a slash, so "/work2/x" is not under
  // "/work" and gets an empty target.
  if (source.compare(0, work.size(), work) != 0 || source.size() <= work.size() ||
      source[work.size()] != '/') {
    return {};
  }
  // Keeps the path below the work folder: "/w/a/b.log" with work folder "/w" and destination "/d"
  // becomes "/d/a/b.log".
  return destination + source.substr(work.size());
}

// Copies or moves one file; gives false when the row is skipped.
bool Transfer(const TActionFile& file, TReportOptions& options, const Settings& settings) {
  TBatchState& batch = options.Batch;
  const std::string target = TargetOf(file.path, options);
  if (target.empty()) {
    batch.Failed(file.path, "The file is not in the work folder " + options.WorkFolder);
    // The row counts as handled with an error line; only a skip returns false.
    return true;
  }
  TTransferOptions transfer;
  transfer.ignore_read_only = true;
  if (FilePresenceAtPath(target) != PathPresence::kMissing) {
    transfer.rewrite = true;
    if (batch.AskBeforeOverwriting) {
      // Without a callback the answer is No, so an existing target is skipped. All turns asking
      // off for the rest of the batch.
      switch (options.AskOverwrite ? options.AskOverwrite(target) : TOverwriteAnswer::No) {
        case TOverwriteAnswer::Abort:
          batch.Aborted = true;
          return false;
        case TOverwriteAnswer::No:
          return false;
        case TOverwriteAnswer::All:
          batch.AskBeforeOverwriting = false;
          break;
        case TOverwriteAnswer::Yes:
          break;
      }
    }
  }
  const std::string folder_path = target.substr(0, target.rfind('/'));
  // A failed open is reported with errno's text, which relies on nothing running in between.
  const auto folder = OpenTargetFolder(options.WorkFolder, options.Destination, folder_path);
  if (!folder) {
    batch.Failed(target, SystemErrorText(errno));
    return true;
  }
  TLastErrorText last_error;
  const std::string name = target.substr(target.rfind('/') + 1);
  const TTransferResult done =
      options.Action == TReportAction::Move
          ? MoveFileInto(file, {*folder, folder_path}, name, transfer, settings, last_error)
          : CopyFileInto(file, {*folder, folder_path}, name, transfer, settings, last_error);
  if (done.ok()) {
    batch.Succeeded(done.target);
  } else {
    batch.Failed(done.target, ErrorText(done.status, last_error));
  }
  return true;
}

void CarryOut(const TRowPath& source, const std::string& path, TReportOptions& options,
              const Settings& settings) {
  const TActionFile file{source.folder, source.name, path};
  TLastErrorText last_error;
  FileResult result;
  // Copy and Move record their own results inside Transfer, so they return before the shared
  // reporting below.
  switch (options.Action) {
    case TReportAction::Copy:
    case TReportAction::Move:
      Transfer(file, options, settings);
      return;
    case TReportAction::Delete:
      result = DeleteOldFile(file, true, last_error);
      break;
    case TReportAction::RecycleBin:
      result = RecycleOldFile(file, true, last_error);
      break;
    case TReportAction::Archive:
      result = ArchiveInPlace(file, true, false, settings, last_error).status;
      break;
  }
  if (result.ok()) {
    options.Batch.Succeeded(path);
  } else {
    options.Batch.Failed(path, ErrorText(result, last_error));
  }
}

}  // namespace

std::string_view ReportActionWord(TReportAction action) {
  switch (action) {
    case TReportAction::Delete:
      return "Delete";
    case TReportAction::RecycleBin:
      return "Recycle Bin";
    case TReportAction::Copy:
      return "Copy";
    case TReportAction::Move:
      return "Move";
    case TReportAction::Archive:
      return "Archiving";
  }
  return {};
}

void StartReportBatch(TReportOptions& options) {
  options.Batch = TBatchState{};
  options.Batch.AskBeforeOverwriting =
      options.Action == TReportAction::Copy || options.Action == TReportAction::Move;
}

bool RunReportRow(TLogTable& table, std::size_t index, TReportOptions& options) {
  // Refuses rows that are out of range or not marked report rows, without touching the batch.
  if (index >= table.Rows.size() || !IsMarkedOfKind(table.Rows[index], TLogRowKind::Report)) {
    return false;
  }
  const std::string path = table.Rows[index][lcFile];
  FileResult opened;
  // Opens without creating folders; a path outside options.Folders fails here and becomes an error
  // line.
  const auto source = OpenRowPath(path, options.Folders, false, opened);
  if (source) {
    CarryOut(*source, path, options, *RuntimeSettings());
  } else {
    options.Batch.Failed(path,
                         opened.message.empty() ? SystemErrorText(opened.error) : opened.message);
  }
  table.CheckRow(index);
  return true;
}

std::vector<std::string> RunReportAction(TLogTable& table, TReportOptions& options,
                                         const TBatchProgress& progress) {
  StartReportBatch(options);
  // Aborted is set by an Abort answer in Transfer; a false from progress ends the loop without
  // setting it.
  for (std::size_t index = 0; index < table.Rows.size() && !options.Batch.Aborted; ++index) {
    const TLogRow& row = table.Rows[index];
    if (!IsMarkedOfKind(row, TLogRowKind::Report)) continue;
    if (progress && !progress(index, row[lcFile])) break;
    RunReportRow(table, index, options);
  }
  return options.Batch.ResultLines;
}

}  // namespace bramble
