/*
 * Both separators come from nl_langinfo for the current numeric locale; the decimal one is used
 * only when it is exactly one byte.
 */
#include "platform/locale/locale_numbers.h"

#include <langinfo.h>

namespace bramble {

char LocaleDecimalSeparator() {
  const char* radix = ::nl_langinfo(RADIXCHAR);
  if (radix == nullptr || radix[0] == '\0' || radix[1] != '\0') return '.';
  return radix[0];
}

std::string LocaleThousandsSeparator() {
  const char* separator = ::nl_langinfo(THOUSEP);
  if (separator == nullptr || separator[0] == '\0') return ",";
  return separator;
}

}  // namespace bramble
