#include "desktop/statistic_preparing_form.h"

#include <QLabel>
#include <QProgressBar>
#include <QVBoxLayout>

#include "desktop/ui_text.h"

namespace bramble {

TStatisticPreparingForm::TStatisticPreparingForm(QWidget* parent) : QDialog(parent) {
  setObjectName("StatisticPreparingForm");
  setModal(true);
  auto* layout = new QVBoxLayout(this);
  FLabel = new QLabel(this);
  FLabel->setMinimumWidth(320);
  auto* busy = new QProgressBar(this);
  busy->setRange(0, 0);  // the size of a walk is not known before it ends
  layout->addWidget(FLabel);
  layout->addWidget(busy);
  ApplyTexts();
}

void TStatisticPreparingForm::ApplyTexts() {
  setWindowTitle(UiText("Prepare"));
  FLabel->setText(UiText("Getting Disk and Folders size..."));
}

void TStatisticPreparingForm::reject() {
  if (FFinished) {
    QDialog::reject();
    return;
  }
  // Escape and the close button stop the work; what it gathered so far is still shown.
  if (!FStopRequested) {
    FStopRequested = true;
    emit Stop();
  }
}

void TStatisticPreparingForm::Finish() {
  FFinished = true;
  done(QDialog::Accepted);
}

}  // namespace bramble
