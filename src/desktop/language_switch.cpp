#include "desktop/language_switch.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QTabWidget>
#include <QTableWidget>
#include <QTreeWidget>
#include <functional>
#include <optional>
#include <set>
#include <system_error>
#include <QHash>
#include <unordered_map>

#include "core/logs/logger.h"
#include "core/text/language.h"
#include "desktop/ui_text.h"

namespace bramble {
namespace {

std::vector<std::string> TextsInForce() {
  std::vector<std::string> texts;
  texts.reserve(kLanguageTextCount);
  // An empty text shows as the built-in one.
  for (int n = 0; n < kLanguageTextCount; ++n) {
    std::string text = LanguageText(n);
    texts.push_back(text.empty() ? std::string(BuiltInText(n)) : std::move(text));
  }
  return texts;
}

// Finds a shown text's number in the previous table and gives the current text of that number.
class TextMapper {
 public:
  explicit TextMapper(const std::vector<std::string>& previous) {
    // The number a window asked for wins over a lower one of the same text.
    for (int n = static_cast<int>(previous.size()) - 1; n >= 0; --n) {
      const std::string& text = previous[static_cast<std::size_t>(n)];
      if (!text.empty()) numbers_[QString::fromStdString(text)] = n;
    }
    const QHash<QString, int> shown_numbers = ShownTextNumbers();
    for (auto it = shown_numbers.begin(); it != shown_numbers.end(); ++it) {
      const QString& shown = it.key();
      const int n = it.value();
      if (n < static_cast<int>(previous.size()) &&
          shown == QString::fromStdString(previous[static_cast<std::size_t>(n)])) {
        numbers_[shown] = n;
      }
    }
  }

  std::optional<QString> Map(const QString& shown) const {
    if (shown.isEmpty()) return std::nullopt;
    if (const auto it = numbers_.find(shown); it != numbers_.end()) return Shown(it.value(), false);
    // A label shows the table's "|" as a line break.
    if (shown.contains('\n')) {
      if (const auto it = numbers_.find(ToTable(shown)); it != numbers_.end()) {
        return Shown(it.value(), true);
      }
    }
    return std::nullopt;
  }

 private:
  static QString Shown(int n, bool lines) {
    std::string text = LanguageText(n);
    if (text.empty()) text = BuiltInText(n);
    return lines ? UiLinesOfText(n, text) : UiTextOfNumber(n, text);
  }
  static QString ToTable(QString shown) { return shown.replace('\n', '|'); }

  QHash<QString, int> numbers_;
};

// Calls `set` with the mapped text when `get` gives a table text.
void Apply(const TextMapper& mapper, const QString& current, const std::function<void(const QString&)>& set) {
  if (const auto text = mapper.Map(current); text && *text != current) set(*text);
}

void RetranslateItemViews(const TextMapper& mapper, QWidget* widget) {
  if (auto* tree = qobject_cast<QTreeWidget*>(widget)) {
    QTreeWidgetItem* header = tree->headerItem();
    for (int c = 0; header && c < header->columnCount(); ++c) {
      Apply(mapper, header->text(c), [&](const QString& t) { header->setText(c, t); });
    }
  } else if (auto* table = qobject_cast<QTableWidget*>(widget)) {
    for (int c = 0; c < table->columnCount(); ++c) {
      if (QTableWidgetItem* item = table->horizontalHeaderItem(c)) {
        Apply(mapper, item->text(), [&](const QString& t) { item->setText(t); });
      }
    }
  } else if (auto* list = qobject_cast<QListWidget*>(widget)) {
    for (int r = 0; r < list->count(); ++r) {
      QListWidgetItem* item = list->item(r);
      Apply(mapper, item->text(), [&](const QString& t) { item->setText(t); });
    }
  } else if (auto* view = qobject_cast<QAbstractItemView*>(widget)) {
    // A model asks for its titles when drawing them; tell its views they changed.
    if (QAbstractItemModel* model = view->model(); model && model->columnCount() > 0) {
      emit model->headerDataChanged(Qt::Horizontal, 0, model->columnCount() - 1);
    }
  }
}

void RetranslateWidget(const TextMapper& mapper, QWidget* widget) {
  Apply(mapper, widget->windowTitle(), [&](const QString& t) { widget->setWindowTitle(t); });
  Apply(mapper, widget->toolTip(), [&](const QString& t) { widget->setToolTip(t); });
  Apply(mapper, widget->statusTip(), [&](const QString& t) { widget->setStatusTip(t); });
  if (auto* label = qobject_cast<QLabel*>(widget)) {
    Apply(mapper, label->text(), [&](const QString& t) { label->setText(t); });
  } else if (auto* button = qobject_cast<QAbstractButton*>(widget)) {
    Apply(mapper, button->text(), [&](const QString& t) { button->setText(t); });
  } else if (auto* group = qobject_cast<QGroupBox*>(widget)) {
    Apply(mapper, group->title(), [&](const QString& t) { group->setTitle(t); });
  } else if (auto* edit = qobject_cast<QLineEdit*>(widget)) {
    Apply(mapper, edit->placeholderText(), [&](const QString& t) { edit->setPlaceholderText(t); });
  } else if (auto* tabs = qobject_cast<QTabWidget*>(widget)) {
    for (int i = 0; i < tabs->count(); ++i) {
      Apply(mapper, tabs->tabText(i), [&](const QString& t) { tabs->setTabText(i, t); });
    }
  } else if (auto* combo = qobject_cast<QComboBox*>(widget); combo && !combo->isEditable()) {
    for (int i = 0; i < combo->count(); ++i) {
      Apply(mapper, combo->itemText(i), [&](const QString& t) { combo->setItemText(i, t); });
    }
  } else if (auto* menu = qobject_cast<QMenu*>(widget)) {
    Apply(mapper, menu->title(), [&](const QString& t) { menu->setTitle(t); });
  }
  RetranslateItemViews(mapper, widget);
}

}  // namespace

LanguageSwitch& LanguageSwitch::Instance() {
  static LanguageSwitch* const instance = new LanguageSwitch;
  return *instance;
}

bool LanguageSwitch::Switch(const std::string& path) {
  const std::vector<std::string> previous = TextsInForce();
  bool loaded = false;
  if (!path.empty()) {
    try {
      loaded = LoadLanguageFile(path);
    } catch (const std::system_error& error) {
      TLogger::getInstance().debug(std::string("Language: ") + error.what());
    }
  }
  if (!loaded) ResetLanguageToBuiltIn();
  RetranslateAllWindows(previous);
  emit Changed();
  return loaded || path.empty();
}

void RetranslateAllWindows(const std::vector<std::string>& previous) {
  const TextMapper mapper(previous);
  std::set<QAction*> actions;
  for (QWidget* widget : QApplication::allWidgets()) {
    RetranslateWidget(mapper, widget);
    for (QAction* action : widget->actions()) actions.insert(action);
    for (QAction* action : widget->findChildren<QAction*>(Qt::FindDirectChildrenOnly)) {
      actions.insert(action);
    }
  }
  for (QAction* action : actions) {
    Apply(mapper, action->text(), [&](const QString& t) { action->setText(t); });
  }
}

}  // namespace bramble
