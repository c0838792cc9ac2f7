#pragma once
// The archiver editor "External Archivators": choose a definition (or "New Archivator"), edit its
// folder, extension, name and two commands, delete it, or add the archivers found installed.
// OK keeps the edited definition after checking it; finds and deletions stay even on Cancel.

#include <QDialog>
#include <memory>
#include <string>
#include <vector>

#include "core/editor/archivator_entry_check.h"
#include "core/naming/archivator_list.h"

class QComboBox;
class QLineEdit;
class QPushButton;

namespace bramble {

class UserDialogs;

struct ArchivatorEditorResult {
  bool accepted = false;
  std::vector<TArchivatorItem> items;  // the whole list, also after Cancel
  std::string chosen;                  // the name of the definition kept by OK
};

class TNewArchivatorForm : public QDialog {
  Q_OBJECT

 public:
  // `dialogs` shows the errors (not owned; null: Qt's message boxes). `selected` is the name of
  // the definition shown first; unknown or empty: "New Archivator".
  TNewArchivatorForm(const std::vector<TArchivatorItem>& items, const std::string& selected,
                     UserDialogs* dialogs, QWidget* parent = nullptr);
  ~TNewArchivatorForm() override;

  ArchivatorEditorResult Result() const;

  QComboBox* ArchivatorChoice() const { return choice_; }
  QLineEdit* PathEdit() const { return path_; }
  QLineEdit* ExtensionEdit() const { return extension_; }
  QLineEdit* NameEdit() const { return name_; }
  QLineEdit* AddCommandEdit() const { return add_command_; }
  QLineEdit* ExtractCommandEdit() const { return extract_command_; }
  QPushButton* DeleteButton() const { return delete_; }
  QPushButton* FindButton() const { return find_; }
  QPushButton* OkButton() const { return ok_; }
  QPushButton* CancelButton() const { return cancel_; }

 private:
  void FillChoice(int list_index);
  void Chosen(int index);
  void BrowsePath();
  void DeleteChosen();
  void FindInstalled();
  void Keep();
  void UpdateEnabled();
  QLineEdit* Edit(ArchivatorField field) const;

  TArchivatorList list_;
  UserDialogs* dialogs_;
  std::unique_ptr<UserDialogs> own_dialogs_;
  std::string chosen_;
  QComboBox* choice_ = nullptr;
  QLineEdit* path_ = nullptr;
  QLineEdit* extension_ = nullptr;
  QLineEdit* name_ = nullptr;
  QLineEdit* add_command_ = nullptr;
  QLineEdit* extract_command_ = nullptr;
  QPushButton* browse_ = nullptr;
  QPushButton* delete_ = nullptr;
  QPushButton* find_ = nullptr;
  QPushButton* ok_ = nullptr;
  QPushButton* cancel_ = nullptr;
};

// Opens the editor modally.
ArchivatorEditorResult EditArchivators(QWidget* parent, const std::vector<TArchivatorItem>& items,
                                       const std::string& selected, UserDialogs* dialogs);

}  // namespace bramble
