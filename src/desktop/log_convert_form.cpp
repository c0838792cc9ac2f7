/*
 * A modal dialog that runs ConvertOldLogs on a worker thread and follows it with a timer. The
 * worker stores the current file, bytes read and total size under mutex_ and then the final
 * result. After that it sets done_. The timer calls ShowProgress every 100 ms, which copies those
 * values into the label and the bar and ends the dialog once done_ is set. Cancel only raises
 * cancelled_, which the conversion polls through control.cancel, so the dialog closes after the
 * worker has returned. Run starts the worker, runs exec and then joins.
 */
#include "desktop/log_convert_form.h"

#include <QGridLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>

#include "desktop/ui_text.h"
#include "platform/process/thread_priority.h"

namespace bramble {
namespace {

constexpr int kPollMilliseconds = 100;

}  // namespace

TLogFileConvertForm::TLogFileConvertForm(std::string log_path, QWidget* parent)
    : QDialog(parent), log_path_(std::move(log_path)) {
  setObjectName("LogFileConvertForm");
  setWindowTitle(UiText("Log files converting"));
  auto* layout = new QGridLayout(this);
  layout->addWidget(new QLabel(UiText("Log File")), 0, 0);
  file_ = new QLabel;
  file_->setMinimumWidth(360);
  layout->addWidget(file_, 0, 1);
  layout->addWidget(new QLabel(UiText("Processing")), 1, 0);
  progress_ = new QProgressBar;
  progress_->setRange(0, 100);
  layout->addWidget(progress_, 1, 1);
  cancel_ = new QPushButton(UiText("Cancel"));
  layout->addWidget(cancel_, 2, 1, Qt::AlignRight);
  connect(cancel_, &QPushButton::clicked, this, &TLogFileConvertForm::reject);
  poll_ = new QTimer(this);
  poll_->setInterval(kPollMilliseconds);
  connect(poll_, &QTimer::timeout, this, [this] { ShowProgress(); });
}

// Raising cancelled_ before the join makes a worker that is still converting stop soon. It also
// ensures the worker has ended before the members its callbacks use are destroyed.
TLogFileConvertForm::~TLogFileConvertForm() {
  cancelled_ = true;
  if (worker_.joinable()) worker_.join();
}

TLogConversion TLogFileConvertForm::Run() {
  worker_ = std::thread([this] {
    // The conversion runs with idle scheduling and nice 19, so it gives way to the program's other
    // threads.
    ApplyThreadScheduling(CurrentThreadId(), ThreadScheduling{.idle = true, .nice = 19});
    TLogConversionControl control;
    control.cancel = [this] { return cancelled_.load(); };
    control.progress = [this](const std::string& file, std::int64_t read, std::int64_t size) {
      std::lock_guard lock(mutex_);
      current_file_ = file;
      read_ = read;
      size_ = size;
    };
    TLogConversion result = ConvertOldLogs(log_path_, control);
    {
      std::lock_guard lock(mutex_);
      result_ = std::move(result);
    }
    // done_ is raised only after result_ is stored under the lock, so once ShowProgress sees it,
    // Run returns the final result.
    done_ = true;
  });
  poll_->start();
  exec();
  poll_->stop();
  // exec returns only through done() in ShowProgress, which is called after done_, so this join
  // waits for the worker's last statements at most.
  worker_.join();
  std::lock_guard lock(mutex_);
  return result_;
}

// Cancel (the button, Escape, the close box) stops the worker; the window ends once it has.
void TLogFileConvertForm::reject() {
  // The dialog stays open. ShowProgress ends it as Rejected once the worker has seen the flag.
  // Disabling the button shows that the request was taken.
  cancelled_ = true;
  cancel_->setEnabled(false);
}

void TLogFileConvertForm::ShowProgress() {
  {
    std::lock_guard lock(mutex_);
    file_->setText(QString::fromStdString(current_file_));
    // The percentage is computed in 64-bit arithmetic: 3,000 of 12,000 bytes gives 25. A size of 0
    // shows 0 instead of dividing by zero.
    progress_->setValue(size_ > 0 ? static_cast<int>(read_ * 100 / size_) : 0);
  }
  // A worker that finishes after a cancel still ends the dialog as Rejected.
  if (done_) done(cancelled_ ? QDialog::Rejected : QDialog::Accepted);
}

}  // namespace bramble
