/*
 * Runs the Statistics page's preparation on its own thread as soon as the object is constructed.
 * It computes the disk-space figures, then the daily and monthly figures, and hands them in one
 * shared object to the done callback, which runs on that worker thread.
 */
#include "desktop/statistic_prepare_thread.h"

#include "platform/process/thread_priority.h"

namespace bramble {

TStatisticPrepareThread::TStatisticPrepareThread(
    TStatisticRequest request, std::function<void(std::shared_ptr<TStatisticPrepared>)> done) {
  FThread = std::thread([this, request = std::move(request), done = std::move(done)] {
    // The walk may read a whole disk's folders; the window and the jobs come first.
    ApplyThreadScheduling(CurrentThreadId(), ThreadScheduling{false, 19});
    auto prepared = std::make_shared<TStatisticPrepared>();
    prepared->Disks =
        PrepareDiskSpaceFigures(request.StartFolder, request.Destination, request.Action, &FStop);
    prepared->Daily = LoadStatisticDaily(request.StatisticPath, request.StartFolder, request.Action,
                                         request.Ziping, request.Year, request.Month);
    prepared->Monthly = LoadStatisticMonthly(request.StatisticPath, request.StartFolder,
                                             request.Action, request.Ziping, request.Year);
    // FFinished is set before done is called, so it is already true when the callback receives the
    // result.
    FFinished.store(true);
    done(std::move(prepared));
  });
}

TStatisticPrepareThread::~TStatisticPrepareThread() {
  // The thread's lambda uses this, so the destructor waits for the thread to end before the
  // members it reads are destroyed.
  Stop();
  Join();
}

void TStatisticPrepareThread::Join() {
  if (FThread.joinable()) FThread.join();
}

}  // namespace bramble
