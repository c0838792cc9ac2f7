#include "core/scan/file_action.h"

#include <string_view>

#include "core/jobs/keep_file_item.h"
#include "core/logs/logger.h"
#include "core/scan/log_record.h"
#include "core/scan/report_time_text.h"
#include "core/scan/scan_folder_thread.h"
#include "core/scan/scan_texts.h"

namespace bramble {
namespace {

constexpr std::string_view kOldSuffix = " - old";

void Report(TScanFolderThread& worker, const TFoundFile& file) {
  worker.ShowScanedFile(file.path, kTextWordReport);
  const std::string when = ReportTimeText(file.file_time) + std::string(kOldSuffix);
  const std::string size = std::to_string(file.status.size);
  worker.WriteLog(LogRecordNow({kRecordReport, file.path, when, size}));
  worker.TotalFileSize += file.status.size;
}

}  // namespace

void PrepareFileAction(TScanFolderThread& worker, const TFoundFile& file) {
  switch (worker.Options().DoIt()) {
    case TKeepFileAction::afMove:
    case TKeepFileAction::afCopy:
    case TKeepFileAction::afDelete:
    case TKeepFileAction::afRecycleBin:
    case TKeepFileAction::afMakeArchive:
      // The file actions are not in this build yet: the file is left as it is.
      TLogger::getInstance().debug("TScanFolderThread.PrepareFile(" + file.path +
                                   ") - action not available, file left alone");
      break;
    case TKeepFileAction::afReport:
    default:
      Report(worker, file);
      break;
  }
  worker.ShowProgress();
}

bool DeleteDeadShortcut(TScanFolderThread&, const TFoundFile&) {
  return false;
}

}  // namespace bramble
