#include "desktop/keep_file_string_grid.h"

#include <QDragEnterEvent>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QFile>
#include <QHeaderView>
#include <QMimeData>
#include <QMouseEvent>

#include "desktop/job_drop.h"
#include "desktop/job_grid_delegate.h"
#include "desktop/job_grid_model.h"

namespace bramble {
namespace {

bool HasDroppableFolders(const QMimeData* mime) {
  return mime && mime->hasUrls() && !DroppedJobFolders(mime->urls()).isEmpty();
}

}  // namespace

TKeepFileStringGrid::TKeepFileStringGrid(TKeepFiles& manager, QWidget* parent)
    : QTableView(parent), manager_(manager), model_(new TJobGridModel(manager, this)) {
  setModel(model_);
  setItemDelegate(new TJobGridDelegate(this));
  setSelectionBehavior(QAbstractItemView::SelectRows);
  setSelectionMode(QAbstractItemView::SingleSelection);
  setEditTriggers(QAbstractItemView::NoEditTriggers);
  setShowGrid(false);
  setWordWrap(false);
  setAcceptDrops(true);
  viewport()->setAcceptDrops(true);
  setDropIndicatorShown(false);
  verticalHeader()->hide();
  verticalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
  horizontalHeader()->setStretchLastSection(true);
  horizontalHeader()->setHighlightSections(false);
  // Room for a folder path and a destination; the user may widen any column.
  const struct {
    TJobGridColumn column;
    int width;
  } widths[] = {{TJobGridColumn::kStatus, 56},   {TJobGridColumn::kFolder, 220},
                {TJobGridColumn::kKeep, 80},     {TJobGridColumn::kDate, 48},
                {TJobGridColumn::kSettings, 150}, {TJobGridColumn::kDestination, 240},
                {TJobGridColumn::kFileMask, 90}};
  for (const auto& [column, width] : widths) {
    horizontalHeader()->resizeSection(static_cast<int>(column), width);
  }

  connect(model_, &QAbstractItemModel::modelAboutToBeReset, this,
          &TKeepFileStringGrid::RememberCurrent);
  connect(model_, &QAbstractItemModel::modelReset, this, &TKeepFileStringGrid::RestoreCurrent);
  connect(selectionModel(), &QItemSelectionModel::currentRowChanged, this,
          &TKeepFileStringGrid::ReportCurrent);
}

TKeepFileStringGrid::~TKeepFileStringGrid() = default;

int TKeepFileStringGrid::SelectedRow() const {
  const QModelIndex current = currentIndex();
  return current.isValid() ? current.row() : -1;
}

TKeepFileItem* TKeepFileStringGrid::SelectedItem() const { return model_->ItemAt(SelectedRow()); }

void TKeepFileStringGrid::SelectRow(int row) {
  if (row < 0 || row >= model_->rowCount()) {
    selectionModel()->clearSelection();
    setCurrentIndex(QModelIndex());
    return;
  }
  selectRow(row);
  const QModelIndex first = model_->index(row, 0);
  selectionModel()->setCurrentIndex(first, QItemSelectionModel::ClearAndSelect |
                                               QItemSelectionModel::Rows);
  scrollTo(first);
}

bool TKeepFileStringGrid::Detailed() const { return model_->Detailed(); }
void TKeepFileStringGrid::SetDetailed(bool on) { model_->SetDetailed(on); }
void TKeepFileStringGrid::AdvanceAnimation() { model_->AdvanceAnimation(); }
void TKeepFileStringGrid::Refresh() { model_->Refresh(); }

void TKeepFileStringGrid::RememberCurrent() {
  kept_row_ = SelectedRow();
  kept_item_ = reported_item_;
}

void TKeepFileStringGrid::RestoreCurrent() {
  const int count = model_->rowCount();
  int row = model_->RowOf(kept_item_);
  // The current job is gone: the row in its place, or the new last one, becomes current.
  if (row < 0 && kept_row_ >= 0 && count > 0) row = std::min(kept_row_, count - 1);
  kept_item_ = nullptr;
  kept_row_ = -1;
  SelectRow(row);
  ReportCurrent();
}

void TKeepFileStringGrid::ReportCurrent() {
  const int row = SelectedRow();
  const TKeepFileItem* item = model_->ItemAt(row);
  if (row == reported_row_ && item == reported_item_) return;
  reported_row_ = row;
  reported_item_ = item;
  emit CurrentRowChanged(row);
}

QItemSelectionModel::SelectionFlags TKeepFileStringGrid::selectionCommand(
    const QModelIndex& index, const QEvent* event) const {
  const auto flags = QTableView::selectionCommand(index, event);
  // Ctrl+click marks the job; the row it is on is still selected, never deselected.
  if (index.isValid() && (flags & (QItemSelectionModel::Deselect | QItemSelectionModel::Toggle))) {
    return QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows;
  }
  return flags;
}

void TKeepFileStringGrid::mousePressEvent(QMouseEvent* event) {
  const int row = rowAt(event->position().toPoint().y());
  QTableView::mousePressEvent(event);
  if (event->button() != Qt::LeftButton || !(event->modifiers() & Qt::ControlModifier)) return;
  if (TKeepFileItem* item = model_->ItemAt(row)) item->SetSelected(!item->Selected());
}

void TKeepFileStringGrid::mouseDoubleClickEvent(QMouseEvent* event) {
  QTableView::mouseDoubleClickEvent(event);
  if (event->button() != Qt::LeftButton) return;
  const QPoint at = event->position().toPoint();
  const int row = rowAt(at.y());
  if (row < 0) {
    // Below the last job (or on an empty grid); not on the empty space right of the columns.
    emit AddRequested();
    return;
  }
  if (columnAt(at.x()) == static_cast<int>(TJobGridColumn::kStatus)) {
    emit StartStopRequested(row);
  } else {
    emit EditRequested(row);
  }
}

void TKeepFileStringGrid::dragEnterEvent(QDragEnterEvent* event) {
  if (!HasDroppableFolders(event->mimeData())) {
    event->ignore();
    return;
  }
  event->acceptProposedAction();
}

void TKeepFileStringGrid::dragMoveEvent(QDragMoveEvent* event) {
  if (!HasDroppableFolders(event->mimeData())) {
    event->ignore();
    return;
  }
  event->acceptProposedAction();
}

void TKeepFileStringGrid::dropEvent(QDropEvent* event) {
  const QStringList folders =
      event->mimeData() ? DroppedJobFolders(event->mimeData()->urls()) : QStringList();
  if (folders.isEmpty()) {
    event->ignore();
    return;
  }
  // One notice for the whole drop.
  manager_.BeginUpdate();
  for (const QString& folder : folders) manager_.AddKeepFolder(QFile::encodeName(folder).toStdString());
  manager_.EndUpdate();
  event->acceptProposedAction();
}

}  // namespace bramble
