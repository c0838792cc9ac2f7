/*
 * Builds the named locale into a private folder with localedef, points LOCPATH there, and switches
 * each requested category to it. The previous name of each category is kept so that the destructor
 * can restore it.
 */
#include "support/compiled_locale.h"

#include <sys/stat.h>

#include <clocale>

#include "support/run_program.h"

namespace bramble::testing {

ScopedCompiledLocale::ScopedCompiledLocale(const std::string& source, std::vector<int> categories) {
  const std::string name = source + ".UTF-8";
  const std::string compiled = folder_ / name;
  // Any failure here leaves ok_ false and the locale unchanged, and the test is expected to skip.
  if (!RunProgram({"localedef", "-i", source, "-f", "UTF-8", compiled})) return;
  struct stat st {};
  if (::stat((compiled + "/LC_CTYPE").c_str(), &st) != 0) return;
  // The C library looks in LOCPATH at every setlocale call.
  locale_path_.emplace("LOCPATH", folder_.path());
  for (const int category : categories) {
    const char* previous = std::setlocale(category, nullptr);
    const std::string kept = previous != nullptr ? previous : "C";
    // A category that cannot be set stops the loop; the categories set before it are still
    // restored by the destructor.
    if (std::setlocale(category, name.c_str()) == nullptr) return;
    previous_.emplace_back(category, kept);
  }
  ok_ = true;
}

ScopedCompiledLocale::~ScopedCompiledLocale() {
  for (const auto& [category, name] : previous_) std::setlocale(category, name.c_str());
}

}  // namespace bramble::testing
