#include "desktop/ui_text.h"

#include <string>
#include <unordered_map>

#include "core/text/language.h"

namespace bramble {
namespace {

// The first number of each built-in text; built once, read-only afterwards.
const std::unordered_map<std::string_view, int>& BuiltInNumbers() {
  static const auto* const numbers = [] {
    auto* map = new std::unordered_map<std::string_view, int>;
    for (int n = 0; n < kLanguageTextCount; ++n) map->emplace(BuiltInText(n), n);
    return map;
  }();
  return *numbers;
}

}  // namespace

QString UiText(std::string_view english) {
  const auto& numbers = BuiltInNumbers();
  const auto it = numbers.find(english);
  if (it == numbers.end()) return QString::fromUtf8(english.data(), static_cast<qsizetype>(english.size()));
  const std::string text = LanguageText(it->second);
  return QString::fromStdString(text.empty() ? std::string(english) : text);
}

}  // namespace bramble
