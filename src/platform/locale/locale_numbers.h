#pragma once

namespace bramble {

// The decimal separator of the process's numeric locale (LC_NUMERIC, as the program set it with
// setlocale); "." when the locale's separator is not a single byte.
char LocaleDecimalSeparator();

}  // namespace bramble
