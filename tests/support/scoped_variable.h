#pragma once
// An environment variable set for one test and put back afterwards; the process time zone too.

#include <time.h>

#include <cstdlib>
#include <optional>
#include <string>

namespace bramble::testing {

class ScopedVariable {
 public:
  ScopedVariable(const char* name, const std::string& value) : name_(name) {
    if (const char* old = std::getenv(name)) old_ = old;
    ::setenv(name, value.c_str(), 1);
  }
  ~ScopedVariable() {
    if (old_) {
      ::setenv(name_, old_->c_str(), 1);
    } else {
      ::unsetenv(name_);
    }
  }
  ScopedVariable(const ScopedVariable&) = delete;
  ScopedVariable& operator=(const ScopedVariable&) = delete;

 private:
  const char* name_;
  std::optional<std::string> old_;
};

// The process time zone (TZ, applied with tzset) for the life of the object.
class ScopedTimeZone {
 public:
  explicit ScopedTimeZone(const std::string& zone) {
    variable_.emplace("TZ", zone);
    ::tzset();
  }
  ~ScopedTimeZone() {
    variable_.reset();
    ::tzset();  // the zone of the variable as it was put back
  }
  ScopedTimeZone(const ScopedTimeZone&) = delete;
  ScopedTimeZone& operator=(const ScopedTimeZone&) = delete;

 private:
  std::optional<ScopedVariable> variable_;
};

}  // namespace bramble::testing
