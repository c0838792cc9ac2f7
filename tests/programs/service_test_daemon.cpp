// Stands in for the service program in the service-control tests. It announces the running mark of
// the service named by BRAMBLE_TEST_SERVICE_NAME, says "started <pid>" on standard output, then
// writes its environment to the file named by BRAMBLE_TEST_RECORD, and on SIGTERM takes a moment
// (a job finishing its step) before it ends.

#include <signal.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>

#include "platform/fs/atomic_file.h"
#include "platform/service/service_running_mark.h"

extern char** environ;

int main() {
  sigset_t stop;
  sigemptyset(&stop);
  sigaddset(&stop, SIGTERM);
  sigprocmask(SIG_BLOCK, &stop, nullptr);

  const char* name = std::getenv("BRAMBLE_TEST_SERVICE_NAME");
  std::string error;
  auto mark = bramble::ServiceRunningMark::Announce(name ? name : "", &error);
  if (!mark) {
    std::printf("not announced: %s\n", error.c_str());
    return 3;
  }
  std::printf("started %d\n", static_cast<int>(::getpid()));
  std::fflush(stdout);
  if (const char* record = std::getenv("BRAMBLE_TEST_RECORD")) {
    std::string environment;
    for (char** entry = environ; *entry != nullptr; ++entry)
      environment += std::string(*entry) + '\0';
    bramble::WriteFileAtomically(record, environment, 0600);
  }

  int signal = 0;
  sigwait(&stop, &signal);
  std::this_thread::sleep_for(std::chrono::milliseconds(200));
  return 0;
}
