#pragma once
// "Edit Extentions": the do-not-zip extensions with their check marks, to add to and delete from.

#include <QDialog>
#include <optional>
#include <vector>

#include "core/editor/dont_zip_entries.h"

class QLineEdit;
class QListWidget;
class QPushButton;

namespace bramble {

class TNewExtentionsForm : public QDialog {
  Q_OBJECT

 public:
  explicit TNewExtentionsForm(const std::vector<DontZipEntry>& entries, QWidget* parent = nullptr);

  // The lines and their check marks as they stand.
  std::vector<DontZipEntry> Entries() const;

  QListWidget* Extensions() const { return list_; }
  QLineEdit* ExtensionEdit() const { return edit_; }
  QPushButton* AddButton() const { return add_; }
  QPushButton* DeleteButton() const { return delete_; }

 private:
  void Fill(const std::vector<DontZipEntry>& entries);
  void AddTyped();
  void DeleteCurrent();

  QListWidget* list_ = nullptr;
  QLineEdit* edit_ = nullptr;
  QPushButton* add_ = nullptr;
  QPushButton* delete_ = nullptr;
};

// Opens the window modally; nullopt on Cancel.
std::optional<std::vector<DontZipEntry>> EditDontZipExtensions(
    QWidget* parent, const std::vector<DontZipEntry>& entries);

}  // namespace bramble
