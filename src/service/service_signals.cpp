/*
 * Turns the control signals into handler calls on the main loop. BlockServiceSignals must run
 * before any thread starts, so the signals stay pending and are never delivered asynchronously;
 * ServiceSignals then reads them through a signalfd on a thread of its own. That thread polls the
 * signalfd together with an eventfd, and the destructor writes the eventfd to wake it and joins it
 * before closing both descriptors. Each signal read picks one of three handlers, which is posted
 * to the loop rather than called on the signal thread.
 */
#include "service/service_signals.h"

#include <poll.h>
#include <signal.h>
#include <sys/eventfd.h>
#include <sys/signalfd.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <system_error>

namespace bramble {
namespace {

sigset_t ControlSignals() {
  sigset_t set;
  sigemptyset(&set);
  sigaddset(&set, SIGTERM);
  sigaddset(&set, SIGINT);
  sigaddset(&set, SIGUSR1);
  sigaddset(&set, SIGUSR2);
  return set;
}

}  // namespace

void BlockServiceSignals() {
  const sigset_t set = ControlSignals();
  pthread_sigmask(SIG_BLOCK, &set, nullptr);
}

ServiceSignals::ServiceSignals(MainLoop& loop, ServiceSignalHandlers handlers)
    : Loop_(loop), Handlers_(std::move(handlers)) {
  const sigset_t set = ControlSignals();
  SignalFd_ = signalfd(-1, &set, SFD_CLOEXEC);
  StopFd_ = eventfd(0, EFD_CLOEXEC);
  // If only one descriptor opened, it is closed before throwing, because the destructor does not
  // run for a constructor that throws.
  if (SignalFd_ < 0 || StopFd_ < 0) {
    const int error = errno;
    if (SignalFd_ >= 0) close(SignalFd_);
    if (StopFd_ >= 0) close(StopFd_);
    throw std::system_error(error, std::generic_category(), "signal handling");
  }
  Thread_ = std::thread([this] { Run(); });
}

ServiceSignals::~ServiceSignals() {
  const std::uint64_t one = 1;
  [[maybe_unused]] const ssize_t written = write(StopFd_, &one, sizeof one);
  Thread_.join();
  close(SignalFd_);
  close(StopFd_);
}

void ServiceSignals::Run() {
  pollfd fds[2] = {{SignalFd_, POLLIN, 0}, {StopFd_, POLLIN, 0}};
  while (true) {
    if (poll(fds, 2, -1) < 0) {
      if (errno == EINTR) continue;
      return;
    }
    if (fds[1].revents) return;
    signalfd_siginfo info{};
    if (read(SignalFd_, &info, sizeof info) != static_cast<ssize_t>(sizeof info)) continue;
    const std::function<void()>* handler = nullptr;
    switch (info.ssi_signo) {
      case SIGTERM:
      case SIGINT:
        handler = &Handlers_.stop;
        break;
      case SIGUSR1:
        handler = &Handlers_.pause;
        break;
      case SIGUSR2:
        handler = &Handlers_.resume;
        break;
      default:
        break;
    }
    if (handler && *handler) Loop_.Post(*handler);
  }
}

}  // namespace bramble
