/*
 * Implements the address-book window: a four-column table of the contact list, buttons to add,
 * edit and delete, and, in choose mode, a line naming the chosen contact. The chosen contact is
 * kept by name in chosen_ and mapped back to a row through ChosenIndex whenever the table is
 * refilled, so the choice follows the contact rather than a row number. Each change goes straight
 * into the shared lists while LockNotifyListsForChange holds, and then Fill rebuilds the table.
 * done writes the contact file on every way out, and the event file only when an edit affected
 * events.
 */
#include "desktop/select_contact_form.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QIcon>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

#include "core/editor/contact_window_rules.h"
#include "core/notify/contact_edits.h"
#include "core/notify/email_contact_list.h"
#include "core/notify/event_list.h"
#include "core/notify/notify_event.h"
#include "desktop/dialog_button_row.h"
#include "desktop/ui_text.h"
#include "desktop/user_dialogs.h"
#include "desktop/user_email_edit_form.h"

namespace bramble {
namespace {

// Column 0 holds only the contact icon; kColumnCount sizes the table.
enum Column { kIconColumn = 0, kNameColumn, kEmailsColumn, kDescriptionColumn, kColumnCount };

}  // namespace

TSelectContactForm::TSelectContactForm(TBSWEmailContactList& contacts, TBSWEventList& events,
                                       std::string program_folder, TUse use,
                                       const std::string& chosen, UserDialogs* dialogs,
                                       QWidget* parent)
    : QDialog(parent),
      contacts_(contacts),
      events_(events),
      program_folder_(std::move(program_folder)),
      dialogs_(dialogs),
      chosen_(use == TUse::kChoose ? chosen : std::string()) {
  // Without dialogs from the caller, the window owns message boxes of its own, and own_dialogs_
  // keeps them alive as long as the window.
  if (!dialogs_) {
    own_dialogs_ = std::make_unique<MessageBoxDialogs>(this);
    dialogs_ = own_dialogs_.get();
  }
  setObjectName("TSelectContactForm");
  setWindowTitle(UiText("Contact selection"));
  table_ = new QTableWidget(0, kColumnCount);
  table_->setObjectName("ContactTable");
  table_->setHorizontalHeaderLabels(
      {QString(), UiText("Name"), UiText("Email(s)"), UiText("Description")});
  table_->setEditTriggers(QAbstractItemView::NoEditTriggers);
  table_->setSelectionBehavior(QAbstractItemView::SelectRows);
  table_->setSelectionMode(QAbstractItemView::SingleSelection);
  table_->verticalHeader()->hide();
  table_->horizontalHeader()->setStretchLastSection(true);
  // The viewport filter catches double-clicks on an empty table, which cellDoubleClicked cannot
  // report because there is no cell.
  table_->viewport()->installEventFilter(this);

  selected_title_ = new QLabel(UiText("Selected contact"));
  selected_ = new QLabel;
  selected_->setObjectName("SelectedContact");
  selected_->setTextInteractionFlags(Qt::TextSelectableByMouse);
  add_ = new QPushButton(UiText("Add new contact"));
  edit_ = new QPushButton(UiText("Edit contact"));
  delete_ = new QPushButton(UiText("Delete contact"));
  ok_ = new QPushButton(UiText("OK"));
  ok_->setDefault(true);
  cancel_ = new QPushButton(UiText("Cancel"));

  auto* book_buttons = DialogButtonRow({}, {add_, edit_, delete_});
  auto* selected_row = new QHBoxLayout;
  selected_row->addWidget(selected_title_);
  selected_row->addWidget(selected_, 1);
  auto* buttons = DialogButtonRow({ok_, cancel_});
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(book_buttons);
  layout->addWidget(table_, 1);
  layout->addLayout(selected_row);
  layout->addLayout(buttons);
  // Only editing: no contact is chosen, and the window is shorter without that line.
  selected_title_->setVisible(use == TUse::kChoose);
  selected_->setVisible(use == TUse::kChoose);
  resize(560, use == TUse::kChoose ? 360 : 320);

  connect(add_, &QPushButton::clicked, this, [this] { AddContact(); });
  connect(edit_, &QPushButton::clicked, this, [this] { EditContact(); });
  connect(delete_, &QPushButton::clicked, this, [this] { DeleteContact(); });
  connect(ok_, &QPushButton::clicked, this, &QDialog::accept);
  connect(cancel_, &QPushButton::clicked, this, &QDialog::reject);
  // A selection change records the chosen name, and a double-click on a row opens that contact for
  // editing.
  connect(table_, &QTableWidget::itemSelectionChanged, this, [this] { RowChosen(); });
  connect(table_, &QTableWidget::cellDoubleClicked, this, [this] { EditContact(); });
  Fill();
}

TSelectContactForm::~TSelectContactForm() = default;

int TSelectContactForm::ChosenIndex() const {
  // An empty name gives -1 without searching; otherwise the book's lookup by name decides the row.
  return chosen_.empty() ? -1 : contacts_.FindItemByName(chosen_);
}

void TSelectContactForm::Fill() {
  // Signals are blocked while the rows are rebuilt and reselected, so RowChosen cannot overwrite
  // chosen_ partway through.
  const QSignalBlocker blocker(table_);
  table_->setRowCount(contacts_.Count());
  const QIcon icon(":/icons/contact.svg");
  for (int r = 0; r < contacts_.Count(); ++r) {
    const TBSWEmailContactItem& contact = contacts_[r];
    auto* icon_item = new QTableWidgetItem(icon, QString());
    table_->setItem(r, kIconColumn, icon_item);
    table_->setItem(r, kNameColumn, new QTableWidgetItem(QString::fromStdString(contact.UserName)));
    table_->setItem(r, kEmailsColumn, new QTableWidgetItem(QString::fromStdString(contact.Emails)));
    table_->setItem(r, kDescriptionColumn,
                    new QTableWidgetItem(QString::fromStdString(contact.Description)));
  }
  table_->resizeColumnsToContents();
  const int chosen = ChosenIndex();
  // A chosen name that the book still holds reselects its row; otherwise the choice is dropped, so
  // Chosen() returns empty.
  if (chosen >= 0) {
    table_->selectRow(chosen);
  } else {
    table_->clearSelection();
    chosen_.clear();
  }
  // Edit and Delete are turned off while the book is empty.
  const bool any = contacts_.Count() > 0;
  edit_->setEnabled(any);
  delete_->setEnabled(any);
  UpdateSelected();
}

void TSelectContactForm::RowChosen() {
  const int row = table_->currentRow();
  // The name cell's selected state rules out a current row that is not selected, such as after
  // clearSelection.
  if (row >= 0 && row < contacts_.Count() && table_->item(row, kNameColumn)->isSelected()) {
    chosen_ = contacts_[row].UserName;
  }
  UpdateSelected();
}

void TSelectContactForm::UpdateSelected() {
  const int chosen = ChosenIndex();
  selected_->setText(chosen < 0 ? QString()
                                : QString::fromStdString(SelectedContactLine(contacts_[chosen])));
}

void TSelectContactForm::AddContact() {
  TUserEmailEditForm window(
      UiText("Add new contact"), {},
      [this](const ContactTexts& texts) {
        return CheckContactEntry(contacts_, -1, texts.user_name, texts.emails);
      },
      dialogs_, this);
  // A cancelled window changes nothing.
  if (window.exec() != QDialog::Accepted) return;
  const ContactTexts texts = window.Texts();
  {
    // The list is changed only while the notify lists are locked; the lock ends with the block,
    // before Fill.
    const auto lock = LockNotifyListsForChange();
    contacts_.Add(texts.user_name, texts.emails, texts.description);
  }
  chosen_ = texts.user_name;
  Fill();
}

void TSelectContactForm::EditContact() {
  const int row = table_->currentRow();
  if (row < 0 || row >= contacts_.Count()) return;
  const TBSWEmailContactItem& contact = contacts_[row];
  // The old name is copied before the edit can change the entry that `contact` refers to.
  const std::string old_name = contact.UserName;
  TUserEmailEditForm window(
      UiText("Edit contact"), {contact.UserName, contact.Emails, contact.Description},
      [this, row](const ContactTexts& texts) {
        return CheckContactEntry(contacts_, row, texts.user_name, texts.emails);
      },
      dialogs_, this);
  if (window.exec() != QDialog::Accepted) return;
  const ContactTexts texts = window.Texts();
  {
    const auto lock = LockNotifyListsForChange();
    // The namespace function, not this method, applies the edit to both the book and the events.
    bramble::EditContact(contacts_, events_, row, texts.user_name, texts.emails, texts.description);
  }
  // Only a rename marks the events for saving and emits ContactRenamed; other edits leave
  // events_changed_ as it was.
  if (texts.user_name != old_name) {
    events_changed_ = true;
    emit ContactRenamed(QString::fromStdString(old_name), QString::fromStdString(texts.user_name));
  }
  chosen_ = texts.user_name;
  Fill();
}

void TSelectContactForm::DeleteContact() {
  const int row = table_->currentRow();
  if (row < 0 || row >= contacts_.Count()) return;
  const std::string name = contacts_[row].UserName;
  const bool in_use = ContactInUse(contacts_, events_, row);
  // A contact that some event uses is deleted only after the user agrees; an unused one goes
  // without asking.
  if (in_use && !dialogs_->Ask(UiText("The Contact uses for notify some of Events.") +
                                            "\n" + UiText("Do you want to delete this Contact?"))) {
    return;
  }
  {
    const auto lock = LockNotifyListsForChange();
    bramble::DeleteContact(contacts_, events_, row);
  }
  // Once the flag is set it stays set, so an earlier rename still gets the events saved.
  events_changed_ = events_changed_ || in_use;
  chosen_.clear();
  emit ContactDeleted(QString::fromStdString(name));
  Fill();
}

bool TSelectContactForm::eventFilter(QObject* watched, QEvent* event) {
  // A double-click on an empty book adds its first contact.
  if (watched == table_->viewport() && event->type() == QEvent::MouseButtonDblClick &&
      contacts_.Count() == 0) {
    AddContact();
    // Returning true stops the double-click from going any further.
    return true;
  }
  return QDialog::eventFilter(watched, event);
}

void TSelectContactForm::Save() {
  std::string error;
  // The contact file is written on every close, and a failure shows the message SaveToFile filled
  // in.
  if (!contacts_.SaveToFile(program_folder_ + kEmailListFileName, &error)) {
    dialogs_->Warn(QString::fromStdString(error));
  }
  // The event file is written only after a rename or after a used contact was deleted.
  if (events_changed_ && !events_.SaveToFile(program_folder_ + kEventListFileName)) {
    dialogs_->Warn(UiText("Cannot write ") + QString::fromStdString(program_folder_ + kEventListFileName));
  }
}

void TSelectContactForm::done(int result) {
  // The edits are made already; both ways out keep them.
  Save();
  QDialog::done(result);
}

}  // namespace bramble
