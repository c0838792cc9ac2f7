// The main window's side of the error catcher: the catcher itself, the bug icon of the status
// bar, the preview and the report mail.
#include <algorithm>

#include <QApplication>
#include <QProgressBar>
#include <QPushButton>
#include <QStatusBar>
#include <QToolButton>

#include "core/editor/update_check.h"
#include "desktop/error_catcher.h"
#include "desktop/error_preview_form.h"
#include "desktop/main_form.h"
#include "desktop/settings_errors_page.h"
#include "desktop/settings_panel.h"
#include "desktop/ui_text.h"
#include "desktop/user_dialogs.h"

namespace bramble {

void TForm1::CreateErrorCatcher() {
  ErrorCatcher1 = new TErrorCatcher(this);
  ErrorCatcher1->ApplySettings(FSettings);
  ErrorCatcher1->SMTPSubject = "Bramble Sweeper Error Reporting (" + VersionLabelText() + ")";

  BugButton = new QToolButton;
  BugButton->setObjectName("ErrorBugButton");
  BugButton->setIcon(QIcon(":/icons/bug.svg"));
  BugButton->setAutoRaise(true);
  BugButton->setToolTip(UiText("Preview Errors"));
  statusBar()->addPermanentWidget(BugButton);
  connect(BugButton, &QToolButton::clicked, this, [this] { OpenErrorPreview(); });
  connect(ErrorCatcher1, &TErrorCatcher::ErrorCaught, this, [this] { UpdateBugIcon(); });
  connect(ErrorCatcher1, &TErrorCatcher::Message, this,
          [this](const QString& text) { statusBar()->showMessage(UiText(text.toStdString())); });
  connect(ErrorCatcher1, &TErrorCatcher::SendingEmail, this, [this](qint64 work, qint64 total) {
    // The bar counts kilobytes: a mail of screenshots passes what an int holds in bytes.
    Progress->setRange(0, static_cast<int>(std::max<qint64>(total / 1024, 1)));
    Progress->setValue(static_cast<int>(std::min(work, total) / 1024));
  });
  connect(ErrorCatcher1, &TErrorCatcher::ReportFinished, this,
          [this](bool sent, const QString& error) { ErrorReportFinished(sent, error); });
  connect(SettingsPanel1->ErrorsPage(), &SettingsErrorsPage::SendReportClicked, this,
          [this] { SendErrorReport(); });
  UpdateBugIcon();
}

void TForm1::UpdateBugIcon() {
  BugButton->setVisible(ErrorCatcher1->NewErrorsExist());
}

void TForm1::OpenErrorPreview() {
  TErrorPreviewForm preview(*ErrorCatcher1, this);
  if (preview.exec() == QDialog::Accepted) SendErrorReport();
}

void TForm1::SendErrorReport() {
  // What the page shows now counts, stored or not; the start date stays the one of the start.
  bramble::Settings shown = FSettings;
  SettingsPanel1->Store(shown);
  const SystemTime start = ErrorCatcher1->StartDateToCollectError;
  ErrorCatcher1->ApplySettings(shown);
  ErrorCatcher1->StartDateToCollectError = start;
  if (!ErrorCatcher1->SendReport()) return;
  QApplication::setOverrideCursor(Qt::WaitCursor);
  SettingsPanel1->ErrorsPage()->SendButton()->setEnabled(false);
  Progress->setRange(0, 0);
  Progress->show();
}

void TForm1::ErrorReportFinished(bool sent, const QString& error) {
  QApplication::restoreOverrideCursor();
  SettingsPanel1->ErrorsPage()->SendButton()->setEnabled(true);
  Progress->hide();
  if (sent) {
    statusBar()->showMessage(UiText(kReportSentText));
    Dialogs().Inform(UiText(kReportSentText) + "\n" + UiText(kReportThanksText));
  } else if (!error.isEmpty()) {
    Dialogs().Warn(error);
  }
  UpdateBugIcon();
}

}  // namespace bramble
