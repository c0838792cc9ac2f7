#pragma once
// "SMTP Settings": the server the notification mails go through, and "Test Connection", which
// sends a test mail with the values as they stand in the window (not yet kept). The mail goes out
// on a worker thread while the window waits without taking input; its result is shown. The
// password is masked and never shown, logged or put into a message.

#include <QDialog>
#include <memory>

#include "core/notify/smtp_client.h"

class QCheckBox;
class QGroupBox;
class QLineEdit;
class QPushButton;
class QSpinBox;

namespace bramble {

class MainLoop;
class UserDialogs;

class TSMTPSettingsForm : public QDialog {
  Q_OBJECT

 public:
  // `loop` is served while a test mail is on its way; `dialogs` shows its result (not owned;
  // null: Qt's message boxes).
  TSMTPSettingsForm(const SmtpServerValues& values, MainLoop& loop, UserDialogs* dialogs,
                    QWidget* parent = nullptr);
  ~TSMTPSettingsForm() override;

  // The values as they stand in the window.
  SmtpServerValues Values() const;
  // Asks for a recipient, sends the test mail and shows what became of it.
  void TestConnection();

  QLineEdit* ServerEdit() const { return server_; }
  QSpinBox* PortEdit() const { return port_; }
  QCheckBox* AuthenticationCheck() const { return authentication_; }
  QLineEdit* LoginEdit() const { return login_; }
  QLineEdit* PasswordEdit() const { return password_; }
  QLineEdit* FromEdit() const { return from_; }
  QPushButton* TestButton() const { return test_; }
  QPushButton* OkButton() const { return ok_; }
  QPushButton* CancelButton() const { return cancel_; }

 private:
  void UpdateAuthentication();

  MainLoop& loop_;
  UserDialogs* dialogs_;
  std::unique_ptr<UserDialogs> own_dialogs_;
  QLineEdit* server_ = nullptr;
  QSpinBox* port_ = nullptr;
  QCheckBox* authentication_ = nullptr;
  QLineEdit* login_ = nullptr;
  QLineEdit* password_ = nullptr;
  QLineEdit* from_ = nullptr;
  QPushButton* test_ = nullptr;
  QPushButton* ok_ = nullptr;
  QPushButton* cancel_ = nullptr;
};

// The result of the test mail as shown to the user: the password, should a server's reply ever
// repeat it, is blanked out.
QString TestMailResultText(const std::string& result, const std::string& password);

}  // namespace bramble
