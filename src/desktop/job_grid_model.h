#pragma once
// The job manager's list as a Qt table: one row per job, the eight grid columns. It keeps what
// each row shows (read from the core) and hears of list changes through a change link, so the
// manager's own OnChange and OnItemChanged stay free for the main window. A job's place in the
// start queue changes without notice: each animation tick reads every row again.

#include <QAbstractTableModel>
#include <vector>

#include "core/control/keep_files.h"
#include "core/editor/job_grid_cells.h"

namespace bramble {

class TJobGridModel : public QAbstractTableModel {
  Q_OBJECT

 public:
  enum Role {
    // QStringList of the icon names drawn in the cell, left to right.
    kIconNamesRole = Qt::UserRole + 1,
    // The start-queue place drawn over the waiting icon; 0 when the job does not wait.
    kQueueNumberRole,
  };

  // `manager` must outlive the model.
  explicit TJobGridModel(TKeepFiles& manager, QObject* parent = nullptr);
  ~TJobGridModel() override;

  int rowCount(const QModelIndex& parent = QModelIndex()) const override;
  int columnCount(const QModelIndex& parent = QModelIndex()) const override;
  QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
  QVariant headerData(int section, Qt::Orientation orientation,
                      int role = Qt::DisplayRole) const override;
  Qt::ItemFlags flags(const QModelIndex& index) const override;

  // The job shown in `row`; null outside the list.
  TKeepFileItem* ItemAt(int row) const;
  // The row of `item`, -1 when it is not shown.
  int RowOf(const TKeepFileItem* item) const;

  bool Detailed() const { return detailed_; }
  void SetDetailed(bool on);
  // The running jobs' status icons show their next frame; every row is read again.
  void AdvanceAnimation();
  // Reads every row and header again (after a change made without the manager's notice, or a
  // new language).
  void Refresh();

 private:
  // Reads every row again: rows that differ are reported changed; a different list of jobs (added,
  // removed, moved) resets the model.
  void Reload();

  TKeepFiles& manager_;
  TKeepFilesChangeLink link_;
  // The jobs and their rows as last read, in list order.
  std::vector<const TKeepFileItem*> items_;
  std::vector<TJobGridRow> rows_;
  bool detailed_ = false;
  int frame_ = 0;
};

}  // namespace bramble
