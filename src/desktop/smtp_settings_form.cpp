/*
 * Builds the SMTP settings dialog from SmtpServerValues, reads the fields back through Values, and
 * sends a test mail. TestConnection first asks for a recipient. It then sends with the current
 * field values through WaitOffThread, with the dialog disabled for the wait, and shows the outcome
 * through the UserDialogs it was given, or through a MessageBoxDialogs it owns. TestMailResultText
 * masks the password before any text is shown.
 */
#include "desktop/smtp_settings_form.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>
#include <string>

#include "core/notify/test_email.h"
#include "core/text/language.h"
#include "desktop/email_edit_form.h"
#include "desktop/off_thread_wait.h"
#include "desktop/ui_text.h"
#include "desktop/user_dialogs.h"

namespace bramble {
namespace {

constexpr int kTestSentText = 542;

}  // namespace

TSMTPSettingsForm::TSMTPSettingsForm(const SmtpServerValues& values, MainLoop& loop,
                                     UserDialogs* dialogs, QWidget* parent)
    : QDialog(parent), loop_(loop), dialogs_(dialogs) {
  // When no dialogs object is passed in, the form makes and owns one, so dialogs_ is never null
  // after construction.
  if (!dialogs_) {
    own_dialogs_ = std::make_unique<MessageBoxDialogs>(this);
    dialogs_ = own_dialogs_.get();
  }
  setObjectName("TSMTPSettingsForm");
  setWindowTitle(UiText("SMTP Settings"));

  server_ = new QLineEdit(QString::fromStdString(values.Host));
  server_->setObjectName("ServerEdit");
  port_ = new QSpinBox;
  port_->setObjectName("PortEdit");
  // 0 to 65535 is the whole range of TCP port numbers.
  port_->setRange(0, 65535);
  port_->setValue(values.Port);
  authentication_ = new QCheckBox(UiText("Need Authentication"));
  authentication_->setChecked(values.NeedAuthentication);
  login_ = new QLineEdit(QString::fromStdString(values.Login));
  login_->setObjectName("LoginEdit");
  password_ = new QLineEdit(QString::fromStdString(values.Password));
  password_->setObjectName("PasswordEdit");
  password_->setEchoMode(QLineEdit::Password);
  from_ = new QLineEdit(QString::fromStdString(values.FromAddress));
  from_->setObjectName("FromEdit");
  test_ = new QPushButton(UiText("Test Connection"));
  ok_ = new QPushButton(UiText("OK"));
  ok_->setDefault(true);
  cancel_ = new QPushButton(UiText("Cancel"));

  auto* transport = new QGroupBox(UiText("Transport"));
  auto* form = new QFormLayout(transport);
  form->addRow(UiText("SMTP Server"), server_);
  form->addRow(UiText("Port"), port_);
  form->addRow(authentication_);
  form->addRow(UiText("Login"), login_);
  form->addRow(UiText("Password"), password_);
  form->addRow(UiText("From"), from_);
  auto* buttons = new QHBoxLayout;
  buttons->addWidget(test_);
  buttons->addStretch(1);
  buttons->addWidget(ok_);
  buttons->addWidget(cancel_);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(transport);
  layout->addLayout(buttons);
  setMinimumWidth(400);

  connect(authentication_, &QCheckBox::toggled, this, [this] { UpdateAuthentication(); });
  connect(test_, &QPushButton::clicked, this, [this] { TestConnection(); });
  connect(ok_, &QPushButton::clicked, this, &QDialog::accept);
  connect(cancel_, &QPushButton::clicked, this, &QDialog::reject);
  // Called once here so that login and password start enabled or disabled to match the loaded
  // check box.
  UpdateAuthentication();
}

TSMTPSettingsForm::~TSMTPSettingsForm() = default;

void TSMTPSettingsForm::UpdateAuthentication() {
  login_->setEnabled(authentication_->isChecked());
  password_->setEnabled(authentication_->isChecked());
}

SmtpServerValues TSMTPSettingsForm::Values() const {
  SmtpServerValues values;
  // Server and sender are trimmed of surrounding blanks, while login and password are taken
  // exactly as typed.
  values.Host = server_->text().trimmed().toStdString();
  values.Port = port_->value();
  values.NeedAuthentication = authentication_->isChecked();
  values.Login = login_->text().toStdString();
  values.Password = password_->text().toStdString();
  values.FromAddress = from_->text().trimmed().toStdString();
  return values;
}

void TSMTPSettingsForm::TestConnection() {
  TEmailEditForm ask(this);
  if (ask.exec() != QDialog::Accepted) return;
  const std::string recipient = ask.Address().toStdString();
  const SmtpServerValues values = Values();
  // The worker lambda captures this shared storage by copy and writes the result into it. The
  // result is read only after the wait returns.
  auto result = std::make_shared<std::string>();
  // The window stays painted but takes no input until the mail has gone or failed.
  setEnabled(false);
  WaitOffThread(loop_, [values, recipient, result] {
    *result = SendTestEmail(values, recipient);
    return true;
  });
  setEnabled(true);
  const QString text = TestMailResultText(*result, values.Password);
  // A result equal to the language text selected by kTestSentText counts as success and is shown
  // as information. Any other text is shown as a warning.
  if (*result == LanguageText(kTestSentText)) {
    dialogs_->Inform(text);
  } else {
    dialogs_->Warn(text);
  }
}

QString TestMailResultText(const std::string& result, const std::string& password) {
  std::string text = result;
  if (!password.empty()) {
    // Each match becomes *** and the search resumes just past those three characters. For the
    // password ab, the text xabyab becomes x***y***. An empty password is skipped because it would
    // match at every position.
    for (std::size_t at = text.find(password); at != std::string::npos;
         at = text.find(password, at + 3)) {
      text.replace(at, password.size(), "***");
    }
  }
  return QString::fromStdString(text);
}

}  // namespace bramble
