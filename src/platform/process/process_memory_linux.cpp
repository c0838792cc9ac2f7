/*
 * Computes the resident size from /proc/self/statm. It reads the short file once, parses the
 * second field as a page count and multiplies that by the system page size. Every failure gives 0.
 */
#include "platform/process/process_memory.h"

#include <fcntl.h>
#include <unistd.h>
#include <cerrno>
#include <charconv>
#include <string_view>

namespace bramble {
namespace {

// The second field of /proc/self/statm: resident pages.
bool ResidentPages(std::string_view statm, std::uint64_t& pages) {
  const auto blank = statm.find(' ');
  if (blank == std::string_view::npos) return false;
  // Parsing starts after the first blank and from_chars stops at the next one, so "1200 350 ..."
  // gives 350 pages.
  const char* first = statm.data() + blank + 1;
  const char* last = statm.data() + statm.size();
  return std::from_chars(first, last, pages).ec == std::errc();
}

}  // namespace

std::uint64_t WorkingSetSize() {
  const int fd = ::open("/proc/self/statm", O_RDONLY | O_CLOEXEC);
  if (fd < 0) return 0;
  char buffer[256];
  ssize_t got;
  do {
    got = ::read(fd, buffer, sizeof buffer);
  } while (got < 0 && errno == EINTR);
  ::close(fd);
  std::uint64_t pages = 0;
  if (got <= 0 || !ResidentPages(std::string_view(buffer, static_cast<size_t>(got)), pages)) {
    return 0;
  }
  const long page_size = ::sysconf(_SC_PAGESIZE);
  // With 4096-byte pages, 350 pages are 1433600 bytes; an unknown page size gives 0.
  return page_size > 0 ? pages * static_cast<std::uint64_t>(page_size) : 0;
}

}  // namespace bramble
