#include "platform/sound/sound_player.h"

#include <canberra.h>

#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>

namespace bramble {
namespace {

// Opening the sound system may connect to a sound server, which can take its time, so one
// background thread owns the context and the callers only queue file names.
class SoundThread {
 public:
  ~SoundThread() {
    {
      std::lock_guard lock(mutex_);
      stopping_ = true;
    }
    wake_.notify_one();
    if (thread_.joinable()) thread_.join();
  }

  void Play(const std::string& path) {
    {
      std::lock_guard lock(mutex_);
      if (stopping_) return;
      queue_.push_back(path);
      if (!thread_.joinable()) thread_ = std::thread([this] { Run(); });
    }
    wake_.notify_one();
  }

 private:
  void Run() {
    ca_context* context = nullptr;
    const bool opened = ca_context_create(&context) == CA_SUCCESS;
    std::unique_lock lock(mutex_);
    while (true) {
      wake_.wait(lock, [this] { return stopping_ || !queue_.empty(); });
      if (stopping_) break;
      const std::string path = std::move(queue_.front());
      queue_.pop_front();
      lock.unlock();
      // A new sound replaces the one still playing, as one event chime after another should.
      if (opened) {
        ca_context_cancel(context, 0);
        ca_context_play(context, 0, CA_PROP_MEDIA_FILENAME, path.c_str(), CA_PROP_CANBERRA_CACHE_CONTROL,
                        "never", nullptr);
      }
      lock.lock();
    }
    lock.unlock();
    if (context) ca_context_destroy(context);
  }

  std::mutex mutex_;
  std::condition_variable wake_;
  std::deque<std::string> queue_;
  bool stopping_ = false;
  std::thread thread_;
};

}  // namespace

void PlaySoundFileAsync(const std::string& path) {
  static SoundThread sounds;
  sounds.Play(path);
}

}  // namespace bramble
