#include "desktop/ui_text.h"

#include <mutex>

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

// Workers build progress texts too, so the record of shown texts is shared under a lock.
std::mutex& ShownMutex() {
  static std::mutex mutex;
  return mutex;
}
QHash<QString, int>& Shown() {
  static auto* const shown = new QHash<QString, int>;
  return *shown;
}

QString Remember(int n, QString text) {
  const std::lock_guard lock(ShownMutex());
  Shown()[text] = n;
  return text;
}

QString Translate(std::string_view english, bool lines) {
  const auto& numbers = BuiltInNumbers();
  const auto it = numbers.find(english);
  if (it == numbers.end()) {
    QString text = QString::fromUtf8(english.data(), static_cast<qsizetype>(english.size()));
    return lines ? text.replace('|', '\n') : text;
  }
  // A language may leave a text empty on purpose: the control then shows nothing.
  const std::string text = LanguageText(it->second);
  return lines ? UiLinesOfText(it->second, text) : UiTextOfNumber(it->second, text);
}

}  // namespace

QString UiText(std::string_view english) { return Translate(english, false); }

QString UiLines(std::string_view english) { return Translate(english, true); }

QString UiTextOfNumber(int n, const std::string& text) { return Remember(n, QString::fromStdString(text)); }

QString UiLinesOfText(int n, const std::string& text) {
  return Remember(n, QString::fromStdString(text).replace('|', '\n'));
}

QHash<QString, int> ShownTextNumbers() {
  const std::lock_guard lock(ShownMutex());
  return Shown();
}

}  // namespace bramble
