/*
 * Asks in a modal dialog whether old logs are converted or left alone, using two radio buttons,
 * each followed by an indented note, and an OK/Cancel box. Answer combines the dialog's result
 * with the marked button, so it only means something once the dialog has closed. The marked choice
 * is always drawn in bold, and the convert choice is marked again every time the window is shown.
 */
#include "desktop/new_version_logs_query_form.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QRadioButton>
#include <QVBoxLayout>

#include "desktop/ui_text.h"

namespace bramble {
namespace {

// The 24-pixel indent sets the note under the radio button it explains rather than level with it.
QLabel* Note(const QString& text) {
  auto* label = new QLabel(text);
  label->setIndent(24);
  return label;
}

}  // namespace

TNewVersionLogsQueryForm::TNewVersionLogsQueryForm(QWidget* parent) : QDialog(parent) {
  setObjectName("NewVersionLogsQueryForm");
  setWindowTitle(UiText("New format of Log files"));
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(new QLabel(UiLines(
      "The new version of program uses log files in Unicode.|The old log files was stored in ANSI "
      "encoding.|Please select action for old logs:")));
  convert_ = new QRadioButton(UiText("Convert old logs (*.log) to the new format (*.v214.log)"));
  layout->addWidget(convert_);
  layout->addWidget(Note(UiText("( old versions of program cannot use such files )")));
  dont_change_ = new QRadioButton(UiText("Don't change old logs"));
  layout->addWidget(dont_change_);
  layout->addWidget(Note(UiLines(
      "( the new logs will be created, the old logs visible, but will never deleted,|so you should "
      "to delete old logs if you want by hand - see Settings > Logs )")));
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
  layout->addWidget(buttons);
  connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  // Both buttons' toggled signals redraw the fonts, because switching choices toggles both. They
  // are connected before the setChecked below so that the first mark already shows in bold.
  connect(convert_, &QRadioButton::toggled, this, [this] { ShowChoiceInBold(); });
  connect(dont_change_, &QRadioButton::toggled, this, [this] { ShowChoiceInBold(); });
  convert_->setChecked(true);
}

TLogConversionAnswer TNewVersionLogsQueryForm::Answer() const {
  // Cancel, Escape and closing the window all leave a result other than Accepted, so each of them
  // gives kCancel whatever button is marked.
  if (result() != QDialog::Accepted) return TLogConversionAnswer::kCancel;
  return convert_->isChecked() ? TLogConversionAnswer::kConvert : TLogConversionAnswer::kDontChange;
}

// The conversion is offered first each time the window opens.
void TNewVersionLogsQueryForm::showEvent(QShowEvent* event) {
  convert_->setChecked(true);
  QDialog::showEvent(event);
}

// Sets the bold state of both buttons on every call, so the one that was just unmarked also loses
// its bold.
void TNewVersionLogsQueryForm::ShowChoiceInBold() {
  for (QRadioButton* choice : {convert_, dont_change_}) {
    QFont font = choice->font();
    font.setBold(choice->isChecked());
    choice->setFont(font);
  }
}

}  // namespace bramble
