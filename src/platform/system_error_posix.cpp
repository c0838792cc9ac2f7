#include "platform/system_error.h"

#include <string.h>

namespace bramble {

std::string SystemErrorText(int error_number) {
  if (error_number == 0) return {};
  char buffer[256];
  // The GNU strerror_r gives either its own text or the buffer.
  return ::strerror_r(error_number, buffer, sizeof buffer);
}

}  // namespace bramble
