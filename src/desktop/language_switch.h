#pragma once
// Changing the language while windows are open: every text a window shows that came from the text
// table is found again by its number and replaced by the new language's text of that number.
// Texts a window composes itself (a caption with a count, a label with a value) are not in the
// table; those windows listen to LanguageSwitch::Changed and compose them again.

#include <QObject>
#include <QString>
#include <string>
#include <vector>

namespace bramble {

class LanguageSwitch final : public QObject {
  Q_OBJECT

 public:
  // The one instance; lives as long as the program.
  static LanguageSwitch& Instance();

  // Loads the language file at `path` (empty: the built-in English) and re-applies the texts of
  // every window of the program. False when the file could not be loaded: English is then in
  // force.
  bool Switch(const std::string& path);

  // From now on the standard buttons of every button box (OK, Cancel, Yes, No ...) show the texts
  // of the language in force instead of Qt's own, from their first showing.
  void NameStandardButtons();

 signals:
  // The new texts are in force and the table texts of every window are replaced.
  void Changed();

 private:
  LanguageSwitch() = default;
  bool eventFilter(QObject* watched, QEvent* event) override;

  bool naming_buttons_ = false;
};

// Replaces, in every widget and action of the program, each text equal to a text of `previous`
// (the table in force before the change, indexed by number) by the current text of that number.
// "|" in a table text stands for the line break a label shows. `previous_built_in`: the previous
// table was the built-in English, where windows may word a text their own way (see UiTextNumber).
void RetranslateAllWindows(const std::vector<std::string>& previous, bool previous_built_in);

}  // namespace bramble
