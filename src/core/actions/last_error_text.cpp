/*
 * Holds one worker's last-error text, either from an errno value or from any text cut at its first
 * line break.
 */
#include "core/actions/last_error_text.h"

namespace bramble {

void TLastErrorText::SetFromErrorCode(int code) {
  FText = SystemErrorText(code);
}

void TLastErrorText::Set(std::string_view text) {
  // Without CR or LF, find_first_of gives npos and the whole text is kept.
  FText = std::string(text.substr(0, text.find_first_of("\r\n")));
}

}  // namespace bramble
