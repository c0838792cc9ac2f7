#pragma once
// "Restored Files": what a restore or report batch did, one row per file ("Result", "File",
// "Error"), failures in dark red; Ctrl+A selects all, Ctrl+C copies the selected cells as text.

#include <QDialog>
#include <vector>

#include "core/logview/result_rows.h"

class QTableWidget;

namespace bramble {

class TShowRestoredForm final : public QDialog {
  Q_OBJECT

 public:
  TShowRestoredForm(const std::vector<TResultRow>& rows, QWidget* parent = nullptr);

  QTableWidget* Table() const { return table_; }
  // The selected cells: TAB between the cells of a row, CR LF between rows.
  QString SelectedText() const;

 private:
  QTableWidget* table_ = nullptr;
};

}  // namespace bramble
