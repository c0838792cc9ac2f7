#pragma once
// The last-error text of one worker: the system's message of its last failed file operation or a
// message of its packing step, appended after " - " in its error records. Each worker owns one,
// so a record never carries a text another worker set at nearly the same moment.

#include <string>
#include <string_view>

#include "platform/fs/file_result.h"

namespace bramble {

class TLastErrorText {
 public:
  // The system's message for an errno value; empty for 0.
  void SetFromErrorCode(int code);
  // A failed operation's message (empty for a success).
  void Set(const FileResult& result) { Set(result.message); }
  // Any text; only its first line is kept.
  void Set(std::string_view text);
  void Clear() { FText.clear(); }

  const std::string& Text() const { return FText; }

 private:
  std::string FText;
};

}  // namespace bramble
