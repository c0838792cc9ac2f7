/*
 * Implements UserDialogs with Qt message boxes parented to the given widget; every box except the
 * "Warning" one is titled with the application name. Each call blocks until the user answers, then
 * turns the pressed button into the interface's result.
 */
#include "desktop/user_dialogs.h"

#include <QApplication>
#include <QCheckBox>
#include <QMessageBox>

#include "desktop/new_version_logs_query_form.h"
#include "desktop/ui_text.h"

namespace bramble {

bool MessageBoxDialogs::Ask(const QString& text) {
  return QMessageBox::question(parent_, QApplication::applicationName(), text,
                               QMessageBox::Yes | QMessageBox::No) == QMessageBox::Yes;
}

void MessageBoxDialogs::Warn(const QString& text) {
  QMessageBox::warning(parent_, QApplication::applicationName(), text);
}

void MessageBoxDialogs::Inform(const QString& text) {
  QMessageBox::information(parent_, QApplication::applicationName(), text);
}

bool MessageBoxDialogs::WarnWithDontShowAgain(const QString& text) {
  QMessageBox box(QMessageBox::Warning, UiText("Warning"), text, QMessageBox::Ok, parent_);
  // The box owns the check box, whose state is read after exec returns and before the box is
  // destroyed at the end of the scope.
  auto* dont_show = new QCheckBox(UiText("Don't show this message againe"), &box);
  box.setCheckBox(dont_show);
  box.exec();
  return dont_show->isChecked();
}

TLogConversionAnswer MessageBoxDialogs::AskConvertOldLogs() {
  TNewVersionLogsQueryForm form(parent_);
  // The answer is read from the form after exec returns, however the form was closed.
  form.exec();
  return form.Answer();
}

TOverwriteAnswer MessageBoxDialogs::AskOverwrite(const QString& path) {
  const QString text = UiText("File") + "\n\n" + path + "\n\n" + UiText("already exists. Do rewrite it?");
  switch (QMessageBox::question(parent_, QApplication::applicationName(), text,
                                QMessageBox::Yes | QMessageBox::No | QMessageBox::Abort |
                                    QMessageBox::YesToAll)) {
    case QMessageBox::Yes:
      return TOverwriteAnswer::Yes;
    case QMessageBox::YesToAll:
      return TOverwriteAnswer::All;
    case QMessageBox::Abort:
      return TOverwriteAnswer::Abort;
    // No, and any other result of the box, counts as No.
    default:
      return TOverwriteAnswer::No;
  }
}

}  // namespace bramble
