#include "platform/locale/locale_numbers.h"

#include <gtest/gtest.h>

#include <clocale>

namespace bramble {
namespace {

// Only the C locales are sure to exist on a build machine; a locale with a decimal comma is
// covered where the separator is used (SizeToText takes it as an argument).
TEST(LocaleDecimalSeparator, IsThePointInTheCLocale) {
  const char* previous = std::setlocale(LC_NUMERIC, nullptr);
  const std::string saved = previous != nullptr ? previous : "C";
  std::setlocale(LC_NUMERIC, "C");
  EXPECT_EQ(LocaleDecimalSeparator(), '.');
  std::setlocale(LC_NUMERIC, saved.c_str());
}

}  // namespace
}  // namespace bramble
