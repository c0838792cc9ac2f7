#pragma once
// Writing a whole block to a descriptor: short writes go on where they stopped and interrupted
// ones are tried again. For the platform layer's own file writers.

#include <cstdint>
#include <string_view>

namespace bramble {

// At the descriptor's position (its end, for O_APPEND). False with errno set when a write fails;
// what was written before stays.
bool WriteAll(int fd, std::string_view bytes);

// At `offset`, leaving the descriptor's position alone.
bool WriteAllAt(int fd, std::string_view bytes, std::uint64_t offset);

}  // namespace bramble
