#pragma once
// The background mail sender. Notification mails wait in one process-wide queue; one sender
// thread at a time empties it over SMTP with the server of the process-wide settings, so that
// whoever raises an event never waits for the network. A mail queued while the sender is about
// to end is still sent: the hand-over and the sender's last look at the queue take the same lock.

#include <chrono>
#include <cstddef>
#include <string>

namespace bramble {

struct TEmail {
  std::string Addresses;  // a contact's addresses, separated by commas
  std::string Text;       // the mail's body
};

class TSendEmailThread {
 public:
  // Queues a mail when NotifyByEmail is on; nothing otherwise. It goes out with the running
  // sender's next pass, or with the sender the next hand-over starts.
  static void AddEmail(const std::string& addresses, const std::string& text);

 private:
  friend void HandOverEmail(const std::string& addresses, const std::string& text);

  // Sends pass after pass until the queue is empty, or until a pass could send nothing
  // (NotifyByEmail switched off: the mails stay queued), then clears the running flag.
  static void Execute();
};

// Gives a mail to the sender: queues it to the running one, or starts a new one with it.
// Never waits for the network, though it waits for a pass in progress to finish.
void HandOverEmail(const std::string& addresses, const std::string& text);

// Waits until no sender runs or `timeout` has passed; true when none runs. A program calls it
// before it exits to let queued mails go out: a sender still running at exit gives up at once.
bool WaitForEmailSender(std::chrono::milliseconds timeout);

bool EmailSenderRunning();
std::size_t QueuedEmailCount();

}  // namespace bramble
