#pragma once
// The records of one run on their way out. Each is written to the job log the moment it arises,
// on the thread it arises on, so that it is in the file before the worker acts on the next file;
// the job's observers (OnAddLog) get the same records on the main thread, in the same order, in
// batches, so that a worker never waits for the main thread for each of its records.

#include <cstddef>
#include <memory>
#include <mutex>
#include <vector>

#include "core/logs/log_record.h"

namespace bramble {

class TKeepFileItem;

// On, a worker waits after each record until the observers have been told, as a test needs that
// stops or pauses a run from an observer at an exact file. Off (the default) in every program.
void SetRecordsAwaitedForTesting(bool awaited);

class TRecordHandOver : public std::enable_shared_from_this<TRecordHandOver> {
 public:
  explicit TRecordHandOver(TKeepFileItem& job) : job_(&job) {}
  TRecordHandOver(const TRecordHandOver&) = delete;
  TRecordHandOver& operator=(const TRecordHandOver&) = delete;

  // Any thread. From the main thread the observers get the record before Add returns (unless
  // they are being told already: then right after the record they are being told).
  void Add(const TLogRecord& record);
  // Main thread: tells the observers every record still waiting.
  void Deliver();
  // Main thread, once the run is over: delivers the rest; later deliveries find nothing.
  void Close();

 private:
  // A main thread that falls this far behind makes the worker wait: memory stays bounded.
  static constexpr std::size_t kMostWaiting = 4096;

  TKeepFileItem* job_;
  std::mutex mutex_;  // guards the three below, and keeps file order and delivery order one
  std::vector<TLogRecord> waiting_;
  bool delivery_posted_ = false;
  bool closed_ = false;
  bool delivering_ = false;  // main thread only
};

}  // namespace bramble
