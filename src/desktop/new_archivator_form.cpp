/*
 * Edits a private copy, list_, of the archiver definitions. Combo index 0 is "New Archivator" and
 * index i + 1 is definition i; Chosen loads the fields of that position. Delete and Find change
 * list_ at once and refill the combo through FillChoice. Keep, run by OK, checks the fields with
 * CheckArchivatorEntry, then overwrites the chosen definition or appends one and accepts. Result
 * hands back the whole list however the window closed, so the caller can compare it with what it
 * passed in.
 */
#include "desktop/new_archivator_form.h"

#include <QComboBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>

#include "core/naming/find_archivators.h"
#include "desktop/dialog_button_row.h"
#include "desktop/ui_text.h"
#include "desktop/user_dialogs.h"

namespace bramble {
namespace {

// Commands proposed for a new definition: the program's name, then its arguments.
constexpr char kProposedAddCommand[] = "archivator a %1 %2";
// The %1 and %2 placeholders stay literal here; BrowsePath later replaces only the first word of
// each command.
constexpr char kProposedExtractCommand[] = "archivator e %1 %2";

}  // namespace

TNewArchivatorForm::TNewArchivatorForm(const std::vector<TArchivatorItem>& items,
                                       const std::string& selected, UserDialogs* dialogs,
                                       QWidget* parent)
    : QDialog(parent), dialogs_(dialogs) {
  // With no dialogs given, the form creates its own message-box dialogs, owned by own_dialogs_ and
  // living as long as the form.
  if (!dialogs_) {
    own_dialogs_ = std::make_unique<MessageBoxDialogs>(this);
    dialogs_ = own_dialogs_.get();
  }
  // Only the five text fields are copied into entries that list_ itself creates.
  for (const TArchivatorItem& item : items) {
    TArchivatorItem& copy = list_[list_.Add()];
    copy.ExePath = item.ExePath;
    copy.Extension = item.Extension;
    copy.Name = item.Name;
    copy.AddFileCommand = item.AddFileCommand;
    copy.ExtractCommand = item.ExtractCommand;
  }
  setWindowTitle(UiText("External Archivators"));
  setObjectName("TNewArchivatorForm");

  choice_ = new QComboBox;
  path_ = new QLineEdit;
  browse_ = new QPushButton("...");
  extension_ = new QLineEdit;
  // The extension may be empty or up to three letters or digits; typing a fourth character is
  // refused.
  extension_->setValidator(
      new QRegularExpressionValidator(QRegularExpression("[A-Za-z0-9]{0,3}"), extension_));
  name_ = new QLineEdit;
  add_command_ = new QLineEdit;
  extract_command_ = new QLineEdit;
  delete_ = new QPushButton(UiText("Delete"));
  find_ = new QPushButton(UiText("Find Archivators"));
  ok_ = new QPushButton(UiText("OK"));
  ok_->setDefault(true);
  cancel_ = new QPushButton(UiText("Cancel"));

  auto* path_row = new QHBoxLayout;
  path_row->addWidget(path_, 1);
  path_row->addWidget(browse_);
  auto* form = new QFormLayout;
  form->addRow(UiText("Select archivator"), choice_);
  form->addRow(UiText("Path"), path_row);
  form->addRow(UiText("Extension"), extension_);
  form->addRow(UiText("Name"), name_);
  form->addRow(UiText("Add file to archive"), add_command_);
  form->addRow(UiText("Extract files to directory"), extract_command_);
  auto* buttons = DialogButtonRow({ok_, cancel_}, {delete_, find_});
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(form);
  layout->addLayout(buttons);
  setMinimumWidth(520);

  connect(choice_, &QComboBox::activated, this, &TNewArchivatorForm::Chosen);
  connect(path_, &QLineEdit::textChanged, this, &TNewArchivatorForm::UpdateEnabled);
  connect(browse_, &QPushButton::clicked, this, &TNewArchivatorForm::BrowsePath);
  connect(delete_, &QPushButton::clicked, this, &TNewArchivatorForm::DeleteChosen);
  connect(find_, &QPushButton::clicked, this, &TNewArchivatorForm::FindInstalled);
  connect(ok_, &QPushButton::clicked, this, &TNewArchivatorForm::Keep);
  connect(cancel_, &QPushButton::clicked, this, &QDialog::reject);

  // FillChoice treats any index outside the list, including a negative one, as "New Archivator".
  FillChoice(list_.FindItem(selected));
}

TNewArchivatorForm::~TNewArchivatorForm() = default;

// Item 0 is "New Archivator"; item i + 1 is definition i.
void TNewArchivatorForm::FillChoice(int list_index) {
  choice_->clear();
  choice_->addItem(UiText("New Archivator"));
  for (int i = 0; i < list_.Count(); ++i) choice_->addItem(QString::fromStdString(list_[i].Name));
  // Example: with 3 definitions, list_index 2 gives combo index 3, while -1 or 5 gives 0.
  const int index = list_index >= 0 && list_index < list_.Count() ? list_index + 1 : 0;
  choice_->setCurrentIndex(index);
  // Setting the index from code does not emit activated, so the fields are loaded by calling
  // Chosen directly.
  Chosen(index);
}

void TNewArchivatorForm::Chosen(int index) {
  if (index <= 0) {
    path_->clear();
    extension_->clear();
    name_->clear();
    add_command_->setText(kProposedAddCommand);
    extract_command_->setText(kProposedExtractCommand);
  } else {
    const TArchivatorItem& item = list_[index - 1];
    path_->setText(QString::fromStdString(item.ExePath));
    extension_->setText(QString::fromStdString(item.Extension));
    name_->setText(QString::fromStdString(item.Name));
    add_command_->setText(QString::fromStdString(item.AddFileCommand));
    extract_command_->setText(QString::fromStdString(item.ExtractCommand));
  }
  UpdateEnabled();
}

void TNewArchivatorForm::UpdateEnabled() {
  // The other fields unlock only once a path is present. Delete works only on a real definition,
  // never on "New Archivator".
  const bool has_path = !path_->text().isEmpty();
  for (QLineEdit* edit : {extension_, name_, add_command_, extract_command_}) {
    edit->setEnabled(has_path);
  }
  delete_->setEnabled(choice_->currentIndex() > 0);
}

void TNewArchivatorForm::BrowsePath() {
  const QString program = QFileDialog::getOpenFileName(this, UiText("Please select Archivator file."),
                                                       path_->text());
  if (program.isEmpty()) return;
  // The definition keeps the program's folder; the commands name the program.
  path_->setText(QFileInfo(program).absolutePath() + "/");
  const QString name = QFileInfo(program).fileName();
  for (QLineEdit* edit : {add_command_, extract_command_}) {
    const QString text = edit->text();
    const qsizetype blank = text.indexOf(' ');
    edit->setText(name + (blank < 0 ? QString() : text.mid(blank)));
  }
}

void TNewArchivatorForm::DeleteChosen() {
  const int index = choice_->currentIndex();
  if (index <= 0) return;
  // After a deletion the combo goes back to "New Archivator".
  list_.Delete(index - 1);
  FillChoice(-1);
}

void TNewArchivatorForm::FindInstalled() {
  const int index = choice_->currentIndex();
  FindArchivators(list_);
  // The earlier combo position is mapped back to a list index, so "New Archivator" (0) becomes -1
  // and stays selected.
  FillChoice(index - 1);
}

QLineEdit* TNewArchivatorForm::Edit(ArchivatorField field) const {
  switch (field) {
    case ArchivatorField::kPath: return path_;
    case ArchivatorField::kExtension: return extension_;
    case ArchivatorField::kName: return name_;
    case ArchivatorField::kAddCommand: return add_command_;
    case ArchivatorField::kExtractCommand: return extract_command_;
  }
  // Reached only for a value outside the enumerators; it falls back to the path field.
  return path_;
}

void TNewArchivatorForm::Keep() {
  TArchivatorItem entry;
  entry.ExePath = path_->text().toStdString();
  entry.Extension = extension_->text().toStdString();
  entry.Name = name_->text().toStdString();
  entry.AddFileCommand = add_command_->text().toStdString();
  entry.ExtractCommand = extract_command_->text().toStdString();
  // -1 means a new definition is being added rather than one being changed.
  const int index = choice_->currentIndex() - 1;
  // On a problem the named field gets the focus and the window stays open.
  if (const auto problem = CheckArchivatorEntry(list_, index, entry)) {
    dialogs_->Warn(UiText(problem->message));
    Edit(problem->field)->setFocus();
    return;
  }
  // A new definition is appended at the end of list_.
  TArchivatorItem& kept = list_[index >= 0 ? index : list_.Add()];
  kept.ExePath = entry.ExePath;
  kept.Extension = entry.Extension;
  kept.Name = entry.Name;
  kept.AddFileCommand = entry.AddFileCommand;
  kept.ExtractCommand = entry.ExtractCommand;
  // chosen_ is set only here, so it stays empty unless OK succeeded.
  chosen_ = entry.Name;
  accept();
}

ArchivatorEditorResult TNewArchivatorForm::Result() const {
  ArchivatorEditorResult result;
  result.accepted = QDialog::result() == QDialog::Accepted;
  for (int i = 0; i < list_.Count(); ++i) {
    result.items.push_back(list_[i]);
    // Owner is cleared so the returned copies do not point into list_, which is destroyed with the
    // form.
    result.items.back().Owner = nullptr;
  }
  result.chosen = chosen_;
  return result;
}

ArchivatorEditorResult EditArchivators(QWidget* parent, const std::vector<TArchivatorItem>& items,
                                       const std::string& selected, UserDialogs* dialogs) {
  // Result is read after exec returns and before the form is destroyed at the end of the call.
  TNewArchivatorForm form(items, selected, dialogs, parent);
  form.exec();
  return form.Result();
}

}  // namespace bramble
