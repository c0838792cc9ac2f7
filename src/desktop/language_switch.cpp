/*
 * Switches the interface language while windows are open. Switch copies the texts in force, loads
 * a language file or falls back to the built-in texts, then walks every widget and action. Each
 * shown text is mapped back to its text number through TextMapper and replaced with the new text
 * of that number. Apply stores the number on the object in a dynamic property per text slot, so
 * the next switch can find it even when two numbers share a wording. While the outgoing language
 * is built-in, it also stores the English the control showed, so that wording comes back on a
 * return to built-in. An application-wide event filter names the standard buttons of dialog button
 * boxes when they are first shown.
 */
#include "desktop/language_switch.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QEvent>
#include <QPushButton>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QVariant>
#include <QTabWidget>
#include <QTableWidget>
#include <QTreeWidget>
#include <functional>
#include <optional>
#include <set>
#include <utility>
#include <system_error>
#include <QHash>
#include <unordered_map>

#include "core/logs/logger.h"
#include "core/text/language.h"
#include "desktop/ui_text.h"

namespace bramble {
namespace {

// The vector's index is the text number. Copying it before a load is what lets the old shown
// strings be matched afterwards.
std::vector<std::string> TextsInForce() {
  std::vector<std::string> texts;
  texts.reserve(kLanguageTextCount);
  for (int n = 0; n < kLanguageTextCount; ++n) texts.push_back(LanguageText(n));
  return texts;
}

// What a control shows of text n: a "|" is a line break where `lines`.
struct Binding {
  int number;
  bool lines;
};

// For example, "Add|files" with `lines` gives "Add\nfiles"; without `lines` it is returned
// unchanged.
QString ShownForm(const std::string& text, bool lines) {
  QString shown = QString::fromStdString(text);
  return lines ? shown.replace('|', '\n') : shown;
}

// Finds a shown text's number in the previous table and gives the current text of that number.
class TextMapper {
 public:
  // Empty texts never enter the wording index, so an empty shown text can only be matched through
  // a stored number. Example: if texts 5 and 9 both read "Add", the downward loop writes 9 first
  // and then 5, so "Add" maps to 5.
  TextMapper(const std::vector<std::string>& previous, bool previous_built_in)
      : previous_(previous), previous_built_in_(previous_built_in) {
    // The lowest number of a text wins, as UiText looks texts up.
    for (int n = static_cast<int>(previous.size()) - 1; n >= 0; --n) {
      const std::string& text = previous[static_cast<std::size_t>(n)];
      if (!text.empty()) numbers_[QString::fromStdString(text)] = n;
    }
    // Unless a window asked for another number of that text.
    const QHash<QString, int> shown_numbers = ShownTextNumbers();
    for (auto it = shown_numbers.begin(); it != shown_numbers.end(); ++it) {
      // An entry from `ShownTextNumbers` replaces the default only while that number's previous
      // single-line text is still exactly the key.
      if (PreviousShown(it.value(), false) == it.key()) numbers_[it.key()] = it.value();
    }
  }

  // The number behind `shown`: the one the control showed last time when it still shows that
  // number's text (even an empty one), else the number of the same text.
  std::optional<Binding> Find(const QString& shown, const QVariant& remembered) const {
    if (remembered.isValid()) {
      // The stored value packs the number in the low bits and `kLinesFlag` as a marker. Example:
      // number 42 shown with line breaks is stored as 42 | 65536 = 65578, and decodes back to 42
      // with `lines` true.
      const int n = remembered.toInt() & ~kLinesFlag;
      const bool lines = (remembered.toInt() & kLinesFlag) != 0;
      // The stored number is used only while the control still shows exactly that number's
      // previous text. Text the program set in between is therefore looked up by wording again.
      if (PreviousShown(n, lines) == shown) return Binding{n, lines};
    }
    if (shown.isEmpty()) return std::nullopt;
    if (const auto it = numbers_.find(shown); it != numbers_.end()) return Binding{it.value(), false};
    // In English a window may word a table text its own way.
    if (previous_built_in_) {
      if (const int n = UiTextNumber(shown.toStdString()); n >= 0) return Binding{n, false};
    }
    // A multi-line text is turned back into the '|' form for lookup. A match is bound with `lines`
    // true, so the new text is split into lines too. Example: "Reports of\nevery file" is looked
    // up as "Reports of|every file".
    if (shown.contains('\n')) {
      if (const auto it = numbers_.find(QString(shown).replace('\n', '|')); it != numbers_.end()) {
        return Binding{it.value(), true};
      }
    }
    return std::nullopt;
  }

  static QVariant Remember(const Binding& binding) { return binding.number | (binding.lines ? kLinesFlag : 0); }

  bool PreviousBuiltIn() const { return previous_built_in_; }

  // Reads the number's text from the table now in force and formats it as lines or as a single
  // line, according to the binding.
  static QString Current(const Binding& binding) {
    const std::string text = LanguageText(binding.number);
    return binding.lines ? UiLinesOfText(binding.number, text) : UiTextOfNumber(binding.number, text);
  }

