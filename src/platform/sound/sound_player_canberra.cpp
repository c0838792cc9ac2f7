#include "platform/sound/sound_player.h"

#include <alsa/asoundlib.h>
#include <canberra.h>

#include <cstdarg>
#include <cstdio>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>

namespace bramble {
namespace {

// The sound thread's note of what ALSA complained about while a sound was tried.
thread_local std::string* t_alsa_message = nullptr;

// ALSA prints its complaints on standard error unless it is given a handler: where there is no
// sound device, every chime would add lines to the service's journal. The first complaint (the
// cause; the rest follow from it) becomes part of the reason the caller hears.
__attribute__((format(printf, 5, 6))) void KeepAlsaMessage(const char*, int, const char*, int,
                                                           const char* format, ...) {
  if (t_alsa_message == nullptr || !t_alsa_message->empty()) return;
  char text[256];
  va_list args;
  va_start(args, format);
  std::vsnprintf(text, sizeof text, format, args);
  va_end(args);
  *t_alsa_message = text;
}

std::string FailureReason(int result, const std::string& alsa_message) {
  std::string reason = ca_strerror(result);
  if (!alsa_message.empty()) reason += " (" + alsa_message + ")";
  return reason;
}

struct SoundRequest {
  std::string path;
  SoundFailure on_failure;
};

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

  void Play(const std::string& path, SoundFailure on_failure) {
    {
      std::lock_guard lock(mutex_);
      if (stopping_) return;
      queue_.push_back({path, std::move(on_failure)});
      if (!thread_.joinable()) thread_ = std::thread([this] { Run(); });
    }
    wake_.notify_one();
  }

 private:
  void Run() {
    std::string alsa_message;
    t_alsa_message = &alsa_message;
    snd_lib_error_set_handler(KeepAlsaMessage);
    ca_context* context = nullptr;
    const int created = ca_context_create(&context);
    std::unique_lock lock(mutex_);
    while (true) {
      wake_.wait(lock, [this] { return stopping_ || !queue_.empty(); });
      if (stopping_) break;
      const SoundRequest request = std::move(queue_.front());
      queue_.pop_front();
      lock.unlock();
      alsa_message.clear();
      int result = created;
      // A new sound replaces the one still playing, as one event chime after another should.
      if (created == CA_SUCCESS) {
        ca_context_cancel(context, 0);
        result = ca_context_play(context, 0, CA_PROP_MEDIA_FILENAME, request.path.c_str(),
                                 CA_PROP_CANBERRA_CACHE_CONTROL, "never", nullptr);
      }
      if (result != CA_SUCCESS && request.on_failure) {
        request.on_failure(FailureReason(result, alsa_message));
      }
      lock.lock();
    }
    lock.unlock();
    if (context) ca_context_destroy(context);
  }

  std::mutex mutex_;
  std::condition_variable wake_;
  std::deque<SoundRequest> queue_;
  bool stopping_ = false;
  std::thread thread_;
};

}  // namespace

void PlaySoundFileAsync(const std::string& path, SoundFailure on_failure) {
  static SoundThread sounds;
  sounds.Play(path, std::move(on_failure));
}

}  // namespace bramble
