#pragma once
// Window texts: every caption and message is written in the code in English, as the built-in text
// table has it; what shows is the text of the same number in the language in force.

#include <QString>
#include <string>
#include <string_view>
#include <QHash>
#include <unordered_map>

namespace bramble {

// The current language's text for the built-in English `english`; `english` itself when the
// table has no such text.
QString UiText(std::string_view english);

// The table number behind a window text: its own, or the one of the table text a window words a
// little differently; -1 for a text the table does not hold.
int UiTextNumber(std::string_view english);

// UiText for a multi-line label: each "|" of the text becomes a line break.
QString UiLines(std::string_view english);

// The texts UiText and UiLines gave out, with the number each came from: when the language
// changes, a shown text is found again by the number it was given for, even where two numbers
// share a text.
QHash<QString, int> ShownTextNumbers();

// What UiText and UiLines give for number `n` whose current text is `text`; remembered as shown.
QString UiTextOfNumber(int n, const std::string& text);
QString UiLinesOfText(int n, const std::string& text);

}  // namespace bramble
