#include "desktop/keep_file_string_grid.h"

#include <QStandardItemModel>

namespace bramble {
namespace {

// The first form follows the manager's list through a change link kept by a child object, since
// the header leaves the grid's private state to its real implementation.
class GridLink : public QObject {
 public:
  GridLink(TKeepFiles& manager, QStandardItemModel& model, QObject* parent)
      : QObject(parent), manager_(manager), model_(model) {
    link_.OnChange = [this](TKeepFiles&) { Fill(); };
    manager_.RegisterChanges(link_);
    Fill();
  }

  void Fill() {
    model_.setRowCount(manager_.Items().Count());
    model_.setColumnCount(1);
    for (int i = 0; i < manager_.Items().Count(); ++i) {
      model_.setItem(i, 0, new QStandardItem(QString::fromStdString(manager_.Items()[i].StartFolder())));
    }
  }

  TKeepFiles& manager_;
  QStandardItemModel& model_;
  TKeepFilesChangeLink link_;
};

}  // namespace

// The first form: the start folders only, until the grid's own model and drawing replace it.
TKeepFileStringGrid::TKeepFileStringGrid(TKeepFiles& manager, QWidget* parent)
    : QTableView(parent) {
  auto* model = new QStandardItemModel(this);
  setModel(model);
  auto* link = new GridLink(manager, *model, this);
  link->setObjectName("GridLink");
  connect(selectionModel(), &QItemSelectionModel::currentRowChanged, this,
          [this](const QModelIndex& current) { emit CurrentRowChanged(current.isValid() ? current.row() : -1); });
}

TKeepFileStringGrid::~TKeepFileStringGrid() = default;

int TKeepFileStringGrid::SelectedRow() const { return currentIndex().isValid() ? currentIndex().row() : -1; }
TKeepFileItem* TKeepFileStringGrid::SelectedItem() const {
  auto* link = static_cast<GridLink*>(findChild<QObject*>("GridLink"));
  const int row = SelectedRow();
  if (!link || row < 0 || row >= link->manager_.Items().Count()) return nullptr;
  return &link->manager_.Items()[row];
}
void TKeepFileStringGrid::SelectRow(int row) { selectRow(row); }
bool TKeepFileStringGrid::Detailed() const { return false; }
void TKeepFileStringGrid::SetDetailed(bool) {}
void TKeepFileStringGrid::AdvanceAnimation() {}
void TKeepFileStringGrid::Refresh() {
  if (auto* link = static_cast<GridLink*>(findChild<QObject*>("GridLink"))) link->Fill();
}

}  // namespace bramble
