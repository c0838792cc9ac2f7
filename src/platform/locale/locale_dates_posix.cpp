#include "platform/locale/locale_dates.h"

#include <langinfo.h>

#include <cctype>
#include <cstring>

namespace bramble {

char LocaleDateSeparator() {
  const char* format = ::nl_langinfo(D_FMT);
  if (format == nullptr) return '/';
  // The first field is "%" and a letter, possibly with a flag or a width between them.
  const char* field = std::strchr(format, '%');
  if (field == nullptr) return '/';
  const char* after = field + 1;
  while (*after != '\0' && !std::isalpha(static_cast<unsigned char>(*after))) ++after;
  if (*after == '\0') return '/';
  const unsigned char separator = static_cast<unsigned char>(after[1]);
  return separator < 0x80 && std::ispunct(separator) && separator != '%'
             ? static_cast<char>(separator)
             : '/';
}

}  // namespace bramble
