#include "core/jobs/keep_file_item.h"

#include "core/jobs/keep_file_item_owner.h"
#include "core/jobs/masks.h"
#include "core/logs/keep_log_manager.h"
#include "core/logs/logger.h"
#include "core/scan/scan_folder_thread.h"
#include "core/text/language.h"
#include "core/text/text_utils.h"

namespace bramble {
namespace {

// Language texts of the job's short texts.
constexpr int kTextMinutes = 216;
constexpr int kTextHours = 217;
constexpr int kTextFiles = 318;
constexpr int kTextEmptyFolders = 319;
constexpr int kTextEmpty = 320;
constexpr int kTextYears = 333;
constexpr int kTextMonth = 334;
constexpr int kTextWeeks = 335;
constexpr int kTextDays = 336;

constexpr char kNever[] = "never";

std::string EntryAt(const std::vector<std::string>& list, int index) {
  if (index < 0 || index >= static_cast<int>(list.size())) return {};
  return list[static_cast<size_t>(index)];
}

std::string Joined(const std::vector<std::string>& list) {
  std::string text;
  for (size_t i = 0; i < list.size(); ++i) {
    if (i > 0) text += ", ";
    text += list[i];
  }
  return text;
}

std::string CountText(int count, int word) {
  return std::to_string(count) + " " + LanguageText(word);
}

}  // namespace

std::int32_t KeepDateFromEditor(std::int32_t amount, TKeepTimeUnit unit) {
  switch (unit) {
    case TKeepTimeUnit::kMinutes:
      return -amount;
    case TKeepTimeUnit::kHours:
      return -60 * amount;
    case TKeepTimeUnit::kDays:
      return amount;
    case TKeepTimeUnit::kWeeks:
      return 7 * amount;
    case TKeepTimeUnit::kMonths:
      return 30 * amount;
    case TKeepTimeUnit::kYears:
      return 365 * amount;
  }
  return amount;
}

TKeepFileItem::TKeepFileItem(TKeepFileItemOwner* owner) : Owner_(owner) {
  FHelpFileText = {"Where are my old files?",
                   "Your files were moved to archive folder like the old ones."};
  FScheduler.SetOnTimer([this](TScheduler&) { OnSchedulerTimer(); });
  TKeepLogManager::Instance().RegisterLogger(FStartFolder);
  TLogger::getInstance().debug("TKeepFileItem.Create()");
}

void TKeepFileItem::Copy(const TKeepFileItem& source) {
  if (&source == this) return;
  StopAndWaitForWorker();
  FEnabled = source.FEnabled;
  FScheduler.Copy(&source.FScheduler);
  FStarted = source.FStarted;
  FSelected = source.FSelected;
  FShowIgnore = source.FShowIgnore;
  MoveStartFolder(source.FStartFolder);
  FDestination = source.FDestination;
  FFileMask = source.FFileMask;
  FDoIt = source.FDoIt;
  FKeepDate = source.FKeepDate;
  FFileDate = source.FFileDate;
  FIgnoreReadOnly = source.FIgnoreReadOnly;
  FIncludeSubFolders = source.FIncludeSubFolders;
  FDeleteEmptyFolders = source.FDeleteEmptyFolders;
  FModeCopy = source.FModeCopy;
  FZiping = source.FZiping;
  FIncludeFileList = source.FIncludeFileList;
  FIgnoredFileList = source.FIgnoredFileList;
  FIgnoredEmptyFoldersList = source.FIgnoredEmptyFoldersList;
  FIncludeFileListRegExp = source.FIncludeFileListRegExp;
  FIgnoredFileListRegExp = source.FIgnoredFileListRegExp;
  FIgnoredEmptyFoldersListRegExp = source.FIgnoredEmptyFoldersListRegExp;
  FRecreateEmptyFolders = source.FRecreateEmptyFolders;
  FRewriteExists = source.FRewriteExists;
  FCreateShortcut = source.FCreateShortcut;
  FDeleteBadShortcut = source.FDeleteBadShortcut;
  FCreateShortcutForFolder = source.FCreateShortcutForFolder;
  FChangeShortcutToURL = source.FChangeShortcutToURL;
  FShortcutURL = source.FShortcutURL;
  FCreateHelpFile = source.FCreateHelpFile;
  FHelpFileName = source.FHelpFileName;
  FHelpFileText = source.FHelpFileText;
  FPriority = source.FPriority;
  FKeepSubfoldersStructure = source.FKeepSubfoldersStructure;
  FPurgeIfAllOld = source.FPurgeIfAllOld;
  Description = source.Description;
  FDestFileNameFormatter = source.FDestFileNameFormatter;
  FTouchSourceFiles = source.FTouchSourceFiles;
  FTouchDestFiles = source.FTouchDestFiles;
  FTouchSourceTimes = source.FTouchSourceTimes;
  FTouchDestTimes = source.FTouchDestTimes;
  FAddIgnoredFilesToLog = source.FAddIgnoredFilesToLog;
  FAddIncludedFilesToLog = source.FAddIncludedFilesToLog;
  FAddNotIncludedFilesToLog = source.FAddNotIncludedFilesToLog;
  ItemChanged();
}

void TKeepFileItem::SetEnabled(bool value) {
  if (FEnabled == value) return;
  if (WorkerActive() || FStartWaiting) Stop();
  FEnabled = value;
  ItemChanged();
}

void TKeepFileItem::SetStartFolder(const std::string& value) {
  if (RunLocked() || FStartFolder == value) return;
  MoveStartFolder(value);
  ItemChanged();
}

void TKeepFileItem::MoveStartFolder(const std::string& value) {
  if (value == FStartFolder) return;  // the logger keeps its open file
  TKeepLogManager& logs = TKeepLogManager::Instance();
  logs.UnregisterLogger(FStartFolder);
  FStartFolder = value;
  logs.RegisterLogger(FStartFolder);
}

void TKeepFileItem::SetSelected(bool value) {
  if (FSelected == value) return;
  FSelected = value;
  ItemChanged();
}

void TKeepFileItem::SetDoIt(TKeepFileAction value) {
  if (RunLocked() || FDoIt == value) return;
  FDoIt = value;
  if (FZiping && (value == TKeepFileAction::afDelete || value == TKeepFileAction::afRecycleBin)) {
    FZiping = false;  // nothing is left to pack
  }
  ItemChanged();
  if (Owner_) Owner_->RedrawFolderIcon(*this);
}

void TKeepFileItem::SetShortcutURL(const std::string& value) {
  Change(FShortcutURL, ReplaceChar(value, '\\', '/'));
}

void TKeepFileItem::SetPriority(TThreadPriority value) {
  if (RunLocked() || FPriority == value) return;
  FPriority = value;
  if (FThread) FThread->SetPriority(value);  // a worker waiting for its first start
  ItemChanged();
}

void TKeepFileItem::AddInclude(const std::string& entry) {
  if (RunLocked()) return;
  FIncludeFileList.push_back(entry);
  FIncludeFileListRegExp.push_back(MaskToRegExp(entry));
  ItemChanged();
}

void TKeepFileItem::AddIgnore(const std::string& entry) {
  if (RunLocked()) return;
  FIgnoredFileList.push_back(entry);
  FIgnoredFileListRegExp.push_back(MaskToRegExp(entry));
  ItemChanged();
}

void TKeepFileItem::AddEmptyFolderIgnore(const std::string& entry) {
  if (RunLocked()) return;
  FIgnoredEmptyFoldersList.push_back(ToFolderEntry(entry));
  FIgnoredEmptyFoldersListRegExp.push_back(MaskToRegExp(FIgnoredEmptyFoldersList.back()));
  ItemChanged();
}

void TKeepFileItem::SetIncludeFileList(const std::vector<std::string>& entries) {
  ChangeList(FIncludeFileList, entries);
}

void TKeepFileItem::SetIgnoredFileList(const std::vector<std::string>& entries) {
  ChangeList(FIgnoredFileList, entries);
}

void TKeepFileItem::SetIgnoredEmptyFoldersList(const std::vector<std::string>& entries) {
  ChangeList(FIgnoredEmptyFoldersList, entries);
}

void TKeepFileItem::ChangeList(std::vector<std::string>& list,
                               const std::vector<std::string>& entries) {
  if (RunLocked()) return;
  list = entries;
  RebuildPatterns(list);
  ItemChanged();
}

void TKeepFileItem::RebuildPatterns(const std::vector<std::string>& list) {
  if (&list == &FIgnoredEmptyFoldersList) {
    for (auto& entry : FIgnoredEmptyFoldersList) entry = ToFolderEntry(std::move(entry));
    FIgnoredEmptyFoldersListRegExp = MasksToRegExps(FIgnoredEmptyFoldersList);
  } else if (&list == &FIgnoredFileList) {
    FIgnoredFileListRegExp = MasksToRegExps(FIgnoredFileList);
  } else {
    FIncludeFileListRegExp = MasksToRegExps(FIncludeFileList);
  }
}

void TKeepFileItem::RebuildRegExpLists() {
  if (FIncludeFileList.empty()) FIncludeFileList.push_back("*.*");
  RebuildPatterns(FIncludeFileList);
  RebuildPatterns(FIgnoredFileList);
  RebuildPatterns(FIgnoredEmptyFoldersList);
  FPatterns.Clear();
}

std::string TKeepFileItem::GetIncludeFile(int index) const {
  return EntryAt(FIncludeFileList, index);
}

std::string TKeepFileItem::GetIgnoredFile(int index) const {
  return EntryAt(FIgnoredFileList, index);
}

std::string TKeepFileItem::GetIgnoredEmptyFolder(int index) const {
  return EntryAt(FIgnoredEmptyFoldersList, index);
}

std::string TKeepFileItem::GetIncludeList() const {
  return Joined(FIncludeFileList);
}
std::string TKeepFileItem::GetIgnoreList() const {
  return Joined(FIgnoredFileList);
}
std::string TKeepFileItem::GetEmptyFoldersIgnoreList() const {
  return Joined(FIgnoredEmptyFoldersList);
}

int TKeepFileItem::CountLines() const {
  return FShowIgnore ? 1 + GetCountIgnore() : 1;
}

std::string TKeepFileItem::LastScanTime() const {
  return FScheduler.LastTimer();
}

std::string TKeepFileItem::NextScanTime() {
  if (FScheduler.GetControlTime() == 0) return kNever;
  return FScheduler.NextTimer();
}

void TKeepFileItem::WriteLogRecord(const TLogRecord& log) {
  if (OnWriteLog) OnWriteLog(*this, log);
}

void TKeepFileItem::WriteLogRecords(std::span<const TLogRecord> records) {
  if (OnWriteLogs) {
    OnWriteLogs(*this, records);
    return;
  }
  for (const TLogRecord& record : records) WriteLogRecord(record);
}

void TKeepFileItem::LogAdding(const TLogRecord& log) {
  if (OnAddLog) OnAddLog(*this, log);
}

bool TKeepFileItem::AddLog(const TLogRecord& record) {
  return TKeepLogManager::Instance().AddLog(FStartFolder, record);
}

bool TKeepFileItem::AddLogs(std::span<const TLogRecord> records) {
  return TKeepLogManager::Instance().AddLogs(FStartFolder, records);
}

std::string TKeepFileItem::GetLogFileName() const {
  return TKeepLogManager::Instance().GetLogFileName(FStartFolder);
}

void TKeepFileItem::ShowStatistic(const std::string& statistic) {
  if (OnStatistic) OnStatistic(*this, statistic);
}

void TKeepFileItem::ShowScanedFile(const std::string& statistic) {
  if (OnScanedFile) OnScanedFile(*this, statistic);
}

void TKeepFileItem::AddFileStatistic(std::int64_t file_size, std::int64_t archive_size) {
  if (OnFileStatistic) OnFileStatistic(*this, file_size, archive_size);
}

void TKeepFileItem::SetStartedState(bool started) {
  FStarted = started;
}

void TKeepFileItem::ItemChanged() {
  if (OnItemChanged) OnItemChanged(*this);
}

void TKeepFileItem::OnSchedulerTimer() {
  if (FEnabled && !FStarted) Start();
}

std::string KeepTimeText(std::int32_t keep_date) {
  if (keep_date >= 0) {
    if (keep_date % 365 == 0) return CountText(keep_date / 365, kTextYears);
    if (keep_date % 30 == 0) return CountText(keep_date / 30, kTextMonth);
    if (keep_date % 7 == 0) return CountText(keep_date / 7, kTextWeeks);
    return CountText(keep_date, kTextDays);
  }
  const std::int64_t minutes = -static_cast<std::int64_t>(keep_date);
  if (minutes % 60 == 0) return std::to_string(minutes / 60) + " " + LanguageText(kTextHours);
  return std::to_string(minutes) + " " + LanguageText(kTextMinutes);
}

std::string ListsSummaryText(const TKeepFileItem& item) {
  std::string text;
  const auto add = [&text](int count, int word) {
    if (count == 0) return;
    if (!text.empty()) text += " & ";
    text += CountText(count, word);
  };
  add(item.GetCountInclude(), kTextFiles);
  add(item.GetCountIgnore(), kTextFiles);
  add(item.GetCountEmptyFolderIgnore(), kTextEmptyFolders);
  return text.empty() ? LanguageText(kTextEmpty) : text;
}

}  // namespace bramble
