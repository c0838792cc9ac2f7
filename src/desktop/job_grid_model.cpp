/*
 * Shows the job manager's list as a table model through two parallel vectors: the item pointers
 * and the row computed for each. Reload reads both from the manager again. A different pointer
 * sequence resets the model; otherwise only rows whose content differs emit dataChanged. Reload
 * runs on each manager change through the link, on the detailed toggle, on each animation tick and
 * on Refresh. ItemAt and RowOf map between rows and jobs through the stored pointers.
 */
#include "desktop/job_grid_model.h"

#include <QColor>
#include <QFont>
#include <QStringList>

namespace bramble {
namespace {

QColor ToQColor(TRgb rgb) { return QColor(rgb.r, rgb.g, rgb.b); }

// Only these four columns carry icons. The settings column may carry several, in option_icons
// order, and empty names are dropped, so a cell without icons gives an empty list.
QStringList IconNames(const TJobGridRow& row, TJobGridColumn column) {
  QStringList names;
  const auto add = [&names](const std::string& name) {
    if (!name.empty()) names << QString::fromStdString(name);
  };
  switch (column) {
    case TJobGridColumn::kStatus: add(row.status_icon); break;
    case TJobGridColumn::kDate: add(row.date_icon); break;
    case TJobGridColumn::kSettings:
      for (const std::string& icon : row.option_icons) add(icon);
      break;
    case TJobGridColumn::kDestination: add(row.action_icon); break;
    default: break;
  }
  return names;
}

}  // namespace

TJobGridModel::TJobGridModel(TKeepFiles& manager, QObject* parent)
    : QAbstractTableModel(parent), manager_(manager) {
  // The callback is set before registering, and one Reload right away fills the rows before any
  // view asks.
  link_.OnChange = [this](TKeepFiles&) { Reload(); };
  manager_.RegisterChanges(link_);
  Reload();
}

TJobGridModel::~TJobGridModel() = default;

int TJobGridModel::rowCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : static_cast<int>(rows_.size());
}

int TJobGridModel::columnCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : kJobGridColumnCount;
}

QVariant TJobGridModel::data(const QModelIndex& index, int role) const {
  if (!index.isValid() || index.row() >= rowCount() || index.column() >= kJobGridColumnCount) {
    return {};
  }
  const TJobGridRow& row = rows_[static_cast<size_t>(index.row())];
  const auto column = static_cast<TJobGridColumn>(index.column());
  switch (role) {
    case Qt::DisplayRole:
      return QString::fromStdString(row.texts[static_cast<size_t>(index.column())]);
    case Qt::ForegroundRole: return ToQColor(row.text_color);
    // The background depends only on the row's index, not on its job, so a moved job takes the
    // shade of its new place.
    case Qt::BackgroundRole: return ToQColor(JobGridRowBackground(index.row()));
    case Qt::FontRole: {
      // Marked rows are bold; an empty variant leaves the view's own font.
      if (!row.marked) return {};
      QFont font;
      font.setBold(true);
      return font;
    }
    case kIconNamesRole: return IconNames(row, column);
    case kQueueNumberRole:
      // The number is given only in the status column, so the delegate draws digits only there.
      return column == TJobGridColumn::kStatus ? row.queue_number : 0;
    default: return {};
  }
}

QVariant TJobGridModel::headerData(int section, Qt::Orientation orientation, int role) const {
  if (orientation != Qt::Horizontal || role != Qt::DisplayRole || section < 0 ||
      section >= kJobGridColumnCount) {
    return QAbstractTableModel::headerData(section, orientation, role);
  }
  // The header text depends on detailed_, so SetDetailed must announce the folder header change.
  return QString::fromStdString(JobGridHeader(static_cast<TJobGridColumn>(section), detailed_));
}

Qt::ItemFlags TJobGridModel::flags(const QModelIndex& index) const {
  // An invalid index is the root: drops are accepted on the grid as a whole, not on single cells.
  if (!index.isValid()) return Qt::ItemIsDropEnabled;
  return Qt::ItemIsEnabled | Qt::ItemIsSelectable;
}

TKeepFileItem* TJobGridModel::ItemAt(int row) const {
  // The manager's list is the authority; a row read before a change it has not told yet still
  // names the job at that place only while that job is still there.
  if (row < 0 || row >= rowCount() || row >= manager_.Items().Count()) return nullptr;
  TKeepFileItem& item = manager_.Items()[row];
  // Same address at the same place means the same job. If the job at row 2 was removed and the
  // model not told yet, row 2 holds another job, the addresses differ, and the result is null.
  return &item == items_[static_cast<size_t>(row)] ? &item : nullptr;
}

int TJobGridModel::RowOf(const TKeepFileItem* item) const {
  for (size_t i = 0; i < items_.size(); ++i) {
    if (items_[i] == item) return static_cast<int>(i);
  }
  return -1;
}

void TJobGridModel::SetDetailed(bool on) {
  if (on == detailed_) return;
  detailed_ = on;
  Reload();
  const int folder = static_cast<int>(TJobGridColumn::kFolder);
  emit headerDataChanged(Qt::Horizontal, folder, folder);
}

void TJobGridModel::AdvanceAnimation() {
  // Alternates 0, 1, 0, and so on.
  frame_ = 1 - frame_;
  Reload();
}

void TJobGridModel::Refresh() {
  Reload();
  emit headerDataChanged(Qt::Horizontal, 0, kJobGridColumnCount - 1);
}

void TJobGridModel::Reload() {
  std::vector<const TKeepFileItem*> items;
  std::vector<TJobGridRow> rows;
  const TKeepFileList& list = manager_.Items();
  items.reserve(static_cast<size_t>(list.Count()));
  rows.reserve(static_cast<size_t>(list.Count()));
  for (int i = 0; i < list.Count(); ++i) {
    items.push_back(&list[i]);
    rows.push_back(JobGridRowOf(list[i], detailed_, frame_));
  }
  // Vector equality compares the count and every address in order, so an added, removed or moved
  // job resets the model.
  if (items != items_) {
    beginResetModel();
    items_ = std::move(items);
    rows_ = std::move(rows);
    endResetModel();
    return;
  }
  // Same jobs: each changed row emits one dataChanged across all its columns.
  for (size_t i = 0; i < rows.size(); ++i) {
    if (rows[i] == rows_[i]) continue;
    rows_[i] = std::move(rows[i]);
    const int row = static_cast<int>(i);
    emit dataChanged(index(row, 0), index(row, kJobGridColumnCount - 1));
  }
}

}  // namespace bramble
