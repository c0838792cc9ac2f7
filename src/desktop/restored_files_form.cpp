/*
 * Shows result rows in a read-only three-column table, one table row per entry, and draws every
 * cell of a row whose Result is "Error" in dark red. The table's right-click menu carries Select
 * All and Copy, and Copy puts SelectedText on the clipboard.
 */
#include "desktop/restored_files_form.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QHeaderView>
#include <QTableWidget>
#include <QVBoxLayout>
#include <map>

#include "desktop/ui_text.h"

namespace bramble {

TShowRestoredForm::TShowRestoredForm(const std::vector<TResultRow>& rows, QWidget* parent)
    : QDialog(parent) {
  setObjectName("ShowRestoredForm");
  setWindowTitle(UiText("Restored Files"));
  resize(640, 360);
  auto* layout = new QVBoxLayout(this);
  table_ = new QTableWidget(static_cast<int>(rows.size()), 3, this);
  table_->setObjectName("ResultGrid");
  table_->setHorizontalHeaderLabels({UiText("Result"), UiText("File"), UiText("Error")});
  table_->setEditTriggers(QAbstractItemView::NoEditTriggers);
  table_->verticalHeader()->hide();
  table_->horizontalHeader()->setStretchLastSection(true);
  // RGB 128,0,0 is dark red. It is applied to all three cells of a failed row, not only to the
  // Result cell.
  const QColor failed(128, 0, 0);
  for (int r = 0; r < table_->rowCount(); ++r) {
    const TResultRow& row = rows[static_cast<std::size_t>(r)];
    const std::string* cells[] = {&row.Result, &row.File, &row.Error};
    for (int c = 0; c < 3; ++c) {
      auto* item = new QTableWidgetItem(QString::fromStdString(*cells[c]));
      if (row.Result == "Error") item->setForeground(failed);
      table_->setItem(r, c, item);
    }
  }
  table_->resizeColumnsToContents();
  layout->addWidget(table_);

  // ActionsContextMenu turns the actions added to the table below into its right-click menu. Their
  // shortcuts take effect through the same actions.
  table_->setContextMenuPolicy(Qt::ActionsContextMenu);
  auto* select_all = new QAction(UiText("Select All"), table_);
  select_all->setShortcut(QKeySequence::SelectAll);
  connect(select_all, &QAction::triggered, table_, &QTableWidget::selectAll);
  auto* copy = new QAction(UiText("Copy to Clipboard"), table_);
  copy->setShortcut(QKeySequence::Copy);
  connect(copy, &QAction::triggered, this,
          [this] { QApplication::clipboard()->setText(SelectedText()); });
  table_->addAction(select_all);
  table_->addAction(copy);
}

QString TShowRestoredForm::SelectedText() const {
  // The ordered maps sort the cells by row and then by column, whatever order selectedItems
  // returns. A row contributes only its selected cells, so a gap in the selection is closed up.
  // For example, cells (0,1)="x", (1,0)="y" and (1,2)="z" give "x\r\ny\tz", and an empty selection
  // gives an empty string.
  std::map<int, std::map<int, QString>> cells;
  for (const QTableWidgetItem* item : table_->selectedItems()) {
    cells[item->row()][item->column()] = item->text();
  }
  QStringList lines;
  for (const auto& [row, columns] : cells) {
    QStringList texts;
    for (const auto& [column, text] : columns) texts << text;
    lines << texts.join('\t');
  }
  return lines.join("\r\n");
}

}  // namespace bramble
