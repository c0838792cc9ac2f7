// The shortcuts of a move job: left where a moved file was, and removed again once the moved
// file is gone from the destination.

#include "core/actions/internet_shortcut.h"
#include "core/jobs/keep_file_item.h"
#include "core/logs/logger.h"
#include "core/scan/file_action.h"
#include "core/scan/log_record.h"
#include "core/scan/scan_folder_thread.h"

namespace bramble {
namespace {

TShortcutLinkRules ShortcutRules(const TKeepFileItem& job) {
  return {job.CreateShortcutForFolder(), job.ChangeShortcutToURL(), job.Destination(),
          job.ShortcutURL()};
}

}  // namespace

void LeaveShortcut(TScanFolderThread& worker, const TFoundFile& file,
                   const std::string& moved_path) {
  const std::string path = file.path + std::string(kShortcutExtension);
  const FileResult written =
      WriteInternetShortcut(file.folder, ShortcutNameFor(file.name), moved_path,
                            ShortcutRules(worker.Options()), file.info);
  if (written.ok()) {
    worker.WriteLog(ShortLogRecordNow(kRecordCreateShortcut, path));
    return;
  }
  worker.LastErrorText.Set(written);
  worker.WriteLog(
      LogRecordNow({kRecordError, path,
                    std::string(kCannotCreateShortcut) + " - " + worker.LastErrorText.Text()}));
}

bool DeleteDeadShortcut(TScanFolderThread& worker, const TFoundFile& file) {
  const TKeepFileItem& job = worker.Options();
  if (!job.DeleteBadShortcut()) return false;
  if (CheckShortcut(file.folder, file.name, ShortcutRules(job)) != TShortcutState::kDead)
    return false;
  const FileResult deleted = DeleteEntry(file.folder, file.name, job.IgnoreReadOnly());
  if (!deleted.ok()) {
    // It stays, and is spared later as one of the system's own shortcuts.
    worker.LastErrorText.Set(deleted);
    TLogger::getInstance().error("TScanFolderThread.DeleteBadShortcut(" + file.path + ") - " +
                                 deleted.message);
    return false;
  }
  worker.WriteLog(ShortLogRecordNow(kRecordDeleteShortcut, file.path));
  return true;
}

}  // namespace bramble
