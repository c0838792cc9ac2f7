#pragma once
// The built-in English texts, generated from the numbered list by tools/generate_language_texts.py.
// Internal to the language table; everyone else asks BuiltInText or LanguageText.

#include <array>
#include <string_view>

#include "core/text/language.h"

namespace bramble {

extern const std::array<std::string_view, kLanguageTextCount> kBuiltInLanguageTexts;

}  // namespace bramble
