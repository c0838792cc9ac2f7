#pragma once
// What a file operation reports: an errno value and the one-line text that goes into an error
// record after " - ".

#include <string>

namespace bramble {

struct FileResult {
  int error = 0;        // an errno value; 0 = success
  std::string message;  // empty on success

  bool ok() const { return error == 0; }

  static FileResult Success() { return {}; }
  // The system's text for `error`.
  static FileResult FromError(int error);
  // A reason of our own that no system text names well; `error` is the closest errno value.
  static FileResult Failure(int error, std::string message);
};

// The system's message for an errno value, cut before its first CR or LF; empty for 0.
std::string SystemErrorText(int error);

}  // namespace bramble
