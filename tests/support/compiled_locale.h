#pragma once
// A locale the machine may not have installed, compiled for one test from the system's locale
// sources with localedef and set for some categories while the object lives.

#include <optional>
#include <string>
#include <vector>

#include "support/scoped_variable.h"
#include "support/temp_dir.h"

namespace bramble::testing {

class ScopedCompiledLocale {
 public:
  // `source` names the locale source ("de_DE"), compiled with the UTF-8 character map. The
  // categories (LC_TIME, LC_NUMERIC, ...) are set to it when it could be built.
  ScopedCompiledLocale(const std::string& source, std::vector<int> categories);
  ~ScopedCompiledLocale();
  ScopedCompiledLocale(const ScopedCompiledLocale&) = delete;
  ScopedCompiledLocale& operator=(const ScopedCompiledLocale&) = delete;

  // False when localedef or the source is missing here: the test should skip.
  bool ok() const { return ok_; }

 private:
  TempDir folder_;
  std::optional<ScopedVariable> locale_path_;
  std::vector<std::pair<int, std::string>> previous_;
  bool ok_ = false;
};

}  // namespace bramble::testing
