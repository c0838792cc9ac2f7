/*
 * Builds a small dialog with one address field whose OK button is enabled only while the trimmed
 * address is non-empty; callers read the result through Address once the dialog is accepted.
 */
#include "desktop/email_edit_form.h"

#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "desktop/dialog_button_row.h"
#include "desktop/ui_text.h"

namespace bramble {

TEmailEditForm::TEmailEditForm(QWidget* parent) : QDialog(parent) {
  setObjectName("TEmailEditForm");
  setWindowTitle(UiText("Email address for test"));
  email_ = new QLineEdit;
  email_->setObjectName("EmailEdit");
  ok_ = new QPushButton(UiText("OK"));
  ok_->setDefault(true);
  cancel_ = new QPushButton(UiText("Cancel"));
  auto* form = new QFormLayout;
  form->addRow(new QLabel(UiText("Email address for test")));
  form->addRow(UiText("Email"), email_);
  auto* buttons = DialogButtonRow({ok_, cancel_});
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(form);
  layout->addLayout(buttons);
  setMinimumWidth(360);
  // A mail needs somewhere to go.
  const auto update = [this] { ok_->setEnabled(!Address().isEmpty()); };
  connect(email_, &QLineEdit::textChanged, this, update);
  connect(ok_, &QPushButton::clicked, this, &QDialog::accept);
  connect(cancel_, &QPushButton::clicked, this, &QDialog::reject);
  // Run once by hand so OK starts disabled on the empty field; textChanged fires only when the
  // text changes later.
  update();
}

QString TEmailEditForm::Address() const { return email_->text().trimmed(); }

}  // namespace bramble
