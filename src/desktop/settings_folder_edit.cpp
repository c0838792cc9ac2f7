/*
 * Pairs a line edit with a "..." button that opens a directory chooser starting at the typed text.
 * Every text change, whether typed, picked or set by SetFolder, is passed on as FolderEdited.
 * Folder and SetFolder convert between the edit's text and std::string.
 */
#include "desktop/settings_folder_edit.h"

#include <QFileDialog>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QToolButton>

namespace bramble {

SettingsFolderEdit::SettingsFolderEdit(QWidget* parent)
    : QWidget(parent), edit_(new QLineEdit(this)), browse_(new QToolButton(this)) {
  auto* layout = new QHBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(edit_, 1);
  layout->addWidget(browse_);
  browse_->setText("...");
  connect(browse_, &QToolButton::clicked, this, &SettingsFolderEdit::Browse);
  connect(edit_, &QLineEdit::textChanged, this, &SettingsFolderEdit::FolderEdited);
}

std::string SettingsFolderEdit::Folder() const {
  return edit_->text().toStdString();
}

void SettingsFolderEdit::SetFolder(const std::string& folder) {
  edit_->setText(QString::fromStdString(folder));
}

void SettingsFolderEdit::Browse() {
  const QString chosen = QFileDialog::getExistingDirectory(this, QString(), edit_->text());
  // A cancelled dialog returns an empty string and leaves the text alone; a chosen "/data" becomes
  // "/data/", while "/" stays "/".
  if (!chosen.isEmpty()) edit_->setText(chosen + (chosen.endsWith('/') ? "" : "/"));
}

std::string WithTrailingSlash(std::string folder) {
  // Example: "logs" becomes "logs/", while "logs/" and "" come back unchanged; only '/' is
  // checked, so a path ending in a backslash still gets a '/' added.
  if (!folder.empty() && !folder.ends_with('/')) folder += '/';
  return folder;
}

}  // namespace bramble
