// Switching the language while windows are open: every table text of every window follows, a
// longer text still fits its control, and English comes back whole.
#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QGroupBox>
#include <QLabel>
#include <QPointer>
#include <QRadioButton>
#include <QRegularExpression>
#include <QTabWidget>
#include <QToolButton>
#include <functional>
#include <map>

#include "core/text/language.h"
#include "desktop/job_properties_dialog.h"
#include "desktop/language_switch.h"
#include "desktop/new_version_logs_query_form.h"
#include "desktop/settings_panel.h"
#include "desktop/settings_program_page.h"
#include "main_form_fixture.h"

namespace bramble::testing {
namespace {

// Each text of the built-in table made twice as long (texts with arguments stay as they are, the
// formatter would refuse them otherwise), as a language file: UTF-16LE, CR LF line ends, a
// byte-order mark that becomes part of text 0, and a last line without a line feed, which is
// ignored. Text 19 ("Properties") is an empty line: its controls show nothing.
constexpr int kEmptied = 19;

std::u16string Doubled(int n) {
  if (n == kEmptied) return {};
  const std::u16string english = QString::fromStdString(std::string(BuiltInText(n))).toStdU16String();
  if (english.find(u'%') != std::u16string::npos) return english;
  return english + u" " + english;
}

std::string DoubledLanguageFile() {
  std::u16string text = u"\uFEFF";
  for (int n = 0; n < kLanguageTextCount; ++n) text += Doubled(n) + u"\r\n";
  text += u"unterminated";
  std::string bytes;
  for (char16_t c : text) {
    bytes += static_cast<char>(c & 0xff);
    bytes += static_cast<char>(c >> 8);
  }
  return bytes;
}

// One text a control shows, read again after each switch.
struct ShownText {
  QPointer<QObject> owner;
  QString where;
  std::function<QString()> read;
  QString english;
  int number;
  bool lines;
};

// The first number of each built-in text, as the windows look them up.
std::map<QString, int> BuiltInNumbers() {
  std::map<QString, int> numbers;
  for (int n = kLanguageTextCount - 1; n >= 0; --n) {
    if (!BuiltInText(n).empty()) numbers[QString::fromStdString(std::string(BuiltInText(n)))] = n;
  }
  return numbers;
}

// Every table text shown by a widget or action of the program now.
std::vector<ShownText> TableTexts() {
  const auto numbers = BuiltInNumbers();
  std::vector<ShownText> found;
  auto add = [&](QObject* owner, const QString& what, std::function<QString()> read) {
    const QString text = read();
    QString table = text;
    table.replace('\n', '|');
    const auto it = numbers.find(table);
    if (text.isEmpty() || it == numbers.end()) return;
    found.push_back({owner, owner->objectName() + " " + what, std::move(read), text, it->second,
                     text.contains('\n')});
  };
  for (QWidget* widget : QApplication::allWidgets()) {
    add(widget, "title", [widget] { return widget->windowTitle(); });
    if (auto* label = qobject_cast<QLabel*>(widget)) add(label, "label", [label] { return label->text(); });
    if (auto* button = qobject_cast<QAbstractButton*>(widget)) {
      add(button, "button", [button] { return button->text(); });
    }
    if (auto* group = qobject_cast<QGroupBox*>(widget)) add(group, "group", [group] { return group->title(); });
    if (auto* tabs = qobject_cast<QTabWidget*>(widget)) {
      for (int i = 0; i < tabs->count(); ++i) {
        add(tabs, QString("tab %1").arg(i), [tabs, i] { return tabs->tabText(i); });
      }
    }
    for (QAction* action : widget->actions()) add(action, "action", [action] { return action->text(); });
  }
  return found;
}

QStringList Mismatches(const std::vector<ShownText>& texts, const std::function<QString(const ShownText&)>& expected) {
  QStringList wrong;
  for (const ShownText& text : texts) {
    if (!text.owner) continue;
    if (text.read() != expected(text)) {
      wrong << text.where + ": \"" + text.read() + "\"";
    }
  }
  return wrong;
}

// The labels and buttons of `window` narrower than their text needs, on every tab page.
QStringList Clipped(QWidget* window) {
  QStringList clipped;
  auto check = [&] {
    QApplication::processEvents();
    for (QWidget* widget : window->findChildren<QWidget*>()) {
      if (!widget->isVisible() || qobject_cast<QToolButton*>(widget)) continue;
      auto* label = qobject_cast<QLabel*>(widget);
      auto* button = qobject_cast<QAbstractButton*>(widget);
      const QString text = label ? label->text() : button ? button->text() : QString();
      // Word-wrapped labels take the height they need; "..." buttons are sized by the window.
      if ((label && label->wordWrap()) || !text.contains(QRegularExpression("\\w"))) continue;
      if (widget->width() < widget->minimumSizeHint().width()) {
        clipped << QString("%1 \"%2\": %3 < %4")
                       .arg(widget->objectName(), text)
                       .arg(widget->width())
                       .arg(widget->minimumSizeHint().width());
      }
    }
  };
  check();
  for (QTabWidget* tabs : window->findChildren<QTabWidget*>()) {
    if (!tabs->isVisible()) continue;
    for (int i = 0; i < tabs->count(); ++i) {
      tabs->setCurrentIndex(i);
      check();
    }
    tabs->setCurrentIndex(0);
  }
  clipped.removeDuplicates();
  return clipped;
}

class LanguageSwitchTest : public MainFormFixture {
 protected:
  ~LanguageSwitchTest() override { ResetLanguageToBuiltIn(); }
};

TEST_F(LanguageSwitchTest, EveryWindowFollowsTheLanguageFitsTheLongerTextsAndComesBackToEnglish) {
  dir.WriteFile("prog/Language/Long.lng", DoubledLanguageFile());
  auto job = MoveJob(dir / "work", dir / "archive");
  WriteJobList({job.get()});
  TForm1& window = OpenForm();
  for (int v = 0; v < TForm1::kViewCount; ++v) window.ShowView(static_cast<TForm1::TView>(v));
  window.ShowView(TForm1::kViewSettings);
  window.JobDialog()->Open(window.KeepFiles()->Items()[0], false);
  window.JobDialog()->show();
  TNewVersionLogsQueryForm question(&window);
  question.show();
  QApplication::processEvents();

  const std::vector<ShownText> texts = TableTexts();
  // The window, its menus, the views, the dialog and the two-line labels of the question.
  ASSERT_GT(texts.size(), 150u);
  EXPECT_TRUE(std::any_of(texts.begin(), texts.end(), [](const ShownText& t) { return t.number == kEmptied; }));
  EXPECT_TRUE(std::any_of(texts.begin(), texts.end(), [](const ShownText& t) { return t.lines; }));

  window.findChild<QAction*>("LanguageLong")->trigger();
  EXPECT_EQ(CurrentLanguageFile(), prog + "Language/Long.lng");
  const QStringList not_translated = Mismatches(texts, [](const ShownText& t) {
    // Text 0 begins with the file's byte-order mark, which shows as nothing: Qt leaves it out.
    QString text = QString::fromStdU16String(Doubled(t.number));
    return t.lines ? text.replace('|', '\n') : text;
  });
  EXPECT_TRUE(not_translated.isEmpty()) << not_translated.join("\n").toStdString();
  // A hint put together from three texts is put together again, each "|" a line break.
  const QString archiver_note = window.Settings()->ProgramPage()->InternalArchivator()->toolTip();
  EXPECT_TRUE(archiver_note.contains(QString::fromStdU16String(Doubled(736)).replace('|', '\n')))
      << archiver_note.toStdString();

  QStringList clipped = Clipped(&window);
  clipped << Clipped(window.JobDialog()) << Clipped(&question);
  EXPECT_TRUE(clipped.isEmpty()) << clipped.join("\n").toStdString();

  window.findChild<QAction*>("LanguageEnglish")->trigger();
  const QStringList not_back = Mismatches(texts, [](const ShownText& t) { return t.english; });
  EXPECT_TRUE(not_back.isEmpty()) << not_back.join("\n").toStdString();
  window.JobDialog()->reject();
}

}  // namespace
}  // namespace bramble::testing
