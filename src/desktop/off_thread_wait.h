#pragma once
// A blocking call (a service start or stop, which can take a minute) run on a worker thread while
// the main loop keeps the window painted and the job records flowing.

#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <thread>

#include "core/control/main_loop.h"

namespace bramble {

// Runs `work` on its own thread and serves `loop` until it has returned; its result.
inline bool WaitOffThread(MainLoop& loop, std::function<bool()> work) {
  auto done = std::make_shared<std::atomic<bool>>(false);
  auto result = std::make_shared<std::atomic<bool>>(false);
  std::thread worker([work = std::move(work), done, result, &loop] {
    result->store(work());
    done->store(true);
    loop.Wake();
  });
  // The service calls have their own time limits; this one only keeps the loop from waiting for
  // ever should one of them not.
  loop.ServeUntil([&] { return done->load(); }, std::chrono::minutes(5));
  worker.join();
  return result->load();
}

}  // namespace bramble
