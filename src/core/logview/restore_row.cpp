/*
 * Brings a log row's file back from its stored copy, or does so for every marked restorable row.
 * RestoreRow opens the stored copy and lets DecideOverwrite ask about an existing file. It then
 * reopens the former path with folder creation, rechecks the confirmed file and the owner, and
 * calls PutBack to copy or unpack. After a success it sets the times and may delete the stored
 * copy. options.Batch collects the result lines and carries the overwrite setting and the abort
 * flag across rows.
 */
#include "core/logview/restore_row.h"

#include <sys/stat.h>

#include <cerrno>
#include <optional>

#include "core/actions/external_zip.h"
#include "core/actions/last_error_text.h"
#include "core/actions/zip_file.h"
#include "core/logview/restore_owner.h"
#include "core/logview/row_path.h"
#include "platform/fs/entry_copy.h"
#include "platform/fs/entry_ops.h"

namespace bramble {
namespace {

bool IsZipName(const std::string& name) {
  // Needs at least one character before ".ZIP"; the extension is compared without case by
  // upper-casing a-z.
  if (name.size() <= 4) return false;
  std::string extension = name.substr(name.size() - 4);
  for (char& c : extension) c = static_cast<char>(c >= 'a' && c <= 'z' ? c - 32 : c);
  return extension == ".ZIP";
}

// Order: the result's message, then the caller's text, then the system text for the error number.
std::string ErrorText(const FileResult& result, const std::string& other) {
  if (!result.message.empty()) return result.message;
  if (!other.empty()) return other;
  return SystemErrorText(result.error);
}

// The entry is still the one seen before: same inode, size and last write.
bool Unchanged(const TRowPath& path, const EntryInfo& seen) {
  EntryInfo now;
  return ReadEntryInfo(path.folder, path.name, now).ok() && now.SameInode(seen) &&
         now.size == seen.size && now.times.last_write == seen.times.last_write;
}

// Asks before a file at the former path is overwritten. Gives nullopt to skip the row, else
// whether to replace and, when the user was asked, the entry they agreed to lose.
struct TOverwriteDecision {
  bool skip = false;
  bool replace = false;
  std::optional<EntryInfo> confirmed;
};

TOverwriteDecision DecideOverwrite(const std::string& former, TRestoreOptions& options) {
  TOverwriteDecision decision;
  FileResult probe;
  const auto existing = OpenRowPath(former, options.Folders, false, probe);
  // No file at the former path, or a path that cannot be opened, means no overwrite and no
  // question.
  if (!existing || !EntryExists(existing->folder, existing->name)) return decision;
  decision.replace = true;
  TBatchState& batch = options.Batch;
  if (!batch.AskBeforeOverwriting) return decision;
  EntryInfo seen;
  // A failed read keeps an empty EntryInfo as what the user confirmed.
  if (!ReadEntryInfo(existing->folder, existing->name, seen).ok()) seen = EntryInfo{};
  switch (options.AskOverwrite ? options.AskOverwrite(former) : TOverwriteAnswer::No) {
    case TOverwriteAnswer::Abort:
      batch.Aborted = true;
      // Abort both stops the batch and skips this row.
      [[fallthrough]];
    case TOverwriteAnswer::No:
      decision.skip = true;
      return decision;
    case TOverwriteAnswer::All:
      batch.AskBeforeOverwriting = false;
      [[fallthrough]];
    case TOverwriteAnswer::Yes:
      // The entry the user saw is kept so that RestoreRow can refuse if it changed before the
      // write.
      decision.confirmed = seen;
      return decision;
  }
  return decision;
}

// Puts the stored copy back at `target`; the error text of a failure in `error_text`.
FileResult PutBack(const TRowPath& stored, const TRowPath& target, bool packed, bool replace,
                   const TRestoreOptions& options, std::string& error_text) {
  TLastErrorText last_error;
  FileResult result;
  if (!packed) {
    result = CopyEntry(stored.folder, stored.name, target.folder, target.name, replace);
  } else if (!replace && EntryExists(target.folder, target.name)) {
    result = FileResult::FromError(EEXIST);  // unpacking always replaces
  } else if (IsZipName(stored.name)) {
    result =
        UnzipFileTo(stored.folder, stored.name, target.folder, target.name, error_text, last_error);
  } else {
    result = UnzipWithArchivator(options.Archivators, stored.folder, stored.name, target.folder,
                                 target.name, replace, error_text, last_error);
  }
  if (result.ok()) {
    EntryInfo restored;
    // The set-user and set-group ID bits are stripped from the restored file, and the permission
    // bits are kept.
    if (ReadEntryInfo(target.folder, target.name, restored).ok() &&
        (restored.mode & (S_ISUID | S_ISGID)) != 0) {
      result = SetEntryMode(target.folder, target.name, restored.mode & 0777);
    }
  }
  if (!result.ok())
    error_text = ErrorText(result, error_text.empty() ? last_error.Text() : error_text);
  return result;
}

}  // namespace

TRestoreOutcome RestoreRow(TLogTable& table, std::size_t index, TRestoreOptions& options) {
  if (index >= table.Rows.size()) return TRestoreOutcome::NotRestorable;
  const TLogRow& row = table.Rows[index];
  if (LogRowKind(row[lcAction]) != TLogRowKind::Restorable) return TRestoreOutcome::NotRestorable;
  TBatchState& batch = options.Batch;
  if (batch.Aborted) return TRestoreOutcome::Skipped;
  const std::string former = row[lcFile];
  // Any restorable kind other than "Moved" and "Copy" is treated as packed.
  const bool packed = row[lcAction] != "Moved" && row[lcAction] != "Copy";
  // Every failure records an error line for the former path and still checks the row.
  const auto fail = [&](const std::string& error) {
    batch.Failed(former, error);
    table.CheckRow(index);
    return TRestoreOutcome::Failed;
  };

  FileResult result;
  const auto stored = OpenRowPath(LogRowFile(row), options.Folders, false, result);
  if (!stored) return fail(ErrorText(result, {}));
  EntryInfo stored_info;
  result = ReadEntryInfo(stored->folder, stored->name, stored_info);
  // Only regular files are restored; a stored copy that is a folder or a link fails with EINVAL.
  if (result.ok() && stored_info.kind != EntryKind::kFile)
    result = FileResult::Failure(EINVAL, "The stored copy is not a regular file");
  if (!result.ok()) return fail(ErrorText(result, {}));

  const TOverwriteDecision decision = DecideOverwrite(former, options);
  // A skipped row gets no result line and stays unchecked.
  if (decision.skip) return TRestoreOutcome::Skipped;
  // Reopened with create, so missing folders below the matched base are made.
  const auto target = OpenRowPath(former, options.Folders, true, result);
  if (!target) return fail(ErrorText(result, {}));
  // The file may have been replaced since the question; its inode, size and write time must still
  // match.
  if (decision.confirmed && EntryExists(target->folder, target->name) &&
      !Unchanged(*target, *decision.confirmed)) {
    return fail("The file changed after it was confirmed to be overwritten");
  }
  if (result = CheckRestoreOwner(*target, stored_info); !result.ok())
    return fail(ErrorText(result, {}));
  std::string error_text;
  result = PutBack(*stored, *target, packed, decision.replace, options, error_text);
  if (!result.ok()) return fail(error_text);
  // Success is recorded before the times and the deletion, so a failed delete adds an error line
  // after the OK line.
  batch.Succeeded(former);

  // Times are set on both copies, and their results are ignored.
  SetEntryTimes(stored->folder, stored->name, stored_info.times);
  SetEntryTimes(target->folder, target->name, stored_info.times);
  if (options.DeleteSource) {
    // Only the very stored copy that was restored goes.
    const FileResult deleted = Unchanged(*stored, stored_info)
                                   ? DeleteEntry(stored->folder, stored->name, true)
                                   : FileResult::Failure(EBUSY, "The stored copy changed");
    // The error line names the stored copy, not the former path.
    if (!deleted.ok()) batch.Failed(LogRowFile(row), ErrorText(deleted, {}));
  }
  table.CheckRow(index);
  return TRestoreOutcome::Restored;
}

std::vector<std::string> RestoreMarkedRows(TLogTable& table, TRestoreOptions& options,
                                           const TBatchProgress& progress) {
  StartRestoreBatch(options);
  for (std::size_t index = 0; index < table.Rows.size() && !options.Batch.Aborted; ++index) {
    const TLogRow& row = table.Rows[index];
    if (!IsMarkedOfKind(row, TLogRowKind::Restorable)) continue;
    // Unlike the report loop, cancelling through progress marks the batch aborted.
    if (progress && !progress(index, row[lcFile])) {
      options.Batch.Aborted = true;
      break;
    }
    RestoreRow(table, index, options);
  }
  return options.Batch.ResultLines;
}

}  // namespace bramble
