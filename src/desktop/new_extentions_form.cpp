/*
 * Edits the do-not-zip extension list, where each row is an item with a check box. The list widget
 * holds the only state. Entries reads the rows back, AddTyped rebuilds the rows from Entries plus
 * the typed extension, and DeleteCurrent removes the current row. EditDontZipExtensions returns
 * the entries only when OK is pressed and nullopt on Cancel.
 */
#include "desktop/new_extentions_form.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>

#include "core/editor/dont_zip_extension_add.h"
#include "desktop/ui_text.h"

namespace bramble {

TNewExtentionsForm::TNewExtentionsForm(const std::vector<DontZipEntry>& entries, QWidget* parent)
    : QDialog(parent) {
  setWindowTitle(UiText("Edit Extentions"));
  setObjectName("TNewExtentionsForm");
  list_ = new QListWidget;
  edit_ = new QLineEdit;
  add_ = new QPushButton(UiText("Add"));
  delete_ = new QPushButton(UiText("Delete"));
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
  auto* layout = new QGridLayout(this);
  // The list spans three grid rows of the first column; the OK and Cancel row sits under both
  // columns.
  layout->addWidget(list_, 0, 0, 3, 1);
  layout->addWidget(edit_, 0, 1);
  layout->addWidget(add_, 1, 1);
  layout->addWidget(delete_, 2, 1, Qt::AlignTop);
  layout->addWidget(buttons, 3, 0, 1, 2);
  Fill(entries);

  connect(add_, &QPushButton::clicked, this, &TNewExtentionsForm::AddTyped);
  connect(edit_, &QLineEdit::returnPressed, this, &TNewExtentionsForm::AddTyped);
  connect(delete_, &QPushButton::clicked, this, &TNewExtentionsForm::DeleteCurrent);
  connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
}

void TNewExtentionsForm::Fill(const std::vector<DontZipEntry>& entries) {
  list_->clear();
  for (const DontZipEntry& entry : entries) {
    auto* line = new QListWidgetItem(QString::fromStdString(entry.extension), list_);
    line->setFlags(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable | Qt::ItemIsSelectable);
    line->setCheckState(entry.checked ? Qt::Checked : Qt::Unchecked);
  }
}

std::vector<DontZipEntry> TNewExtentionsForm::Entries() const {
  std::vector<DontZipEntry> entries;
  for (int i = 0; i < list_->count(); ++i) {
    const QListWidgetItem* line = list_->item(i);
    entries.push_back({line->text().toStdString(), line->checkState() == Qt::Checked});
  }
  return entries;
}

void TNewExtentionsForm::AddTyped() {
  std::vector<DontZipEntry> entries = Entries();
  // The typed text is trimmed first. Any result other than kAdded beeps and leaves the text in the
  // edit so it can be corrected.
  if (AddDontZipExtension(entries, edit_->text().trimmed().toStdString()) !=
      DontZipAddResult::kAdded) {
    QApplication::beep();
    return;
  }
  Fill(entries);
  list_->setCurrentRow(list_->count() - 1);
  edit_->clear();
}

void TNewExtentionsForm::DeleteCurrent() {
  const int row = list_->currentRow();
  // With no current row, pressing Delete only beeps.
  if (row < 0) {
    QApplication::beep();
    return;
  }
  // takeItem detaches the row from the list, so it must be deleted here.
  delete list_->takeItem(row);
}

std::optional<std::vector<DontZipEntry>> EditDontZipExtensions(
    QWidget* parent, const std::vector<DontZipEntry>& entries) {
  TNewExtentionsForm form(entries, parent);
  // On Cancel the caller gets nullopt and keeps its old entries.
  if (form.exec() != QDialog::Accepted) return std::nullopt;
  return form.Entries();
}

}  // namespace bramble
