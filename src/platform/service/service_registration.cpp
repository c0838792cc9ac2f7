/*
 * Checks service names and registrations before they are saved, parsed back or used.
 * IsValidServiceName is shared with the registration file code, which relies on it to keep names
 * one path component. CheckServiceRegistration adds rules for the display name, executable path
 * and environment, and reports only the first rule broken through `error`.
 */
#include "platform/service/service_registration.h"

#include <algorithm>

namespace bramble {
namespace {

constexpr std::size_t kLongestName = 200;

bool IsLetterOrDigit(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
}

bool HasControlByte(const std::string& text) {
  return std::any_of(text.begin(), text.end(), [](char c) {
    const auto byte = static_cast<unsigned char>(c);
    // The cast keeps bytes from 0x80 up, such as UTF-8 letters, from reading as negative and so
    // counting as control bytes.
    return byte < 0x20 || byte == 0x7f;
  });
}

bool IsVariableName(const std::string& name) {
  // Letters, digits and '_', not starting with a digit: "_X1" passes, while "2X" and "A-B" are
  // refused.
  if (name.empty() || (name[0] >= '0' && name[0] <= '9')) return false;
  return std::all_of(name.begin(), name.end(),
                     [](char c) { return IsLetterOrDigit(c) || c == '_'; });
}

bool Refuse(const std::string& why, std::string* error) {
  if (error) *error = why;
  return false;
}

}  // namespace

bool IsValidServiceName(const std::string& name) {
  // Names are 1 to 200 characters; a leading '.' or '-' is refused, so "." and ".." never pass,
  // and '/' is not among the allowed characters.
  if (name.empty() || name.size() > kLongestName || name[0] == '.' || name[0] == '-') return false;
  return std::all_of(name.begin(), name.end(), [](char c) {
    return IsLetterOrDigit(c) || c == '_' || c == '.' || c == ':' || c == '-';
  });
}

bool CheckServiceRegistration(const ServiceRegistration& registration, std::string* error) {
  if (!IsValidServiceName(registration.name))
    return Refuse("invalid service name \"" + registration.name + "\"", error);
  // A line break would end the display name early in the files that hold it, and a unit file
  // drops the blanks around a value, so the name would not be found again.
  const std::string& display = registration.display_name;
  if (display.empty() || HasControlByte(display) || display.front() == ' ' || display.back() == ' ')
    return Refuse("invalid display name \"" + registration.display_name + "\"", error);
  // A NUL byte would cut the path short once it is passed on as a C string.
  if (registration.executable.empty() || registration.executable[0] != '/' ||
      registration.executable.find('\0') != std::string::npos)
    return Refuse("the service program must be given by an absolute path", error);
  for (const auto& [variable, value] : registration.environment) {
    if (!IsVariableName(variable))
      return Refuse("invalid environment variable name \"" + variable + "\"", error);
    // Values are handed on as C strings, where a NUL would end them early.
    if (value.find('\0') != std::string::npos)
      return Refuse("the value of " + variable + " holds a NUL byte", error);
  }
  return true;
}

}  // namespace bramble
