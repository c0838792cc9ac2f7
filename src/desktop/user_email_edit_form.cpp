/*
 * Builds a modal form whose three text fields start from a ContactTexts and whose OK button
 * depends on a check function the caller supplies. Each edit of the name or emails field runs the
 * check over Texts() and enables OK unless the check reports kEmpty. Pressing OK runs the check
 * again in Keep. Keep accepts the dialog only on kOk and otherwise leaves it open. The check and
 * the optional dialogs pointer are stored at construction and used for as long as the dialog
 * lives.
 */
#include "desktop/user_email_edit_form.h"

#include <QFormLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "desktop/dialog_button_row.h"
#include "desktop/ui_text.h"
#include "desktop/user_dialogs.h"

namespace bramble {

TUserEmailEditForm::TUserEmailEditForm(const QString& caption, const ContactTexts& texts,
                                       std::function<TContactEntryCheck(const ContactTexts&)> check,
                                       UserDialogs* dialogs, QWidget* parent)
    : QDialog(parent), check_(std::move(check)), dialogs_(dialogs) {
  setObjectName("TUserEmailEditForm");
  setWindowTitle(caption);
  name_ = new QLineEdit(QString::fromStdString(texts.user_name));
  name_->setObjectName("NameEdit");
  emails_ = new QLineEdit(QString::fromStdString(texts.emails));
  emails_->setObjectName("EmailsEdit");
  description_ = new QLineEdit(QString::fromStdString(texts.description));
  description_->setObjectName("DescriptionEdit");
  ok_ = new QPushButton(UiText("OK"));
  ok_->setDefault(true);
  cancel_ = new QPushButton(UiText("Cancel"));

  auto* form = new QFormLayout;
  form->addRow(UiText("Name"), name_);
  form->addRow(UiText("Emails"), emails_);
  form->addRow(UiText("Description"), description_);
  auto* buttons = DialogButtonRow({ok_, cancel_});
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(form);
  layout->addLayout(buttons);
  setMinimumWidth(420);

  // Only the name and emails fields are connected, so editing the description alone does not run
  // the check again. The direct call at the end sets OK's state before any edit happens.
  const auto update = [this] {
    ok_->setEnabled(check_(Texts()) != TContactEntryCheck::kEmpty);
  };
  connect(name_, &QLineEdit::textChanged, this, update);
  connect(emails_, &QLineEdit::textChanged, this, update);
  connect(ok_, &QPushButton::clicked, this, [this] { Keep(); });
  connect(cancel_, &QPushButton::clicked, this, &QDialog::reject);
  update();
}

ContactTexts TUserEmailEditForm::Texts() const {
  return {name_->text().toStdString(), emails_->text().toStdString(),
          description_->text().toStdString()};
}

void TUserEmailEditForm::Keep() {
  // kEmpty returns without a word because OK is normally disabled in that state. kNameTaken warns
  // only when dialogs_ is non-null, but it always moves focus back to the name field.
  switch (check_(Texts())) {
    case TContactEntryCheck::kOk:
      accept();
      return;
    case TContactEntryCheck::kEmpty:
      return;
    case TContactEntryCheck::kNameTaken:
      if (dialogs_) dialogs_->Warn(UiText("A contact with this name already exists."));
      name_->setFocus();
      return;
  }
}

}  // namespace bramble
