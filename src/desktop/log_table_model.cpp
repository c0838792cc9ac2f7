/*
 * Exposes a TLogTable as a flat Qt table model. The row count comes from table_.Rows and the
 * column count is kLogColumnCount. Display text is taken from each row's cells as stored. Warning
 * rows get a dark red foreground and the two size columns are right-aligned. SetTable and
 * TakeTable wrap their swaps in a model reset so that views drop what they cached. Edit in the
 * header calls RowsChanged after a change, which repaints every cell.
 */
#include "desktop/log_table_model.h"

#include <QBrush>
#include <QColor>

#include "desktop/ui_text.h"

namespace bramble {
namespace {

// headerData indexes this array by section, so its order must match the column numbers. The first
// title is four spaces, a blank heading.
constexpr const char* kTitles[kLogColumnCount] = {"    ",   "Date",        "Time",
                                                  "Action", "Archiving",   "File",
                                                  "Destination", "File Size", "Archive Size"};

}  // namespace

LogTableModel::LogTableModel(QObject* parent) : QAbstractTableModel(parent) {}

int LogTableModel::rowCount(const QModelIndex& parent) const {
  // A valid parent has no children, which keeps the model a flat table.
  return parent.isValid() ? 0 : static_cast<int>(table_.Rows.size());
}

int LogTableModel::columnCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : static_cast<int>(kLogColumnCount);
}

QVariant LogTableModel::data(const QModelIndex& index, int role) const {
  // An invalid index or a row past the end gives an empty QVariant, which views treat as no data.
  if (!index.isValid() || index.row() >= rowCount()) return {};
  const TLogRow& row = table_.Rows[static_cast<std::size_t>(index.row())];
  if (role == Qt::DisplayRole) {
    return QString::fromStdString(row.Cells[static_cast<std::size_t>(index.column())]);
  }
  // Warning rows stand out from the records.
  if (role == Qt::ForegroundRole && row[lcAction] == kWarningAction) {
    return QBrush(QColor(128, 0, 0));
  }
  if (role == Qt::TextAlignmentRole && (index.column() == lcFileSize ||
                                        index.column() == lcArchiveSize)) {
    return QVariant::fromValue(Qt::AlignRight | Qt::AlignVCenter);
  }
  return {};
}

QVariant LogTableModel::headerData(int section, Qt::Orientation orientation, int role) const {
  if (role != Qt::DisplayRole) return {};
  // Row headers count from 1, so section 0 is labelled 1.
  if (orientation == Qt::Vertical) return section + 1;
  if (section < 0 || section >= columnCount()) return {};
  // UiText is looked up at each call, so the titles follow whatever language is in force when the
  // view asks.
  return UiText(kTitles[section]);
}

void LogTableModel::SetTable(TLogTable table) {
  beginResetModel();
  table_ = std::move(table);
  endResetModel();
}

TLogTable LogTableModel::TakeTable() {
  beginResetModel();
  TLogTable taken = std::move(table_);
  // Resetting to an empty table after the move leaves the model with zero rows in a known state
  // until SetTable.
  table_ = TLogTable{};
  endResetModel();
  return taken;
}

// Tells views that every horizontal title changed, so they fetch the titles again through
// headerData in the new language.
void LogTableModel::ApplyTexts() { emit headerDataChanged(Qt::Horizontal, 0, columnCount() - 1); }

void LogTableModel::RowsChanged() {
  // With no rows, index(0, 0) would be invalid, so nothing is emitted.
  if (table_.Rows.empty()) return;
  emit dataChanged(index(0, 0), index(rowCount() - 1, columnCount() - 1));
}

}  // namespace bramble
