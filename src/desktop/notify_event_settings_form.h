#pragma once
// "Notify Event Settings": one event's sound (page "Sound") and its contact (page "Email"). The
// window works on its own copy of the event's values; OK hands them back, Cancel drops them.
// The address book opened by "Select" edits the program's book at once, as it always does.

#include <QDialog>
#include <memory>
#include <string>

class QCheckBox;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QTabWidget;

namespace bramble {

class TBSWEmailContactList;
class TBSWEventList;
class UserDialogs;

// What the window edits of an event item.
struct EventNotifyValues {
  bool enabled_sound = false;
  bool enabled_email = false;
  std::string sound_file;
  std::string contact;  // a contact's name; empty for none
};

class TNotifyEventSettingsForm : public QDialog {
  Q_OBJECT

 public:
  enum Page { kSoundPage = 0, kEmailPage = 1 };

  // `caption` is the event's name. The lists are the program's (not owned); `program_folder`
  // holds their files. `dialogs` is not owned; null: Qt's message boxes.
  TNotifyEventSettingsForm(const QString& caption, const EventNotifyValues& values,
                           TBSWEmailContactList& contacts, TBSWEventList& events,
                           std::string program_folder, UserDialogs* dialogs,
                           QWidget* parent = nullptr);
  ~TNotifyEventSettingsForm() override;

  EventNotifyValues Values() const;

  QTabWidget* Pages() const { return pages_; }
  QCheckBox* SoundCheck() const { return sound_check_; }
  QLineEdit* SoundFileEdit() const { return sound_file_; }
  QPushButton* TestButton() const { return test_; }
  QCheckBox* EmailCheck() const { return email_check_; }
  QPlainTextEdit* ContactBox() const { return contact_box_; }
  QPushButton* SelectButton() const { return select_; }
  QPushButton* OkButton() const { return ok_; }
  QPushButton* CancelButton() const { return cancel_; }

 private:
  void BrowseSound();
  void TestSound();
  void SelectContact();
  void ShowContact();

  TBSWEmailContactList& contacts_;
  TBSWEventList& events_;
  std::string program_folder_;
  UserDialogs* dialogs_;
  std::unique_ptr<UserDialogs> own_dialogs_;
  std::string contact_;
  QTabWidget* pages_ = nullptr;
  QCheckBox* sound_check_ = nullptr;
  QLineEdit* sound_file_ = nullptr;
  QPushButton* browse_ = nullptr;
  QPushButton* test_ = nullptr;
  QCheckBox* email_check_ = nullptr;
  QPlainTextEdit* contact_box_ = nullptr;
  QPushButton* select_ = nullptr;
  QPushButton* ok_ = nullptr;
  QPushButton* cancel_ = nullptr;
};

}  // namespace bramble
