#pragma once
// The log table of the Logs page as a Qt model: one row per record of the core's table, its nine
// columns as they are, so that a view draws only the rows in sight however many were read.

#include <QAbstractTableModel>

#include "core/logview/log_table.h"

namespace bramble {

class LogTableModel final : public QAbstractTableModel {
  Q_OBJECT

 public:
  explicit LogTableModel(QObject* parent = nullptr);

  int rowCount(const QModelIndex& parent = {}) const override;
  int columnCount(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
  QVariant headerData(int section, Qt::Orientation orientation,
                      int role = Qt::DisplayRole) const override;

  const TLogTable& Table() const { return table_; }
  // Replaces every row.
  void SetTable(TLogTable table);
  // Hands every row over (to be sorted elsewhere); the model is empty until SetTable.
  TLogTable TakeTable();
  // Changes the table in place through `change`, then redraws every row (marks, row checks).
  template <typename Change>
  auto Edit(Change&& change) {
    struct Redraw {
      LogTableModel* model;
      ~Redraw() { model->RowsChanged(); }
    } redraw{this};
    return change(table_);
  }
  // The language's titles again.
  void ApplyTexts();

 private:
  void RowsChanged();

  TLogTable table_;
};

}  // namespace bramble
