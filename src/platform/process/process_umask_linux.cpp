/*
 * Reads the Umask line of /proc/self/status as octal, falling back to 077 when the file or the
 * line cannot be read, and applies that mask to requested permission bits.
 */
#include "platform/process/process_umask.h"

#include <fcntl.h>
#include <unistd.h>
#include <cerrno>
#include <string>
#include <string_view>

namespace bramble {
namespace {

constexpr mode_t kUnknownMask = 077;

bool ReadStatus(std::string& text) {
  const int fd = ::open("/proc/self/status", O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  char buffer[4096];
  bool ok = true;
  for (;;) {
    const ssize_t got = ::read(fd, buffer, sizeof buffer);
    if (got < 0 && errno == EINTR) continue;
    // A read error leaves ok false, so a partly read file is never parsed.
    if (got <= 0) {
      ok = got == 0;
      break;
    }
    text.append(buffer, static_cast<std::size_t>(got));
  }
  ::close(fd);
  return ok;
}

}  // namespace

mode_t ProcessUmask() {
  std::string status;
  if (!ReadStatus(status)) return kUnknownMask;
  constexpr std::string_view kField = "\nUmask:";
  std::size_t at = status.find(kField);
  if (at == std::string::npos) return kUnknownMask;
  at = status.find_first_not_of(" \t", at + kField.size());
  mode_t mask = 0;
  int digits = 0;
  // Digits are read as octal, so "0022" gives 022. Parsing stops at the first character that is
  // not an octal digit; no digits, or a value above 0777, counts as unknown.
  for (; at < status.size() && status[at] >= '0' && status[at] <= '7'; ++at, ++digits) {
    mask = static_cast<mode_t>(mask * 8 + static_cast<mode_t>(status[at] - '0'));
  }
  return digits > 0 && mask <= 0777 ? mask : kUnknownMask;
}

mode_t ModeUnderUmask(mode_t requested) {
  // With a mask of 022, 0666 gives 0644; & 07777 keeps only the permission, set-id and sticky
  // bits.
  return requested & ~ProcessUmask() & 07777;
}

}  // namespace bramble
