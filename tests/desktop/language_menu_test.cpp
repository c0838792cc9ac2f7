/*
 * Checks the main window's language menu. A .lng file in the program's Language folder gets its
 * own action, and triggering it translates the actions and stores the file's path in the settings.
 * Triggering English, or a file deleted after the menu was filled, brings back the built-in texts
 * with an empty setting.
 */
#include <QAction>
#include <QMenu>

#include "core/text/language.h"
#include "main_form_fixture.h"

namespace bramble::testing {
namespace {

using LanguageMenuTest = MainFormFixture;

// A language file of UTF-16LE lines, line n giving text n-1; `texts` replace the first ones.
std::string LanguageFile(const std::vector<std::u16string>& texts) {
  // Each UTF-16 unit is written low byte first, so u'B' (0x0042) becomes the bytes 0x42, 0x00.
  std::string bytes;
  for (const std::u16string& line : texts) {
    // Each line ends in CR LF.
    for (char16_t c : line + u"\r\n") {
      bytes += static_cast<char>(c & 0xff);
      bytes += static_cast<char>(c >> 8);
    }
  }
  return bytes;
}

TEST_F(LanguageMenuTest, ChoosingALanguageStoresItAndRenamesTheActionsAndBackToEnglish) {
  // Text 0 is "Exit".
  dir.WriteFile("prog/Language/Deutsch.lng", LanguageFile({u"Beenden"}));
  TForm1& window = OpenForm();
  QAction* deutsch = window.findChild<QAction*>("LanguageDeutsch");
  ASSERT_NE(deutsch, nullptr);
  QAction* english = window.findChild<QAction*>("LanguageEnglish");
  ASSERT_NE(english, nullptr);
  EXPECT_TRUE(english->isChecked());
  deutsch->trigger();
  EXPECT_TRUE(deutsch->isChecked());
  EXPECT_EQ(window.Action("ActionExit")->text(), "Beenden");
  EXPECT_EQ(window.CurrentSettings().Language, prog + "Language/Deutsch.lng");
  english->trigger();
  EXPECT_EQ(window.Action("ActionExit")->text(), "Exit");
  EXPECT_TRUE(window.CurrentSettings().Language.empty());
  // This puts the built-in table back, so later tests in the same process start in English.
  ResetLanguageToBuiltIn();
}

TEST_F(LanguageMenuTest, AFileGoneSinceTheMenuWasFilledFallsBackToEnglish) {
  dir.WriteFile("prog/Language/Gone.lng", LanguageFile({u"Weg"}));
  TForm1& window = OpenForm();
  QAction* gone = window.findChild<QAction*>("LanguageGone");
  ASSERT_NE(gone, nullptr);
  ::unlink((prog + "Language/Gone.lng").c_str());
  gone->trigger();
  EXPECT_TRUE(window.findChild<QAction*>("LanguageEnglish")->isChecked());
  EXPECT_EQ(window.Action("ActionExit")->text(), "Exit");
  EXPECT_TRUE(window.CurrentSettings().Language.empty());
}

}  // namespace
}  // namespace bramble::testing
