/*
 * Gathers memory figures from two /proc text files: meminfo for the machine's total and available
 * memory, and the process's status file for its resident size and peak. ProcKilobyteValue finds a
 * "Key:" line and turns its kilobyte count into bytes.
 */
#include "platform/process/memory_status.h"

#include <charconv>
#include <cstdint>
#include <fstream>
#include <sstream>
#include <string>

namespace bramble {
namespace {

// A file that cannot be opened gives empty text, so every figure taken from it is missing.
std::string ReadProcFile(const char* path) {
  std::ifstream in(path);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

}  // namespace

std::optional<std::uint64_t> ProcKilobyteValue(std::string_view text, std::string_view key) {
  for (std::size_t start = 0; start < text.size();) {
    std::size_t end = text.find('\n', start);
    if (end == std::string_view::npos) end = text.size();
    std::string_view line = text.substr(start, end - start);
    start = end + 1;
    // The colon must follow the key directly, so a key that is only the start of a longer name
    // does not match.
    if (!line.starts_with(key) || line.size() <= key.size() || line[key.size()] != ':') continue;
    line.remove_prefix(key.size() + 1);
    const std::size_t digits = line.find_first_not_of(" \t");
    if (digits == std::string_view::npos) return std::nullopt;
    std::uint64_t kilobytes = 0;
    const char* first = line.data() + digits;
    // from_chars stops at the first non-digit, so the " kB" is ignored: "MemTotal:  16384 kB"
    // gives 16384 * 1024 = 16777216. A count above UINT64_MAX / 1024 would overflow as bytes and
    // counts as missing.
    if (std::from_chars(first, line.data() + line.size(), kilobytes).ec != std::errc() ||
        kilobytes > UINT64_MAX / 1024)
      return std::nullopt;
    return kilobytes * 1024;
  }
  return std::nullopt;
}

MemoryStatus ReadMemoryStatus() {
  MemoryStatus status;
  const std::string meminfo = ReadProcFile("/proc/meminfo");
  status.TotalPhysical = ProcKilobyteValue(meminfo, "MemTotal");
  // Older kernels have no MemAvailable; MemFree is what they offer.
  status.FreePhysical = ProcKilobyteValue(meminfo, "MemAvailable");
  if (!status.FreePhysical) status.FreePhysical = ProcKilobyteValue(meminfo, "MemFree");
  const std::string self = ReadProcFile("/proc/self/status");
  // VmRSS is the resident set now; VmHWM is the highest it has been.
  status.WorkingSet = ProcKilobyteValue(self, "VmRSS");
  status.PeakWorkingSet = ProcKilobyteValue(self, "VmHWM");
  return status;
}

}  // namespace bramble
