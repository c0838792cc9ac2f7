#pragma once
// The window "Log files converting": converts the older job logs of the log folder on a thread of
// the lowest priority, shows the file at hand and how far it is, and stops at "Cancel".

#include <QDialog>
#include <atomic>
#include <mutex>
#include <string>
#include <thread>

#include "core/logview/log_convert.h"

class QLabel;
class QProgressBar;
class QPushButton;
class QTimer;

namespace bramble {

class TLogFileConvertForm : public QDialog {
  Q_OBJECT

 public:
  TLogFileConvertForm(std::string log_path, QWidget* parent = nullptr);
  ~TLogFileConvertForm() override;

  // Shows the window until the conversion has ended or was cancelled; what it did.
  TLogConversion Run();
  QPushButton* CancelButton() const { return cancel_; }

 protected:
  void reject() override;

 private:
  void ShowProgress();

  const std::string log_path_;
  QLabel* file_ = nullptr;
  QProgressBar* progress_ = nullptr;
  QPushButton* cancel_ = nullptr;
  QTimer* poll_ = nullptr;
  std::thread worker_;
  std::atomic<bool> cancelled_{false};
  std::atomic<bool> done_{false};
  // What the worker reports, read by the window's timer.
  std::mutex mutex_;
  std::string current_file_;
  std::int64_t read_ = 0;
  std::int64_t size_ = 0;
  TLogConversion result_;
};

}  // namespace bramble
