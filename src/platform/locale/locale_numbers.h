#pragma once

#include <string>

namespace bramble {

// The decimal separator of the process's numeric locale (LC_NUMERIC, as the program set it with
// setlocale); "." when the locale's separator is not a single byte.
char LocaleDecimalSeparator();

// The thousands separator of the numeric locale (several bytes in some locales); "," when the
// locale names none, as the C locale does.
std::string LocaleThousandsSeparator();

}  // namespace bramble
