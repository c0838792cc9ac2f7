#pragma once
// What the fuzz targets share.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>

namespace bramble::fuzz {

// The fuzzer's input as text.
inline std::string_view AsText(const std::uint8_t* data, std::size_t size) {
  return {reinterpret_cast<const char*>(data), size};
}

// For readers that only take a path: a file of this process holding exactly `bytes`. Every call
// rewrites the same file, in a private folder that goes when the process ends.
const std::string& BytesAsFile(std::string_view bytes);

// Two inputs in one: the text before the first NUL byte and the text after it (empty when there
// is none). Masks, paths and templates hold no NUL, so the seeds read naturally.
std::pair<std::string_view, std::string_view> SplitAtNul(std::string_view bytes);

// Stops the process with `what` on standard error: a broken promise of the code under test, which
// libFuzzer reports as a crash with the input that caused it.
[[noreturn]] void Broken(std::string_view what);

}  // namespace bramble::fuzz
