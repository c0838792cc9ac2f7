#pragma once
// The report actions: what a report run only listed, done after the fact on the files of the
// marked report rows. The confirmation and the "Copy to" / "Move to" window are the caller's;
// their answers come in as options.

#include <string>
#include <string_view>
#include <vector>

#include "core/logview/log_batch.h"
#include "core/logview/log_table.h"

namespace bramble {

enum class TReportAction { Delete, RecycleBin, Copy, Move, Archive };

// The word of the result window for the action: "Delete", "Recycle Bin", "Copy", "Move",
// "Archiving".
std::string_view ReportActionWord(TReportAction action);

struct TReportOptions {
  TReportAction Action = TReportAction::Delete;
  // The work folders of the jobs: a file outside them is refused, and below them no link is
  // followed.
  std::vector<std::string> Folders;
  // Copy and Move: the work folder chosen, the destination, and whether the part of the file's
  // path below the work folder is kept under the destination (else the file lands directly in it).
  std::string WorkFolder;
  std::string Destination;
  bool KeepStructure = true;
  // Copy and Move: asked while Batch.AskBeforeOverwriting is on and the target exists; without it
  // such a row is skipped.
  TOverwriteQuestion AskOverwrite;
  TBatchState Batch;
};

// Starts a batch of `options.Action`: no result lines yet, and the overwrite question on for copy
// and move (deleting and recycling ask nothing), anew in every batch.
void StartReportBatch(TReportOptions& options);

// Carries out the action on the file of row `index` when it is a report row marked "+", adding
// its result lines to options.Batch, then checks the row. False when the row is not such a row.
bool RunReportRow(TLogTable& table, std::size_t index, TReportOptions& options);

// Carries out the action on the file of every report row marked "+", in order, each failure
// giving an error line and never stopping the batch; each row is checked afterwards. The result
// lines name the target for copy and move, the file otherwise. An existing target is replaced
// only when the user answered Yes or All (or asking is off); else a free name is found.
std::vector<std::string> RunReportAction(TLogTable& table, TReportOptions& options,
                                         const TBatchProgress& progress = {});

}  // namespace bramble
