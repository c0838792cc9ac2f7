#include "desktop/keep_file_string_grid.h"

#include <QStandardItemModel>

namespace bramble {

// The first form: the start folders only, until the grid's own model and drawing replace it.
TKeepFileStringGrid::TKeepFileStringGrid(TKeepFiles& manager, QWidget* parent)
    : QTableView(parent) {
  auto* model = new QStandardItemModel(this);
  for (std::int32_t i = 0; i < manager.Items().Count(); ++i) {
    model->appendRow(new QStandardItem(QString::fromStdString(manager.Items()[i].StartFolder())));
  }
  setModel(model);
}

TKeepFileStringGrid::~TKeepFileStringGrid() = default;

int TKeepFileStringGrid::SelectedRow() const { return currentIndex().isValid() ? currentIndex().row() : -1; }
TKeepFileItem* TKeepFileStringGrid::SelectedItem() const { return nullptr; }
void TKeepFileStringGrid::SelectRow(int row) { selectRow(row); }
bool TKeepFileStringGrid::Detailed() const { return false; }
void TKeepFileStringGrid::SetDetailed(bool) {}
void TKeepFileStringGrid::AdvanceAnimation() {}
void TKeepFileStringGrid::Refresh() {}

}  // namespace bramble
