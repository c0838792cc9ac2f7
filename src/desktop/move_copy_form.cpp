/*
 * Builds the modal move or copy dialog. It offers the work folders the file lies in, with the
 * first one chosen, plus a destination folder edit and a "Copy subfolders structure" box that
 * starts checked. WorkFolder, Destination and KeepStructure read the widgets directly. accept
 * closes the window only when MoveCopyFoldersGiven approves both folders; otherwise it warns
 * through the borrowed dialogs object, which must outlive the form.
 */
#include "desktop/move_copy_form.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "core/logview/move_copy_folders.h"
#include "desktop/dialog_button_row.h"
#include "desktop/settings_folder_edit.h"
#include "desktop/ui_text.h"
#include "desktop/user_dialogs.h"

namespace bramble {

TMoveCopyForm::TMoveCopyForm(bool move, const std::string& file,
                             const std::vector<std::string>& work_folders, UserDialogs& dialogs,
                             QWidget* parent)
    : QDialog(parent), dialogs_(dialogs) {
  setObjectName("TMoveCopyForm");
  setWindowTitle(UiText(move ? "Move to ..." : "Copy to ..."));
  setModal(true);

  work_folder_ = new QComboBox(this);
  work_folder_->setObjectName("WorkFolderComboBox");
  // The item keeps the path's own bytes: a name need not be valid UTF-8.
  for (const std::string& folder : WorkFoldersOfFile(file, work_folders)) {
    // The display text is only for showing; WorkFolder returns the item data, so the bytes of the
    // path come back unchanged even when the text conversion alters them.
    work_folder_->addItem(QString::fromStdString(folder), QByteArray::fromStdString(folder));
  }
  // With no matching work folder nothing is selected, so WorkFolder returns an empty string.
  work_folder_->setCurrentIndex(work_folder_->count() > 0 ? 0 : -1);
  destination_ = new SettingsFolderEdit(this);
  destination_->setObjectName("DestinationFolderEdit");
  keep_structure_ = new QCheckBox(UiText("Copy subfolders structure"), this);
  keep_structure_->setObjectName("CopySubfoldersCheckBox");
  keep_structure_->setChecked(true);

  ok_ = new QPushButton(UiText("OK"), this);
  ok_->setDefault(true);
  auto* cancel = new QPushButton(UiText("Cancel"), this);
  connect(ok_, &QPushButton::clicked, this, &TMoveCopyForm::accept);
  connect(cancel, &QPushButton::clicked, this, &TMoveCopyForm::reject);

  auto* form = new QFormLayout;
  form->addRow(UiText("Work folder"), work_folder_);
  form->addRow(UiText("Destination folder"), destination_);
  form->addRow(QString(), keep_structure_);
  auto* buttons = DialogButtonRow({ok_, cancel});
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(form);
  layout->addLayout(buttons);
  setMinimumWidth(480);
}

std::string TMoveCopyForm::WorkFolder() const {
  // Index -1 (empty combo) gives an empty string rather than reading item data.
  return work_folder_->currentIndex() < 0 ? std::string()
                                          : work_folder_->currentData().toByteArray().toStdString();
}

std::string TMoveCopyForm::Destination() const {
  return destination_->Folder();
}

bool TMoveCopyForm::KeepStructure() const {
  return keep_structure_->isChecked();
}

void TMoveCopyForm::accept() {
  // On refusal the window stays open with everything entered kept.
  if (!MoveCopyFoldersGiven(WorkFolder(), Destination())) {
    dialogs_.Warn(UiText("Please enter the Work folder and Destination folder."));
    return;
  }
  QDialog::accept();
}

}  // namespace bramble
