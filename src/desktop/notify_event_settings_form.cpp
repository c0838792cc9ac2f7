/*
 * Edits one event's sound and mail settings in a two-tab dialog that works on copies. The check
 * boxes and the sound path live in their widgets and the contact's name lives in contact_, and
 * Values gathers them back for the caller after OK. The contact book that is passed in is edited
 * in place through the select window, whose rename and delete signals keep contact_ in step.
 * ShowContact then redraws the read-only box from the book. Message boxes come from the given
 * dialogs object, or from one the form owns when none was given.
 */
#include "desktop/notify_event_settings_form.h"

#include <QCheckBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

#include "core/editor/contact_window_rules.h"
#include "core/notify/email_contact_list.h"
#include "desktop/dialog_button_row.h"
#include "desktop/select_contact_form.h"
#include "desktop/ui_text.h"
#include "desktop/user_dialogs.h"
#include "platform/sound/sound_player.h"

namespace bramble {

TNotifyEventSettingsForm::TNotifyEventSettingsForm(const QString& caption,
                                                   const EventNotifyValues& values,
                                                   TBSWEmailContactList& contacts,
                                                   TBSWEventList& events,
                                                   std::string program_folder,
                                                   UserDialogs* dialogs, QWidget* parent)
    : QDialog(parent),
      contacts_(contacts),
      events_(events),
      program_folder_(std::move(program_folder)),
      dialogs_(dialogs),
      contact_(values.contact) {
  // Without a caller's dialogs object the form makes its own and holds it in own_dialogs_, so it
  // lives exactly as long as the form. The same pointer is handed on to the contact book.
  if (!dialogs_) {
    own_dialogs_ = std::make_unique<MessageBoxDialogs>(this);
    dialogs_ = own_dialogs_.get();
  }
  setObjectName("TNotifyEventSettingsForm");
  setWindowTitle(caption);

  auto* sound_page = new QWidget;
  sound_check_ = new QCheckBox(UiText("Play this Sound when Event was happen"));
  sound_check_->setChecked(values.enabled_sound);
  sound_file_ = new QLineEdit(QString::fromStdString(values.sound_file));
  sound_file_->setObjectName("SoundFileEdit");
  browse_ = new QPushButton("...");
  test_ = new QPushButton(UiText("Test"));
  auto* sound_layout = new QGridLayout(sound_page);
  sound_layout->addWidget(sound_check_, 0, 0, 1, 3);
  sound_layout->addWidget(sound_file_, 1, 0);
  sound_layout->addWidget(browse_, 1, 1);
  sound_layout->addWidget(test_, 1, 2);
  sound_layout->setRowStretch(2, 1);

  auto* email_page = new QWidget;
  email_check_ = new QCheckBox(UiText("Send Email to addresses when Event was happen"));
  email_check_->setChecked(values.enabled_email);
  contact_box_ = new QPlainTextEdit;
  contact_box_->setObjectName("ContactBox");
  contact_box_->setReadOnly(true);
  select_ = new QPushButton(UiText("Select"));
  auto* email_layout = new QGridLayout(email_page);
  email_layout->addWidget(email_check_, 0, 0, 1, 2);
  email_layout->addWidget(contact_box_, 1, 0);
  email_layout->addWidget(select_, 1, 1, Qt::AlignTop);

  pages_ = new QTabWidget;
  pages_->addTab(sound_page, UiText("Sound"));
  pages_->addTab(email_page, UiText("Email"));
  ok_ = new QPushButton(UiText("OK"));
  ok_->setDefault(true);
  cancel_ = new QPushButton(UiText("Cancel"));
  auto* buttons = DialogButtonRow({ok_, cancel_});
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(pages_);
  layout->addLayout(buttons);
  resize(460, 260);

  connect(browse_, &QPushButton::clicked, this, [this] { BrowseSound(); });
  connect(test_, &QPushButton::clicked, this, [this] { TestSound(); });
  connect(select_, &QPushButton::clicked, this, [this] { SelectContact(); });
  connect(ok_, &QPushButton::clicked, this, &QDialog::accept);
  connect(cancel_, &QPushButton::clicked, this, &QDialog::reject);
  // Fills the contact box once at the start; after that only SelectContact redraws it.
  ShowContact();
}

TNotifyEventSettingsForm::~TNotifyEventSettingsForm() = default;

EventNotifyValues TNotifyEventSettingsForm::Values() const {
  return {sound_check_->isChecked(), email_check_->isChecked(),
          sound_file_->text().toStdString(), contact_};
}

void TNotifyEventSettingsForm::BrowseSound() {
  // Opens the file dialog in the folder of the path typed so far. A cancelled dialog returns an
  // empty name, and that leaves the path unchanged.
  const QString start = QFileInfo(sound_file_->text()).absolutePath();
  const QString file = QFileDialog::getOpenFileName(this, UiText("Sound File"), start,
                                                    UiText("Sound files (*.wav)"));
  if (!file.isEmpty()) sound_file_->setText(file);
}

void TNotifyEventSettingsForm::TestSound() {
  const std::string file = sound_file_->text().toStdString();
  // Plays only when the path names an existing file, so an empty path or a stale one does nothing.
  if (QFileInfo(sound_file_->text()).isFile()) PlaySoundFileAsync(file);
}

void TNotifyEventSettingsForm::SelectContact() {
  // The book is a modal window on the stack, given the held contact and this form's dialogs
  // object. The connections below last only while it is open.
  TSelectContactForm book(contacts_, events_, program_folder_, TSelectContactForm::TUse::kChoose,
                          contact_, dialogs_, this);
  // Edits in the book reach the held contact even when the choice is cancelled.
  connect(&book, &TSelectContactForm::ContactRenamed, this,
          [this](const QString& old_name, const QString& new_name) {
            // For example, if contact_ holds "Ops" and "Ops" is renamed to "Ops team", contact_
            // becomes "Ops team"; renames of other contacts leave it alone.
            if (contact_ == old_name.toStdString()) contact_ = new_name.toStdString();
          });
  connect(&book, &TSelectContactForm::ContactDeleted, this, [this](const QString& name) {
    // As the book does to every event that named it: no contact, no mail.
    if (contact_ != name.toStdString()) return;
    contact_.clear();
    email_check_->setChecked(false);
  });
  // Only OK replaces the contact. After Cancel, contact_ keeps whatever the rename and delete
  // handlers made of it, and the box is redrawn in either case.
  if (book.exec() == QDialog::Accepted) contact_ = book.Chosen();
  ShowContact();
}

void TNotifyEventSettingsForm::ShowContact() {
  // Looks the name up in the book and shows a found contact through ContactBoxText. An empty name,
  // or one the book no longer holds (index below zero), is shown as the bare name, so no contact
  // shows as an empty box.
  const int index = contact_.empty() ? -1 : contacts_.FindItemByName(contact_);
  contact_box_->setPlainText(index < 0 ? QString::fromStdString(contact_)
                                       : QString::fromStdString(ContactBoxText(contacts_[index])));
}

}  // namespace bramble
