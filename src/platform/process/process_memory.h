#pragma once

#include <cstdint>

namespace bramble {

// Bytes of the current process that are resident in memory (its working set); 0 when unknown.
std::uint64_t WorkingSetSize();

}  // namespace bramble
