#include "core/notify/send_email.h"

#include <atomic>
#include <condition_variable>
#include <cstdlib>
#include <deque>
#include <exception>
#include <memory>
#include <mutex>
#include <system_error>
#include <thread>

#include "core/logs/logger.h"
#include "core/notify/smtp_client.h"
#include "core/settings/runtime_settings.h"
#include "core/text/language.h"

namespace bramble {
namespace {

constexpr int kNotifySubjectText = 548;  // "BrambleSweeper - Notify event."
constexpr int kTriesPerMail = 2;

struct MailQueue {
  // The queue's lock. A pass holds it from its first mail to its last, so a hand-over waits for
  // the pass and then finds the sender either still running or gone, never in between.
  std::mutex lock;
  std::deque<TEmail> emails;
  bool sender_running = false;
  std::thread sender;

  // The running flag for waiters, who must not wait for a whole pass just to read it.
  std::mutex state_lock;
  std::condition_variable state_changed;
  bool running_for_waiters = false;

  // Set once, at exit: the sender gives up its network wait and no new one starts.
  std::atomic<bool> exiting{false};
};

MailQueue& Queue();

// Runs at exit, before anything a sender touches is torn down (see Queue), and waits for the
// sender, whose network waits give up as soon as `exiting` is set.
void StopSenderAtExit() {
  MailQueue& queue = Queue();
  queue.exiting = true;
  std::thread sender;
  {
    std::lock_guard lock(queue.lock);
    sender = std::move(queue.sender);
  }
  if (sender.joinable()) sender.join();
}

MailQueue& Queue() {
  // Never destroyed: threads that raise events may still hand over mails during exit.
  static MailQueue* const queue = [] {
    // Exit handlers and static destructors run in the reverse order of their registration, so
    // everything the sender uses is set up first and outlives StopSenderAtExit.
    TLogger::getInstance();
    RuntimeSettings();
    LanguageText(kNotifySubjectText);
    InitSmtpLibrary();
    auto* made = new MailQueue;
    std::atexit(StopSenderAtExit);
    return made;
  }();
  return *queue;
}

void SetRunning(MailQueue& queue, bool running) {
  queue.sender_running = running;
  {
    std::lock_guard lock(queue.state_lock);
    queue.running_for_waiters = running;
  }
  queue.state_changed.notify_all();
}

void AddEmailLocked(MailQueue& queue, const std::string& addresses, const std::string& text) {
  if (!RuntimeSettings()->NotifyByEmail) return;
  const std::string prefix = ">>> AddEmail(" + addresses + "; " + text + ")";
  TLogger::getInstance().debug(prefix + " contact");
  queue.emails.push_back({addresses, text});
  TLogger::getInstance().debug(prefix + " add > Count=" + std::to_string(queue.emails.size()));
}

std::string NotifySubject() {
  std::string subject = LanguageText(kNotifySubjectText);
  return subject.empty() ? std::string(BuiltInText(kNotifySubjectText)) : subject;
}

// One mail, with the unexpected failures counted as failed tries.
bool SendOne(SmtpClient& client, const TEmail& email, const std::string& subject,
             std::string& error) {
  try {
    return client.Send(email.Addresses, subject, email.Text, &error);
  } catch (const std::exception& failure) {
    error = failure.what();
    return false;
  }
}

// Connects, then sends the queue's mails one after another over that session.
void SendOverSession(MailQueue& queue, SmtpClient& client) {
  TLogger& trace = TLogger::getInstance();
  std::string error;
  if (!client.Connect(&error)) {
    trace.debug("*** SendEmail() - 2 - not connected, exception");
    trace.debug("*** SendEmail() - 2 - " + error);
    std::lock_guard lock(queue.lock);
    queue.emails.clear();
    return;
  }
  trace.debug("*** SendEmail() - 2 - connected");
  const std::string subject = NotifySubject();
  std::lock_guard lock(queue.lock);
  int failed_tries = 0;
  while (!queue.emails.empty() && !queue.exiting) {
    const TEmail& email = queue.emails.front();
    trace.debug("::: SendEmail() - EmailCount=" + std::to_string(queue.emails.size()));
    trace.debug("::: SendEmail() - Email.Text=" + email.Text);
    if (SendOne(client, email, subject, error)) {
      failed_tries = 0;
      queue.emails.pop_front();
    } else {
      trace.debug("*** SendEmail() - 4 - Exception: " + error);
      if (++failed_tries == kTriesPerMail) {
        failed_tries = 0;
        queue.emails.pop_front();
      }
    }
    trace.debug("::: SendEmail() - after delete EmailCount=" + std::to_string(queue.emails.size()));
  }
}

// One pass over the queue; false when it could send nothing because NotifyByEmail is off.
bool SendQueue(MailQueue& queue) {
  const std::shared_ptr<const Settings> settings = RuntimeSettings();
  if (!settings->NotifyByEmail) return false;
  TLogger::getInstance().debug("*** SendEmail() - 1");
  {
    SmtpClient client(SmtpServerValuesOf(*settings), [&queue] { return queue.exiting.load(); });
    SendOverSession(queue, client);
  }  // disconnected here, also after an unexpected error
  TLogger::getInstance().debug("*** SendEmail() - end");
  return true;
}

}  // namespace

void TSendEmailThread::AddEmail(const std::string& addresses, const std::string& text) {
  MailQueue& queue = Queue();
  std::lock_guard lock(queue.lock);
  AddEmailLocked(queue, addresses, text);
}

void TSendEmailThread::Execute() {
  MailQueue& queue = Queue();
  for (;;) {
    bool sent_some = false;
    try {
      sent_some = SendQueue(queue);
    } catch (const std::exception& failure) {
      TLogger::getInstance().error(std::string("*** SendEmail() - ") + failure.what());
    }
    // The last look at the queue and the end of the sender are one step under the lock, so a
    // hand-over sees either a sender that will still send its mail or none.
    std::lock_guard lock(queue.lock);
    if (queue.emails.empty() || !sent_some || queue.exiting) {
      SetRunning(queue, false);
      return;
    }
  }
}

void HandOverEmail(const std::string& addresses, const std::string& text) {
  MailQueue& queue = Queue();
  TLogger& trace = TLogger::getInstance();
  std::thread finished;  // the sender before, gone or about to be: joined outside the lock
  {
    std::lock_guard lock(queue.lock);
    if (queue.sender_running) {
      AddEmailLocked(queue, addresses, text);
      trace.debug(">>> DoEmail(" + text + ") - email thread already exists");
      return;
    }
    trace.debug(">>> DoEmail(" + text + ") - create new email thread");
    AddEmailLocked(queue, addresses, text);
    if (queue.exiting) return;
    finished = std::move(queue.sender);
    try {
      queue.sender = std::thread(&TSendEmailThread::Execute);
      SetRunning(queue, true);
    } catch (const std::system_error& failure) {
      // The mail stays queued for the next hand-over.
      trace.error(std::string(">>> DoEmail() - no email thread: ") + failure.what());
    }
  }
  if (finished.joinable()) finished.join();
}

bool WaitForEmailSender(std::chrono::milliseconds timeout) {
  MailQueue& queue = Queue();
  std::unique_lock lock(queue.state_lock);
  return queue.state_changed.wait_for(lock, timeout, [&] { return !queue.running_for_waiters; });
}

bool EmailSenderRunning() {
  MailQueue& queue = Queue();
  std::lock_guard lock(queue.state_lock);
  return queue.running_for_waiters;
}

std::size_t QueuedEmailCount() {
  MailQueue& queue = Queue();
  std::lock_guard lock(queue.lock);
  return queue.emails.size();
}

}  // namespace bramble
