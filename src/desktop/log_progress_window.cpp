/*
 * Builds the progress dialog from top to bottom: an optional 32-pixel picture, a plain-text line,
 * a bar from 0 to 100 and a centred stop button. The window itself does nothing when the button is
 * clicked. Callers connect to StopButton and update the window through Show or Label and Bar.
 */
#include "desktop/log_progress_window.h"

#include <QIcon>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>
#include <algorithm>

namespace bramble {

LogProgressWindow::LogProgressWindow(const QString& title, const QString& button,
                                     const QString& icon_name, QWidget* parent)
    : QDialog(parent) {
  setObjectName("LogProgressForm");
  setWindowTitle(title);
  setModal(true);
  auto* layout = new QVBoxLayout(this);
  // With an empty icon_name, neither a window icon nor a picture is set, and the layout starts
  // with the text line.
  if (!icon_name.isEmpty()) {
    const QIcon icon(icon_name);
    setWindowIcon(icon);
    auto* picture = new QLabel(this);
    picture->setObjectName("ProgressPicture");
    picture->setPixmap(icon.pixmap(32, 32));
    layout->addWidget(picture, 0, Qt::AlignHCenter);
  }
  label_ = new QLabel(this);
  label_->setMinimumWidth(360);
  // Plain text, so a path containing "<" or "&" is shown as written and is not read as markup.
  label_->setTextFormat(Qt::PlainText);
  bar_ = new QProgressBar(this);
  bar_->setRange(0, 100);
  stop_ = new QPushButton(button, this);
  stop_->setObjectName("CancelButton");
  layout->addWidget(label_);
  layout->addWidget(bar_);
  layout->addWidget(stop_, 0, Qt::AlignHCenter);
}

void LogProgressWindow::Show(const QString& text, int value) {
  // A long path is cut in the middle rather than widening the window.
  label_->setText(fontMetrics().elidedText(text, Qt::ElideMiddle,
                                           std::max(label_->width(), label_->minimumWidth())));
  bar_->setValue(value);
}

}  // namespace bramble
