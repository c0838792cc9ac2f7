#pragma once
// The memory figures an error report carries: the machine's physical memory and this process's
// resident size now and at its peak. Each is missing when the system does not tell it.

#include <cstdint>
#include <optional>
#include <string_view>

namespace bramble {

struct MemoryStatus {
  std::optional<std::uint64_t> TotalPhysical;  // bytes
  std::optional<std::uint64_t> FreePhysical;   // bytes the system can give without swapping
  std::optional<std::uint64_t> WorkingSet;
  std::optional<std::uint64_t> PeakWorkingSet;
};

MemoryStatus ReadMemoryStatus();

// The value of the "Key:   1234 kB" line of a /proc file such as meminfo or status, in bytes;
// missing when there is no such line or it does not read as a number.
std::optional<std::uint64_t> ProcKilobyteValue(std::string_view text, std::string_view key);

}  // namespace bramble
