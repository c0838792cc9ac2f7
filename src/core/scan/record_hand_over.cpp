#include "core/scan/record_hand_over.h"

#include <atomic>
#include <exception>

#include "core/control/process_main_loop.h"
#include "core/jobs/keep_file_item.h"
#include "core/logs/logger.h"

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

void TRecordHandOver::Add(const TLogRecord& record) {
  const bool main = OnMainThread();
  bool post = false;
  bool wait = false;
  {
    std::lock_guard lock(mutex_);
    // Written under the lock: the file gets the records in the order the observers will.
    job_->WriteLogRecord(record);
    if (closed_) return;
    waiting_.push_back(record);
    if (!main) {
      post = !delivery_posted_;
      delivery_posted_ = true;
      wait = waiting_.size() >= kMostWaiting || g_records_awaited.load();
    }
  }
  if (main) {
    Deliver();
    return;
  }
  auto self = shared_from_this();
  if (post) {
    if (MainLoop* loop = GetMainLoop()) loop->Post([self] { self->Deliver(); });
  }
  if (wait) CallOnMainThread([self] { self->Deliver(); });
}

void TRecordHandOver::Deliver() {
  // An observer that makes a record of its own (a stop) finds the delivery going on: the loop
  // below tells it after the records that came before it.
  if (delivering_) return;
  delivering_ = true;
  for (;;) {
    std::vector<TLogRecord> batch;
    {
      std::lock_guard lock(mutex_);
      delivery_posted_ = false;
      if (closed_) break;
      batch.swap(waiting_);
    }
    if (batch.empty()) break;
    for (const TLogRecord& record : batch) {
      // An observer that throws loses only its record.
      try {
        job_->LogAdding(record);
      } catch (...) {
        TraceLostRecord(record);
      }
    }
  }
  delivering_ = false;
}

void TRecordHandOver::Close() {
  Deliver();
  std::lock_guard lock(mutex_);
  closed_ = true;
  waiting_.clear();
}

}  // namespace bramble
