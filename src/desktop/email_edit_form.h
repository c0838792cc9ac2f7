#pragma once
// "Email address for test": asks for the one address the SMTP settings' test mail goes to.

#include <QDialog>

class QLineEdit;
class QPushButton;

namespace bramble {

class TEmailEditForm : public QDialog {
  Q_OBJECT

 public:
  explicit TEmailEditForm(QWidget* parent = nullptr);

  QString Address() const;
  QLineEdit* EmailEdit() const { return email_; }
  QPushButton* OkButton() const { return ok_; }
  QPushButton* CancelButton() const { return cancel_; }

 private:
  QLineEdit* email_ = nullptr;
  QPushButton* ok_ = nullptr;
  QPushButton* cancel_ = nullptr;
};

}  // namespace bramble
