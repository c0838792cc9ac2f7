#pragma once
// Restore from the log: a moved, copied or packed file brought back from its stored copy to the
// path it had before the job acted. The confirmations are the caller's: the overwrite question is
// a callback, and every path a row names counts only inside the folders the caller gives.

#include <cstddef>
#include <string>
#include <vector>

#include "core/logview/log_batch.h"
#include "core/logview/log_table.h"

namespace bramble {

class TArchivatorList;

struct TRestoreOptions {
  // The work folders and destinations of the jobs: a former path or a stored copy outside them is
  // refused, and below them no link is followed.
  std::vector<std::string> Folders;
  bool DeleteSource = false;  // delete the stored copy once the file is back
  // Asked while Batch.AskBeforeOverwriting is on and a file stands at the former path; without
  // it such a row is skipped.
  TOverwriteQuestion AskOverwrite;
  const TArchivatorList* Archivators = nullptr;  // unpack archives of external archivers
  TBatchState Batch;
};

enum class TRestoreOutcome { NotRestorable, Restored, Failed, Skipped };

// Restores row `index` of a restorable kind: "Moved" and "Copy" by copying the stored copy back
// (folders made, an existing file replaced only as answered), packed kinds by unpacking their
// archive under the former name. Adds its result lines to options.Batch, checks the row, gives
// the restored file and the stored copy the stored copy's times, and with DeleteSource deletes
// the stored copy after a success. The restored file gets the stored copy's mode without set-ID
// bits. A file that changed after the question was answered is not overwritten.
TRestoreOutcome RestoreRow(TLogTable& table, std::size_t index, TRestoreOptions& options);

// Starts a batch: no result lines yet, and the overwrite question asked again from its start.
inline void StartRestoreBatch(TRestoreOptions& options) { options.Batch = TBatchState{}; }

// Restores every restorable row marked "+", in order, in one batch (the question is asked again
// from its start); `progress` may cancel. Gives the batch's result lines.
std::vector<std::string> RestoreMarkedRows(TLogTable& table, TRestoreOptions& options,
                                           const TBatchProgress& progress = {});

}  // namespace bramble