 private:
  // The flag bit lies above the text numbers, so the numbers must stay below 65536 to be stored
  // without loss.
  static constexpr int kLinesFlag = 1 << 16;

  QString PreviousShown(int n, bool lines) const {
    if (n < 0 || n >= static_cast<int>(previous_.size())) return {};
    return ShownForm(previous_[static_cast<std::size_t>(n)], lines);
  }

  // This is a reference, so the vector passed in must outlive the mapper. In RetranslateAllWindows
  // it is a parameter that lives through the whole walk.
  const std::vector<std::string>& previous_;
  const bool previous_built_in_;
  QHash<QString, int> numbers_;
};

// Sets the current text of the number behind `current` through `set`, and keeps the number on
// `owner` under `key` for the next change.
void Apply(const TextMapper& mapper, QObject* owner, const QByteArray& key, const QString& current,
           const std::function<void(const QString&)>& set) {
  // Each text slot has its own property; for example, key "tab2" gives "uiTextNumber.tab2". This
  // way a widget's title, tooltip and caption keep separate numbers.
  const QByteArray property = "uiTextNumber." + key;
  const auto binding = mapper.Find(current, owner->property(property.constData()));
  // A text with no number is left as the control shows it.
  if (!binding) return;
  owner->setProperty(property.constData(), TextMapper::Remember(*binding));
  // The English the control showed, which may be the window's own wording of the text.
  const QByteArray english_property = "uiTextEnglish." + key;
  // The English wording is recorded only while the outgoing language is built-in, so the property
  // always holds an English wording.
  if (mapper.PreviousBuiltIn()) owner->setProperty(english_property.constData(), current);
  const QString english = owner->property(english_property.constData()).toString();
  QString text = TextMapper::Current(*binding);
  // Back on the built-in texts, the window's own English is used instead of the table text when it
  // still maps to the same number.
  if (CurrentLanguageFile().empty() && !english.isEmpty() &&
      UiTextNumber(QString(english).replace('\n', '|').toStdString()) == binding->number) {
    text = english;
  }
  // The setter runs only when the text actually changes.
  if (text != current) set(text);
}

// Header sections and list items are keyed by their index. If the items are reordered between
// switches, the stored number fails the previous-text check in `Find` and the text is looked up by
// wording instead.
void RetranslateItemViews(const TextMapper& mapper, QWidget* widget) {
  if (auto* tree = qobject_cast<QTreeWidget*>(widget)) {
    QTreeWidgetItem* header = tree->headerItem();
    for (int c = 0; header && c < header->columnCount(); ++c) {
      Apply(mapper, tree, "header" + QByteArray::number(c), header->text(c), [&](const QString& t) { header->setText(c, t); });
    }
  } else if (auto* table = qobject_cast<QTableWidget*>(widget)) {
    for (int c = 0; c < table->columnCount(); ++c) {
      if (QTableWidgetItem* item = table->horizontalHeaderItem(c)) {
        Apply(mapper, table, "header" + QByteArray::number(c), item->text(), [&](const QString& t) { item->setText(t); });
      }
    }
  } else if (auto* list = qobject_cast<QListWidget*>(widget)) {
    for (int r = 0; r < list->count(); ++r) {
      QListWidgetItem* item = list->item(r);
      Apply(mapper, list, "item" + QByteArray::number(r), item->text(), [&](const QString& t) { item->setText(t); });
    }
  } else if (auto* view = qobject_cast<QAbstractItemView*>(widget)) {
    // A model asks for its titles when drawing them; tell its views they changed.
    if (QAbstractItemModel* model = view->model(); model && model->columnCount() > 0) {
      // Views built on a model ask for header titles while drawing, so reporting every column as
      // changed makes them fetch the titles again in the new language.
      emit model->headerDataChanged(Qt::Horizontal, 0, model->columnCount() - 1);
    }
  }
}

// Window title, tooltip and status tip are tried on every widget. After that, one caption kind
// depending on the widget's class is tried. Editable combo boxes are skipped, so their entries are
// left as they are.
void RetranslateWidget(const TextMapper& mapper, QWidget* widget) {
  Apply(mapper, widget, "title", widget->windowTitle(), [&](const QString& t) { widget->setWindowTitle(t); });
  Apply(mapper, widget, "tip", widget->toolTip(), [&](const QString& t) { widget->setToolTip(t); });
  Apply(mapper, widget, "status", widget->statusTip(), [&](const QString& t) { widget->setStatusTip(t); });
  if (auto* label = qobject_cast<QLabel*>(widget)) {
    Apply(mapper, label, "text", label->text(), [&](const QString& t) { label->setText(t); });
  } else if (auto* button = qobject_cast<QAbstractButton*>(widget)) {
    Apply(mapper, button, "text", button->text(), [&](const QString& t) { button->setText(t); });
  } else if (auto* group = qobject_cast<QGroupBox*>(widget)) {
    Apply(mapper, group, "text", group->title(), [&](const QString& t) { group->setTitle(t); });
  } else if (auto* edit = qobject_cast<QLineEdit*>(widget)) {
    Apply(mapper, edit, "placeholder", edit->placeholderText(), [&](const QString& t) { edit->setPlaceholderText(t); });
  } else if (auto* tabs = qobject_cast<QTabWidget*>(widget)) {
    for (int i = 0; i < tabs->count(); ++i) {
      Apply(mapper, tabs, "tab" + QByteArray::number(i), tabs->tabText(i), [&](const QString& t) { tabs->setTabText(i, t); });
    }
  } else if (auto* combo = qobject_cast<QComboBox*>(widget); combo && !combo->isEditable()) {
    for (int i = 0; i < combo->count(); ++i) {
      Apply(mapper, combo, "item" + QByteArray::number(i), combo->itemText(i), [&](const QString& t) { combo->setItemText(i, t); });
    }
  } else if (auto* menu = qobject_cast<QMenu*>(widget)) {
    Apply(mapper, menu, "text", menu->title(), [&](const QString& t) { menu->setTitle(t); });
  }
  RetranslateItemViews(mapper, widget);
}

}  // namespace

void LanguageSwitch::NameStandardButtons() {
  // The flag makes every later call do nothing, so the filter is installed once.
  if (naming_buttons_) return;
  naming_buttons_ = true;
  qApp->installEventFilter(this);
}

bool LanguageSwitch::eventFilter(QObject* watched, QEvent* event) {
  // The object first: an event posted from another thread is only looked at by its receiver.
  auto* box = qobject_cast<QDialogButtonBox*>(watched);
  // Every event passes through this application-wide filter, so anything other than a button box
  // being shown returns at once. Returning false never stops an event.
  if (!box || event->type() != QEvent::Show) return false;
  static constexpr std::pair<QDialogButtonBox::StandardButton, const char*> kNames[] = {
      {QDialogButtonBox::Ok, "OK"},       {QDialogButtonBox::Cancel, "Cancel"},
      {QDialogButtonBox::Yes, "&Yes"},    {QDialogButtonBox::No, "&No"},
      {QDialogButtonBox::Abort, "A&bort"}, {QDialogButtonBox::YesToAll, "&All"},
      {QDialogButtonBox::Help, "Help"},
  };
  for (const auto& [which, english] : kNames) {
    // Named once; a later change of language renames it with every other text.
    QPushButton* button = box->button(which);
    if (button && !button->property("uiTextNamed").toBool()) {
      button->setProperty("uiTextNamed", true);
      // UiText gives the English caption in the language in force when the box is first shown.
      button->setText(UiText(english));
    }
  }
  return false;
}

LanguageSwitch& LanguageSwitch::Instance() {
  // Created on the first call. Initialising a function-local static is thread-safe in C++11 and
  // later.
  static LanguageSwitch* const instance = new LanguageSwitch;
  return *instance;
}

// Returns true when the file loaded, or when an empty path asked for the built-in texts. A path
// that fails to load returns false and leaves the built-in texts in force.
bool LanguageSwitch::Switch(const std::string& path) {
  // This must come before the load: afterwards LanguageText gives the new texts, and the shown
  // strings could no longer be matched.
  const std::vector<std::string> previous = TextsInForce();
  const bool previous_built_in = CurrentLanguageFile().empty();
  bool loaded = false;
  if (!path.empty()) {
    try {
      loaded = LoadLanguageFile(path);
    } catch (const std::system_error& error) {
      // Only `std::system_error` is caught here and logged at debug level; any other exception
      // leaves Switch.
      TLogger::getInstance().debug(std::string("Language: ") + error.what());
    }
  }
  if (!loaded) ResetLanguageToBuiltIn();
  // Windows are retranslated on failure too, which puts them back on the built-in wording.
  RetranslateAllWindows(previous, previous_built_in);
  // Listeners are told only after every window already shows the new texts.
  emit Changed();
  return loaded || path.empty();
}

void RetranslateAllWindows(const std::vector<std::string>& previous, bool previous_built_in) {
  const TextMapper mapper(previous, previous_built_in);
  // Actions are gathered in a set, so an action shared by several widgets is translated once. A
  // second pass would compare the already-new text against the previous table.
  std::set<QAction*> actions;
  for (QWidget* widget : QApplication::allWidgets()) {
    RetranslateWidget(mapper, widget);
    for (QAction* action : widget->actions()) actions.insert(action);
    // This also reaches actions that a widget owns as direct children without having them added to
    // it.
    for (QAction* action : widget->findChildren<QAction*>(Qt::FindDirectChildrenOnly)) {
      actions.insert(action);
    }
  }
  for (QAction* action : actions) {
    Apply(mapper, action, "text", action->text(), [&](const QString& t) { action->setText(t); });
  }
}

}  // namespace bramble
