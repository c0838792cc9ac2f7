#pragma once
// The message boxes of the main window behind one small interface, so that tests can give the
// answers instead of a user.

#include <QString>

#include "core/editor/log_conversion_answer.h"
#include "core/logview/log_batch.h"

class QWidget;

namespace bramble {

class UserDialogs {
 public:
  virtual ~UserDialogs() = default;

  // A Yes/No question; true for Yes.
  virtual bool Ask(const QString& text) = 0;
  virtual void Warn(const QString& text) = 0;
  virtual void Inform(const QString& text) = 0;
  // The "Warning" window with the check box "Don't show this message againe"; true when the user
  // ticked it.
  virtual bool WarnWithDontShowAgain(const QString& text) = 0;
  // The question about job logs of the older format.
  virtual TLogConversionAnswer AskConvertOldLogs() = 0;
  // "File ... already exists. Do rewrite it?" before a restore overwrites `path`.
  virtual TOverwriteAnswer AskOverwrite(const QString& path) = 0;
};

// The message boxes of Qt, owned by `parent`'s window.
class MessageBoxDialogs final : public UserDialogs {
 public:
  explicit MessageBoxDialogs(QWidget* parent) : parent_(parent) {}

  bool Ask(const QString& text) override;
  void Warn(const QString& text) override;
  void Inform(const QString& text) override;
  bool WarnWithDontShowAgain(const QString& text) override;
  TLogConversionAnswer AskConvertOldLogs() override;
  TOverwriteAnswer AskOverwrite(const QString& path) override;

 private:
  QWidget* parent_;
};

}  // namespace bramble
