#pragma once
// A folder field of the settings pages: a line edit with a browse button that opens the folder
// chooser.

#include <QWidget>
#include <string>

class QLineEdit;
class QToolButton;

namespace bramble {

class SettingsFolderEdit : public QWidget {
  Q_OBJECT

 public:
  explicit SettingsFolderEdit(QWidget* parent = nullptr);

  std::string Folder() const;
  void SetFolder(const std::string& folder);
  QLineEdit* Edit() const { return edit_; }
  QToolButton* BrowseButton() const { return browse_; }

 signals:
  void FolderEdited();

 private:
  void Browse();

  QLineEdit* edit_;
  QToolButton* browse_;
};

// The folder as the settings keep it: with a trailing "/" unless empty.
std::string WithTrailingSlash(std::string folder);

}  // namespace bramble
