#include "core/scan/file_examination.h"

#include <optional>

#include "core/jobs/keep_file_item.h"
#include "core/logs/logger.h"
#include "core/scan/file_action.h"
#include "core/scan/keep_expiry.h"
#include "core/scan/log_record.h"
#include "core/scan/never_acted_files.h"
#include "core/scan/scan_folder_thread.h"
#include "core/scan/scan_texts.h"
#include "core/time/date_time.h"
#include "platform/fs/dos_time.h"
#include "platform/fs/entry_ops.h"

namespace bramble {
namespace {

std::optional<SystemTime> ChosenStamp(const FileTimes& times, TFileTimeType type) {
  switch (type) {
    case TFileTimeType::ftCreationTime:
      return times.creation;
    case TFileTimeType::ftLastAccessTime:
      return times.last_access;
    case TFileTimeType::ftLastWriteTime:
      return times.last_write;
    case TFileTimeType::ftAnyFileTime:
      break;
  }
  return std::nullopt;
}

// The stamp in local time at the FAT resolution by which ages are compared (two seconds, years
// 1980 to 2107); nothing outside that range.
std::optional<LocalDateTime> PackedLocalTime(SystemTime stamp) {
  const std::int32_t packed = ToDosTime(ToLocal(stamp));
  if (packed == kInvalidDosTime) return std::nullopt;
  return FromDosTime(packed);
}

// Only regular files and links have an age: a folder, a FIFO, a socket or a device never does.
bool HasAge(const EntryInfo& info) {
  return info.kind == EntryKind::kFile || info.kind == EntryKind::kLink;
}

}  // namespace

void ExamineFile(TScanFolderThread& worker, const FolderHandle& folder,
                 const std::string& folder_path, const std::string& name, const std::string& path,
                 bool check_mode, const TReadInfo* read) {
  const TKeepFileItem& job = worker.Options();
  TFoundFile file{folder, folder_path, name, path, {}, {}};
  // Built only when it is kept: one line per file would otherwise cost a string for nothing.
  if (TLogger::TracingEnabled()) {
    TLogger::getInstance().debug("TScanFolderThread.PrepareFile(" + file.path + ")");
  }
  worker.ShowScanedFile(file.path, kTextWordScaning);

  if (job.FileDate() == TFileTimeType::ftAnyFileTime) return;
  if (read != nullptr) {
    if (!read->ok) return;
    file.info = read->info;
  } else if (!ReadEntryInfo(folder, name, file.info).ok()) {
    return;
  }
  if (!HasAge(file.info)) return;
  const auto stamp = ChosenStamp(file.info.times, job.FileDate());
  const auto local = stamp ? PackedLocalTime(*stamp) : std::nullopt;
  if (!local) return;
  file.file_time = *local;

  if (job.DoIt() == TKeepFileAction::afMove && job.CreateShortcut() &&
      DeleteDeadShortcut(worker, file)) {
    return;
  }
  const bool old = IsOld(file.file_time, job.KeepDate(), LocalNowFields());
  if (check_mode) {
    if (!old) worker.AllOld = false;
    return;
  }
  if (!old) return;
  if (IsNeverActedOn(job, folder, name, path)) {
    if (job.AddIgnoredFilesToLog()) worker.WriteLog(ShortLogRecordNow(kRecordIgnored, file.path));
    return;
  }
  ++worker.Counters().FCountFound;
  PrepareFileAction(worker, file);
}

}  // namespace bramble
