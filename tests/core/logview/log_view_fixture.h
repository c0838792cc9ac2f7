#pragma once
// Log files on a real folder for the log view's tests, with the clock standing at kToday.

#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <string_view>

#include "core/logs/log_settings.h"
#include "core/text/codec.h"
#include "platform/time/clock.h"
#include "support/temp_dir.h"

namespace bramble::testing {

class LogViewTest : public ::testing::Test {
 protected:
  // A Monday.
  static constexpr LocalDateTime kToday{2024, 5, 20, 12, 0, 0, 0, 1};

  LogViewTest() {
    SetLocal(clock_, kToday);
    SetClock(&clock_);
    settings.LogPath = dir.path() + "/";
  }
  ~LogViewTest() override { SetClock(nullptr); }

  // A record line as the writer lays it out (seven fields).
  static std::string Line(std::string_view date, std::string_view action, std::string_view subject,
                          std::string_view time = "10:15:30.250") {
    std::string line(date);
    ((((line += '\t') += time) += '\t') += action) += '\t';
    return (line += subject) += "\t\t12\t";
  }

  // A current-format file: the lines as UTF-16LE, each ending in CR LF.
  std::string WriteUtf16(std::string_view name, std::initializer_list<std::string> lines,
                         bool byte_order_mark = false) const {
    std::string bytes = byte_order_mark ? std::string("\xFF\xFE", 2) : std::string();
    for (const std::string& line : lines) bytes += text::Utf8ToUtf16Le(line + "\r\n");
    return dir.WriteFile(name, bytes);
  }

  // An old-format file: the lines as bytes, each ending in CR LF.
  std::string WriteOld(std::string_view name, std::initializer_list<std::string> lines) const {
    std::string bytes;
    for (const std::string& line : lines) bytes += line + "\r\n";
    return dir.WriteFile(name, bytes);
  }

  TempDir dir;
  TLogSettings settings;

 private:
  ManualClock clock_;
};

}  // namespace bramble::testing
