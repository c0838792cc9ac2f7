#pragma once
// "Copy to ..." / "Move to ...": where the files of the marked report rows go. The work folder
// (a job's work folder the file lies in) is cut off their paths, the rest goes below the
// destination folder when "Copy subfolders structure" is on.

#include <QDialog>
#include <string>
#include <vector>

class QCheckBox;
class QComboBox;
class QPushButton;

namespace bramble {

class SettingsFolderEdit;
class UserDialogs;

class TMoveCopyForm final : public QDialog {
  Q_OBJECT

 public:
  // `file` is the first marked report row's file; the work folders offered are those of
  // `work_folders` it lies in. `dialogs` shows the warning (not owned).
  TMoveCopyForm(bool move, const std::string& file, const std::vector<std::string>& work_folders,
                UserDialogs& dialogs, QWidget* parent = nullptr);

  // The chosen work folder, exactly as the file's path spells it.
  std::string WorkFolder() const;
  std::string Destination() const;
  bool KeepStructure() const;

  QComboBox* WorkFolderChoice() const { return work_folder_; }
  SettingsFolderEdit* DestinationEdit() const { return destination_; }
  QCheckBox* KeepStructureBox() const { return keep_structure_; }
  QPushButton* OkButton() const { return ok_; }

  // OK only with both folders given; else the warning, and the window stays.
  void accept() override;

 private:
  UserDialogs& dialogs_;
  QComboBox* work_folder_ = nullptr;
  SettingsFolderEdit* destination_ = nullptr;
  QCheckBox* keep_structure_ = nullptr;
  QPushButton* ok_ = nullptr;
};

}  // namespace bramble
