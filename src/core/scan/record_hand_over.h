#pragma once
// The records of one run on their way out. Each is written to the job log the moment it arises,
// on the thread it arises on, so that it is in the file before the worker acts on the next file;
// the job's observers (OnAddLog) get the same records on the main thread, in the same order, in
// batches a main-loop timer collects twenty times a second, so that neither thread waits for or
// wakes the other for each record. A run that acts on nothing more (a report) may leave the
// writing to the main thread too: the file then gets each batch just before its observers do.
// Observers that take their time are told a slice at a time, the rest on the loop's next turn: the
// main thread stays free for its timers and calls, a stop among them.

#include <chrono>
#include <cstddef>
#include <memory>
#include <mutex>
#include <optional>
#include <span>
#include <vector>

#include "core/control/main_loop.h"
#include "core/logs/log_record.h"

namespace bramble {

class TKeepFileItem;

// On, a worker waits after each record until the observers have been told, as a test needs that
// stops or pauses a run from an observer at an exact file. Off (the default) in every program.
void SetRecordsAwaitedForTesting(bool awaited);

class TRecordHandOver : public std::enable_shared_from_this<TRecordHandOver> {
 public:
  // Main thread: a hand-over whose timer runs until Close.
  static std::shared_ptr<TRecordHandOver> Create(TKeepFileItem& job);
  explicit TRecordHandOver(TKeepFileItem& job) : job_(&job) {}
  TRecordHandOver(const TRecordHandOver&) = delete;
  TRecordHandOver& operator=(const TRecordHandOver&) = delete;

  // Any thread. From the main thread the observers get the record before Add returns (unless
  // they are being told already: then right after the record they are being told).
  void Add(TLogRecord record);
  // From now on the records go to the file on the main thread, with their delivery. Only for the
  // part of a run that acts on no file or folder any more: nothing then waits for the file.
  void WriteWithDelivery();
  // Main thread: tells the observers every record still waiting, or with `slice` those it can in
  // about kDeliverySlice and the rest on the loop's next turn.
  void Deliver(bool slice = false);
  // Main thread, once the run is over (or a worker that never ran is discarded): delivers the
  // rest and stops the timer; later deliveries find nothing.
  void Close();

 private:
  // A main thread that falls this far behind makes the worker wait: memory stays bounded.
  static constexpr std::size_t kMostWaiting = 4096;
  static constexpr std::chrono::milliseconds kDeliveryInterval{50};
  static constexpr std::chrono::milliseconds kDeliverySlice{20};

  void WriteUnwritten(std::span<const TLogRecord> records);
  // Main thread: moves the waiting records to telling_, writing those not in the file yet; false
  // when none wait.
  bool TakeWaiting();
  void DeliverLater();

  TKeepFileItem* job_;
  std::mutex mutex_;  // guards the six below, and keeps file order and delivery order one
  std::vector<TLogRecord> waiting_;
  // How many of the first waiting records are in the file already: the records written at once
  // all come before those written with their delivery.
  std::size_t waiting_written_ = 0;
  bool closed_ = false;
  bool write_with_delivery_ = false;
  std::size_t untold_ = 0;  // records taken for the observers and not told yet
  // Held while records go to the file, taken after mutex_: a batch the main thread writes and a
  // record written at once never change places.
  std::mutex file_mutex_;
  std::optional<MainLoop::TimerId> timer_;  // main thread only, as are the four below
  bool delivering_ = false;
  bool delivery_posted_ = false;
  std::vector<TLogRecord> telling_;  // taken from waiting_ and written; told up to told_
  std::size_t told_ = 0;
};

}  // namespace bramble
