#pragma once
// "Edit Contact": the name, addresses and description of one contact of the address book. OK is
// offered only while the texts can be kept; a name another contact has is refused with a message
// and the window stays open, so that nothing typed is lost.

#include <QDialog>
#include <functional>
#include <string>

#include "core/editor/contact_window_rules.h"

class QLineEdit;
class QPushButton;

namespace bramble {

class UserDialogs;

struct ContactTexts {
  std::string user_name;
  std::string emails;
  std::string description;
};

class TUserEmailEditForm : public QDialog {
  Q_OBJECT

 public:
  // `check` says whether the texts may be kept; `dialogs` tells the user why not (not owned).
  TUserEmailEditForm(const QString& caption, const ContactTexts& texts,
                     std::function<TContactEntryCheck(const ContactTexts&)> check,
                     UserDialogs* dialogs, QWidget* parent = nullptr);

  ContactTexts Texts() const;

  QLineEdit* NameEdit() const { return name_; }
  QLineEdit* EmailsEdit() const { return emails_; }
  QLineEdit* DescriptionEdit() const { return description_; }
  QPushButton* OkButton() const { return ok_; }
  QPushButton* CancelButton() const { return cancel_; }

 private:
  void Keep();

  std::function<TContactEntryCheck(const ContactTexts&)> check_;
  UserDialogs* dialogs_;
  QLineEdit* name_ = nullptr;
  QLineEdit* emails_ = nullptr;
  QLineEdit* description_ = nullptr;
  QPushButton* ok_ = nullptr;
  QPushButton* cancel_ = nullptr;
};

}  // namespace bramble
