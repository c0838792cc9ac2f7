/*
 * Builds the formatter editor: an editable combo box whose item 0 means "add new" and whose other
 * items are existing formatters, a preview label, and a table of tokens built from kVariableRows.
 * Choosing an item goes through ItemChosen and SetMode, which switch between adding and editing
 * and remember the chosen text. Every change of the edit text runs UpdatePreview against the two
 * folder samples. UpdatePreview enables OK only for a non-empty formatter whose preview is not
 * bad. EditFormatter runs the dialog modally and returns Result, which packs the current text with
 * the mode and the text it started from.
 */
#include "desktop/file_format_form.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>
#include <iterator>

#include "core/naming/file_name_formatter.h"
#include "desktop/ui_text.h"

namespace bramble {
namespace {

// One row of the token table. The array order is also the row order, so the row index of a
// double-click picks its token from this array.
struct VariableRow {
  const char* token;        // what a double-click appends
  const char* description;  // built-in English
  const char* suffix;       // fixed text after the description, not translated
  const char* example;      // the formatter whose expansion fills the Result column
};

// The last entry has no example, so BuildVariables shows the expansions of two sample environment
// variables in its place.
constexpr VariableRow kVariableRows[] = {
    {"<file.name>", "Name of the source file, without extention", "", "<file.name>"},
    {"<file.ext>", "Extention of the source file", "", "<file.ext>"},
    {"<file.name.ext>", "Filename of the source file with extention", "", "<file.name.ext>"},
    {"<file.path>", "Path of the file without destination folder", "", "<file.path>"},
    {"<YY>-<MM>-<DD>", "Current", " <YY>=Year, <MM>=Month, <DD>=Day", "<YY>-<MM>-<DD>"},
    {"<hh>.<mm>.<ss>.<ms>", "Current", " <hh>=hour, <mm>=minute, <ss>=second, <ms>=millisecond",
     "<hh>.<mm>.<ss>.<ms>"},
    {"<work.folder>",
     "Working folder. The path of the folder for purge. Use it if the working folder and "
     "destination it is the same. ",
     "", "<work.folder>"},
    {"<folder.N>", "Copy FolderName Number \"N\". See also <cut.folder.N>", "",
     "<folder.1><folder.2>"},
    {"<cut.folder.N>", "Delete FolderName Number \"N\". Always should be use after <folder.N>", "",
     "<file.path><cut.folder.2>"},
    {"<SYSTEMDRIVE>", "System Drive", "", "<SYSTEMDRIVE>"},
    {"<SYSTEMROOT>", "System Root", "", "<SYSTEMROOT>"},
    {"<WINDIR>", "Windows Directory", "", "<WINDIR>"},
    {"<PROGRAMFILES>", "Program Files Directory", "", "<PROGRAMFILES>"},
    {"<TEMP>", "Temporary directory", "", "<TEMP>"},
    {"<OS>", "The operating system the user is running", "", "<OS>"},
    {"<USERDOMAIN>", " The name of the domain that contains the user's account", "",
     "<USERDOMAIN>"},
    {"<USERNAME>", "The user's name", "", "<USERNAME>"},
    {"<VAR_?????" ">", "Any environment variable name", "", nullptr},
};

// Navy marks the Adding mode; red marks the Editing mode and a bad preview.
constexpr char kNavy[] = "#000080";
constexpr char kRed[] = "#ff0000";

}  // namespace

// An empty work folder falls back to the built-in archive sample. Both samples go through
// WithTrailingSeparator once here, and the example label and the previews append to them as they
// are.
TFileFormatForm::TFileFormatForm(const FormatterEditorInput& input, QWidget* parent)
    : QDialog(parent),
      archive_sample_(WithTrailingSeparator(input.archive_folder_sample.empty()
                                                ? kDefaultArchiveFolderSample
                                                : input.archive_folder_sample)),
      destination_sample_(WithTrailingSeparator(input.destination_folder_sample)) {
  setWindowTitle(UiText("File Format"));
  setObjectName("TFileFormatForm");
  auto* layout = new QVBoxLayout(this);
  mode_ = new QLabel;
  formatters_ = new QComboBox;
  formatters_->setEditable(true);
  // No insert policy: typed text never becomes a new combo item. The edit text is what Result and
  // the preview read.
  formatters_->setInsertPolicy(QComboBox::NoInsert);
  formatters_->setMinimumContentsLength(50);
  // Item 0 is the "add new" entry; ItemChosen treats index 0 or below as adding.
  formatters_->addItem(UiText("Add new formatter"));
  for (const std::string& formatter : input.formatters) {
    formatters_->addItem(QString::fromStdString(formatter));
  }
  example_ = new QLabel(UiText("Example, file = ") + QString::fromStdString(archive_sample_) +
                        kFormatterSampleFolder + kFormatterSampleName);
  example_->setTextInteractionFlags(Qt::TextSelectableByMouse);
  result_ = new QLabel;
  result_->setTextFormat(Qt::PlainText);
  result_->setTextInteractionFlags(Qt::TextSelectableByMouse);
  variables_ = new QTableWidget;
  buttons_ = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
  layout->addWidget(mode_);
  layout->addWidget(formatters_);
  layout->addWidget(example_);
  layout->addWidget(result_);
  layout->addWidget(variables_, 1);
  layout->addWidget(buttons_);
  BuildVariables();

  connect(buttons_, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(buttons_, &QDialogButtonBox::rejected, this, &QDialog::reject);
  // activated fires only on a choice by the user, not on setCurrentIndex, which is why the
  // constructor calls ItemChosen itself.
  connect(formatters_, &QComboBox::activated, this, &TFileFormatForm::ItemChosen);
  // Fires for typing, for choosing an item and for setEditText, so each change of the text
  // refreshes the preview and the OK button.
  connect(formatters_, &QComboBox::editTextChanged, this, &TFileFormatForm::UpdatePreview);
  connect(variables_, &QTableWidget::cellDoubleClicked, this, [this](int row, int) {
    formatters_->setEditText(formatters_->currentText() + kVariableRows[row].token);
  });

  // An exact, case-sensitive match. An empty initial text skips the search and gives -1.
  const int listed =
      input.initial.empty() ? -1 : formatters_->findText(QString::fromStdString(input.initial),
                                                         Qt::MatchFixedString | Qt::MatchCaseSensitive);
  // Only a listed formatter (index 1 or more) starts in the Editing mode. Anything else starts in
  // the Adding mode with the text typed in.
  if (listed > 0) {
    formatters_->setCurrentIndex(listed);
    ItemChosen(listed);
  } else {
    // ItemChosen(0) clears the edit text, so the initial text must be set after it or it would be
    // lost.
    ItemChosen(0);
    formatters_->setEditText(QString::fromStdString(input.initial));
  }
  // Called directly because setEditText emits nothing when the text does not change, for example
  // an empty initial text on an empty edit.
  UpdatePreview();
}

void TFileFormatForm::BuildVariables() {
  variables_->setColumnCount(3);
  variables_->setHorizontalHeaderLabels(
      {UiText("Variables"), UiText("Description"), UiText("Result")});
  variables_->setRowCount(static_cast<int>(std::size(kVariableRows)));
  variables_->setEditTriggers(QAbstractItemView::NoEditTriggers);
  variables_->setSelectionBehavior(QAbstractItemView::SelectRows);
  variables_->verticalHeader()->hide();
  // The relative sample path. The table's expansions use the archive sample as work folder and an
  // empty destination.
  const std::string sample = std::string(kFormatterSampleFolder) + kFormatterSampleName;
  const auto expand = [&](const char* formatter) {
    return QString::fromStdString(ExpandFileNameFormatter(archive_sample_, "", sample, formatter));
  };
  int row = 0;
  for (const VariableRow& v : kVariableRows) {
    // Rows without an example show two environment expansions plus a hint, so that cell depends on
    // the running environment.
    const QString example =
        v.example ? expand(v.example)
                  : UiText("Examples") + ": " + expand("<VAR_HOME>") + " " + expand("<VAR_SHELL>") +
                        "\n" +
                        UiText("To get list of environment variables type \"set\" in the command line");
    variables_->setItem(row, 0, new QTableWidgetItem(v.token));
    // Only the description is translated; the suffix is appended as it is.
    variables_->setItem(row, 1, new QTableWidgetItem(UiText(v.description) + v.suffix));
    variables_->setItem(row, 2, new QTableWidgetItem(example));
    ++row;
  }
  variables_->resizeColumnsToContents();
  variables_->resizeRowsToContents();
  variables_->horizontalHeader()->setStretchLastSection(true);
  // All rows and columns visible: the grid is as large as its cells.
  const int frame = 2 * variables_->frameWidth();
  int height = variables_->horizontalHeader()->sizeHint().height() + frame;
  for (int r = 0; r < variables_->rowCount(); ++r) height += variables_->rowHeight(r);
  int width = frame;
  for (int c = 0; c < variables_->columnCount(); ++c) width += variables_->columnWidth(c);
  variables_->setMinimumSize(width, height);
  variables_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  variables_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
}

void TFileFormatForm::ItemChosen(int index) {
  // Covers item 0 and -1. The text is cleared and format_before_changing_ is not touched.
  if (index <= 0) {
    formatters_->setEditText(QString());
    SetMode(true);
    return;
  }
  // Keeps the listed text as chosen, so Result can say which entry the edit replaces even after
  // the text is changed.
  format_before_changing_ = formatters_->itemText(index).toStdString();
  SetMode(false);
}

void TFileFormatForm::SetMode(bool is_new) {
  is_new_format_ = is_new;
  mode_->setText(is_new ? UiText("Adding") : UiText("Editing"));
  mode_->setStyleSheet(QString("color: %1; font-weight: bold").arg(is_new ? kNavy : kRed));
}

void TFileFormatForm::UpdatePreview() {
  const FormatterPreview preview = PreviewFormatter(
      archive_sample_, destination_sample_, formatters_->currentText().toStdString());
  // Kept for PreviewBad.
  preview_bad_ = preview.bad;
  // The expansion is shown after the destination sample, so the label reads as a full destination
  // path.
  result_->setText(UiText("Result = ") + QString::fromStdString(destination_sample_ + preview.text));
  result_->setStyleSheet(preview.bad ? QString("color: %1").arg(kRed) : QString());
  // An empty formatter is no formatter: nothing to add to the list.
  buttons_->button(QDialogButtonBox::Ok)->setEnabled(!preview.bad &&
                                                     !formatters_->currentText().isEmpty());
}

FormatterEdit TFileFormatForm::Result() const {
  // Reads the combo text live rather than a stored copy; EditFormatter calls it while the form
  // still exists.
  return {formatters_->currentText().toStdString(), is_new_format_, format_before_changing_};
}

std::optional<FormatterEdit> EditFormatter(QWidget* parent, const FormatterEditorInput& input) {
  // The form lives on the stack until Result has been read.
  TFileFormatForm form(input, parent);
  if (form.exec() != QDialog::Accepted) return std::nullopt;
  return form.Result();
}

}  // namespace bramble
