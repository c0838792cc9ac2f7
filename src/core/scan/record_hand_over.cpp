#include "core/scan/record_hand_over.h"

#include <atomic>
#include <exception>
#include <utility>

#include "core/control/process_main_loop.h"
#include "core/jobs/keep_file_item.h"
#include "core/logs/logger.h"
#include "platform/time/clock.h"

namespace bramble {
namespace {

std::atomic<bool> g_records_awaited{false};

bool OnMainThread() {
  const MainLoop* loop = GetMainLoop();
  return loop == nullptr || loop->IsMainThread();
}

void TraceLostRecord(const TLogRecord& record) {
  try {
    throw;
  } catch (const std::exception& e) {
    TLogger::getInstance().error("TRecordHandOver.Deliver - " + record.Text() + ": " + e.what());
  } catch (...) {
    TLogger::getInstance().error("TRecordHandOver.Deliver - " + record.Text() +
                                 ": unknown exception");
  }
}

}  // namespace

void SetRecordsAwaitedForTesting(bool awaited) {
  g_records_awaited.store(awaited);
}

std::shared_ptr<TRecordHandOver> TRecordHandOver::Create(TKeepFileItem& job) {
  auto hand_over = std::make_shared<TRecordHandOver>(job);
  if (MainLoop* loop = GetMainLoop()) {
    std::weak_ptr<TRecordHandOver> weak = hand_over;
    hand_over->timer_ = loop->StartTimer(kDeliveryInterval, [weak] {
      if (auto self = weak.lock()) self->Deliver(true);
    });
  }
  return hand_over;
}

void TRecordHandOver::Add(TLogRecord record) {
  const bool main = OnMainThread();
  bool wait = false;
  bool awaited = false;
  {
    std::lock_guard lock(mutex_);
    // Written under the lock: the file gets the records in the order the observers will.
    const bool write_now = closed_ || !write_with_delivery_;
    if (write_now) {
      std::lock_guard file_lock(file_mutex_);
      job_->WriteLogRecord(record);
    }
    if (closed_) return;
    waiting_.push_back(std::move(record));
    if (write_now) ++waiting_written_;
    awaited = g_records_awaited.load();
    wait = !main && (waiting_.size() + untold_ >= kMostWaiting || awaited);
  }
  if (main) {
    Deliver();
    return;
  }
  if (wait) {
    // A worker that waits for its own record waits until it has been told.
    auto self = shared_from_this();
    CallOnMainThread([self, awaited] { self->Deliver(!awaited); });
  }
}

void TRecordHandOver::WriteWithDelivery() {
  std::lock_guard lock(mutex_);
  write_with_delivery_ = true;
}

void TRecordHandOver::WriteUnwritten(std::span<const TLogRecord> records) {
  if (records.empty()) return;
  // One write for the batch where the log allows it: a report run's records come by the thousand.
  try {
    job_->WriteLogRecords(records);
  } catch (...) {
    for (const TLogRecord& record : records) TraceLostRecord(record);
  }
}

bool TRecordHandOver::TakeWaiting() {
  std::unique_lock lock(mutex_);
  if (closed_ || waiting_.empty()) return false;
  telling_.swap(waiting_);
  untold_ = telling_.size();
  const std::size_t written = std::exchange(waiting_written_, 0);
  // The file lock is taken before the batch can fall behind a record written at once.
  std::lock_guard file_lock(file_mutex_);
  lock.unlock();
  WriteUnwritten(std::span<const TLogRecord>(telling_).subspan(written));
  return true;
}

void TRecordHandOver::Deliver(bool slice) {
  // An observer that makes a record of its own finds the delivery going on: the loop below tells
  // it after the records that came before it.
  if (delivering_) return;
  delivering_ = true;
  const auto until = CoarseSteadyNow() + kDeliverySlice;
  for (;;) {
    if (told_ == telling_.size()) {
      telling_.clear();
      told_ = 0;
      if (!TakeWaiting()) break;
    }
    const TLogRecord& record = telling_[told_++];
    // An observer that throws loses only its record.
    try {
      job_->LogAdding(record);
    } catch (...) {
      TraceLostRecord(record);
    }
    if (slice && CoarseSteadyNow() >= until) {
      DeliverLater();
      break;
    }
  }
  {
    std::lock_guard lock(mutex_);
    untold_ = telling_.size() - told_;
  }
  delivering_ = false;
}

void TRecordHandOver::DeliverLater() {
  MainLoop* loop = GetMainLoop();
  if (loop == nullptr || delivery_posted_) return;
  delivery_posted_ = true;
  std::weak_ptr<TRecordHandOver> weak = weak_from_this();
  loop->Post([weak] {
    auto self = weak.lock();
    if (!self) return;
    self->delivery_posted_ = false;
    self->Deliver(true);
  });
}

void TRecordHandOver::Close() {
  Deliver();
  if (timer_) {
    if (MainLoop* loop = GetMainLoop()) loop->StopTimer(*timer_);
    timer_.reset();
  }
  std::lock_guard lock(mutex_);
  closed_ = true;
  // Only a delivery from inside an observer can have left records: they still belong in the file.
  std::lock_guard file_lock(file_mutex_);
  WriteUnwritten(std::span<const TLogRecord>(waiting_).subspan(waiting_written_));
  waiting_.clear();
  waiting_written_ = 0;
}

}  // namespace bramble
