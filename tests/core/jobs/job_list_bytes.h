#pragma once
// Job-list bytes written by hand, field by field, the way the format describes them: independent
// of the writer under test.

#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

namespace bramble::testing {

class JobListBytes {
 public:
  JobListBytes& Raw(std::string_view bytes) {
    bytes_.append(bytes);
    return *this;
  }
  JobListBytes& U8(unsigned value) { return LittleEndian(value, 1); }
  JobListBytes& U16(unsigned value) { return LittleEndian(value, 2); }
  JobListBytes& I32(std::int32_t value) {
    return LittleEndian(static_cast<std::uint32_t>(value), 4);
  }
  JobListBytes& F64(double value) {
    std::uint64_t bits;
    std::memcpy(&bits, &value, sizeof bits);
    return LittleEndian(bits, 8);
  }
  // Length, then the bytes as they are.
  JobListBytes& Ansi(std::string_view text) {
    I32(static_cast<std::int32_t>(text.size()));
    return Raw(text);
  }
  // Length in bytes, then the UTF-16LE code units.
  JobListBytes& Wide(std::u16string_view text) {
    I32(static_cast<std::int32_t>(2 * text.size()));
    for (const char16_t unit : text) U16(unit);
    return *this;
  }
  JobListBytes& Header(std::string_view version_text) {
    return Raw("BrambleSweeper Data v.").Raw(version_text);
  }

  const std::string& str() const { return bytes_; }
  std::size_t size() const { return bytes_.size(); }

 private:
  JobListBytes& LittleEndian(std::uint64_t value, int size) {
    for (int i = 0; i < size; ++i) bytes_.push_back(static_cast<char>((value >> (8 * i)) & 0xFF));
    return *this;
  }

  std::string bytes_;
};

}  // namespace bramble::testing
