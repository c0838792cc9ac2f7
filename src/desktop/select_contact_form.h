#pragma once
// "Contact selection": the address book, where contacts are added, edited and deleted, and, when
// opened from an event's settings, one of them chosen. Edits reach the book (and the events that
// name a contact) at once and stay whether the window ends with OK or Cancel; both save the files.

#include <QDialog>
#include <memory>
#include <string>

class QLabel;
class QPushButton;
class QTableWidget;

namespace bramble {

class TBSWEmailContactList;
class TBSWEventList;
class UserDialogs;

class TSelectContactForm : public QDialog {
  Q_OBJECT

 public:
  enum class TUse {
    kChoose,    // an event's contact: the chosen one is shown and handed back
    kEditBook,  // the "Contact List" button: editing only
  };

  // `contacts` and `events` are the program's lists (not owned), `program_folder` holds their
  // files. `chosen` is the contact preselected when choosing. `dialogs` asks and tells the user
  // (not owned; null: Qt's message boxes).
  TSelectContactForm(TBSWEmailContactList& contacts, TBSWEventList& events,
                     std::string program_folder, TUse use, const std::string& chosen,
                     UserDialogs* dialogs, QWidget* parent = nullptr);
  ~TSelectContactForm() override;

  // The chosen contact's name; empty when none is chosen.
  const std::string& Chosen() const { return chosen_; }

  QTableWidget* Table() const { return table_; }
  QLabel* SelectedLine() const { return selected_; }
  QPushButton* AddButton() const { return add_; }
  QPushButton* EditButton() const { return edit_; }
  QPushButton* DeleteButton() const { return delete_; }
  QPushButton* OkButton() const { return ok_; }
  QPushButton* CancelButton() const { return cancel_; }

  void AddContact();
  void EditContact();
  void DeleteContact();

  void done(int result) override;

 signals:
  // A contact got a new name; the events naming it follow.
  void ContactRenamed(const QString& old_name, const QString& new_name);
  void ContactDeleted(const QString& name);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void Fill();
  void RowChosen();
  void UpdateSelected();
  int ChosenIndex() const;
  void Save();

  TBSWEmailContactList& contacts_;
  TBSWEventList& events_;
  std::string program_folder_;
  UserDialogs* dialogs_;
  std::unique_ptr<UserDialogs> own_dialogs_;
  std::string chosen_;
  bool events_changed_ = false;
  QTableWidget* table_ = nullptr;
  QLabel* selected_title_ = nullptr;
  QLabel* selected_ = nullptr;
  QPushButton* add_ = nullptr;
  QPushButton* edit_ = nullptr;
  QPushButton* delete_ = nullptr;
  QPushButton* ok_ = nullptr;
  QPushButton* cancel_ = nullptr;
};

}  // namespace bramble
