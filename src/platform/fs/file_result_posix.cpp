#include "platform/fs/file_result.h"

#include <cstring>
#include <utility>

namespace bramble {
namespace {

// GNU strerror_r may return a static text instead of filling the buffer; the XSI one fills it.
[[maybe_unused]] const char* PickText(int /*result*/, const char* buffer) {
  return buffer;
}
[[maybe_unused]] const char* PickText(const char* text, const char* /*buffer*/) {
  return text;
}

std::string FirstLine(std::string text) {
  const auto end = text.find_first_of("\r\n");
  if (end != std::string::npos) text.resize(end);
  return text;
}

}  // namespace

std::string SystemErrorText(int error) {
  if (error == 0) return {};
  char buffer[256] = {};
  return FirstLine(PickText(::strerror_r(error, buffer, sizeof buffer), buffer));
}

FileResult FileResult::FromError(int error) {
  return {error, SystemErrorText(error)};
}

FileResult FileResult::Failure(int error, std::string message) {
  return {error, FirstLine(std::move(message))};
}

}  // namespace bramble
