#pragma once
// Window texts: every caption and message is written in the code in English, as the built-in text
// table has it; what shows is the text of the same number in the language in force.

#include <QString>
#include <string_view>

namespace bramble {

// The current language's text for the built-in English `english`; `english` itself when the
// table has no such text.
QString UiText(std::string_view english);

}  // namespace bramble
