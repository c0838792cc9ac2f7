#include "core/control/keep_file_list.h"

#include <chrono>

#include "core/control/disk_check.h"
#include "core/control/keep_files.h"
#include "core/text/text_utils.h"

namespace bramble {
namespace {

// How long one wait for a stopping job serves the loop before it looks again.
constexpr std::chrono::seconds kStopWaitSlice{1};

}  // namespace

bool SameFolder(const std::string& a, const std::string& b) {
  return a.size() == b.size() && UpperCaseAscii(a) == UpperCaseAscii(b);
}

TKeepFileList::~TKeepFileList() {
  // Each job's own destruction ends its worker.
  Items_.clear();
}

void TKeepFileList::Wire(TKeepFileItem& item) {
  item.SetOwner(Owner_);
  if (!Owner_) return;
  TKeepFiles* owner = Owner_;
  item.OnStatistic = [owner](TKeepFileItem& s, const std::string& v) { owner->Statistic(s, v); };
  item.OnScanedFile = [owner](TKeepFileItem& s, const std::string& v) { owner->ScanedFile(s, v); };
  item.OnWriteLog = [owner](TKeepFileItem& s, const TLogRecord& v) { owner->WriteLog(s, v); };
  item.OnWriteLogs = [owner](TKeepFileItem& s, std::span<const TLogRecord> v) { owner->WriteLogs(s, v); };
  item.OnAddLog = [owner](TKeepFileItem& s, const TLogRecord& v) { owner->LogAdding(s, v); };
  item.OnFileStatistic = [owner](TKeepFileItem& s, std::int64_t size, std::int64_t archive) {
    owner->FileStatistic(s, size, archive);
  };
  item.OnItemChanged = [owner](TKeepFileItem& s) { owner->ItemChanged(s); };
}

int TKeepFileList::Add() { return Insert(Count()); }

int TKeepFileList::Insert(int index) {
  if (index < 0 || index > Count()) index = Count();
  auto item = std::make_unique<TKeepFileItem>(nullptr);
  Wire(*item);
  Items_.insert(Items_.begin() + index, std::move(item));
  if (Owner_) Owner_->Changed();
  return index;
}

int TKeepFileList::Append(std::unique_ptr<TKeepFileItem> item) {
  Wire(*item);
  Items_.push_back(std::move(item));
  if (Owner_) Owner_->Changed();
  return Count() - 1;
}

void TKeepFileList::WaitUntilIdle(TKeepFileItem& item) {
  const auto idle = [&item] { return !item.Started() && item.Thread() == nullptr; };
  if (!Owner_) return;  // a free-standing list has no loop; the job's destruction ends its run
  while (!Owner_->Loop().ServeUntil(idle, kStopWaitSlice)) {
  }
}

void TKeepFileList::Delete(int index) {
  if (index < 0 || index >= Count()) return;
  TKeepFileItem& item = *Items_[static_cast<size_t>(index)];
  if (Owner_) Owner_->UpdateFolderIcon(item, false);
  item.Stop();
  WaitUntilIdle(item);
  // Waiting served the loop, which may have changed the list: find the job again.
  for (auto it = Items_.begin(); it != Items_.end(); ++it) {
    if (it->get() == &item) {
      Items_.erase(it);
      break;
    }
  }
  if (Owner_) Owner_->Changed();
}

void TKeepFileList::Clear() {
  for (const auto& item : Items_) item->Stop();
  for (const auto& item : Items_) WaitUntilIdle(*item);
  Items_.clear();
  if (Owner_) Owner_->Changed();
}

void TKeepFileList::CheckTime() {
  if (Owner_ && Owner_->Disabled()) return;
  TDiskCheckPass disks(Owner_ ? Owner_->FreeSpaceSource : TFreeSpaceSource());
  // A schedule that fires may start its job, which never changes the list itself.
  for (size_t i = 0; i < Items_.size(); ++i) {
    // A disk that cannot be looked at must not keep any job from its schedule.
    try {
      disks.Check(*Items_[i]);
    } catch (...) {
    }
    Items_[i]->Scheduler().CheckTime();
  }
}

int TKeepFileList::FindItem(const std::string& folder) const {
  for (int i = 0; i < Count(); ++i) {
    if (SameFolder((*this)[i].StartFolder(), folder)) return i;
  }
  return -1;
}

int TKeepFileList::FindStartedItem(const std::string& folder) const {
  for (int i = 0; i < Count(); ++i) {
    if ((*this)[i].Started() && SameFolder((*this)[i].StartFolder(), folder)) return i;
  }
  return -1;
}

}  // namespace bramble
