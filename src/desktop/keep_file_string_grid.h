#pragma once
// The job grid: one row per job of the job manager, in list order, with the eight columns of the
// job list (status, folder or description, keep time, date, settings, destination, mask, ignore
// list). What each cell says comes from the core; this class draws it and turns mouse and drop
// gestures into signals or job-list changes.

#include <QTableView>

#include "core/control/keep_files.h"

namespace bramble {

class TJobGridModel;

class TKeepFileStringGrid : public QTableView {
  Q_OBJECT

 public:
  // `manager` must outlive the grid; the grid follows its changes.
  explicit TKeepFileStringGrid(TKeepFiles& manager, QWidget* parent = nullptr);
  ~TKeepFileStringGrid() override;

  // The current job's row, -1 when there is none.
  int SelectedRow() const;
  TKeepFileItem* SelectedItem() const;
  // -1 (or a row past the end) leaves no row current.
  void SelectRow(int row);

  // Column 1 shows the start folder instead of the description.
  bool Detailed() const;
  void SetDetailed(bool on);

  // The timer's tick: the running jobs' status icons show their next frame.
  void AdvanceAnimation();
  // Reads every row again (after a list change made without the manager's notice).
  void Refresh();

  TJobGridModel& GridModel() const { return *model_; }

 signals:
  // A double-click on a job outside the status column.
  void EditRequested(int row);
  // A double-click below the last job.
  void AddRequested();
  // A double-click on a job's status cell.
  void StartStopRequested(int row);
  // The current row changed (-1: none).
  void CurrentRowChanged(int row);

 protected:
  void mousePressEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  void dragEnterEvent(QDragEnterEvent* event) override;
  void dragMoveEvent(QDragMoveEvent* event) override;
  void dropEvent(QDropEvent* event) override;
  QItemSelectionModel::SelectionFlags selectionCommand(
      const QModelIndex& index, const QEvent* event = nullptr) const override;

 private:
  // Keeps the same job current across a reset of the model (jobs added, removed or sorted).
  void RememberCurrent();
  void RestoreCurrent();
  // Tells CurrentRowChanged when the current row or its job differs from the last told.
  void ReportCurrent();

  TKeepFiles& manager_;
  TJobGridModel* model_;
  const TKeepFileItem* kept_item_ = nullptr;
  int kept_row_ = -1;
  int reported_row_ = -1;
  const TKeepFileItem* reported_item_ = nullptr;
};

}  // namespace bramble
