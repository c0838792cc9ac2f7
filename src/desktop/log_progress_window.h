#pragma once
// The small modal window the Logs page shows while its worker reads, sorts, marks or carries out
// a batch: the caption, the action's picture where there is one, a line of text, a progress bar
// and the button that asks the worker to stop ("Cancel", or "X" while sorting).

#include <QDialog>

class QLabel;
class QProgressBar;
class QPushButton;

namespace bramble {

class LogProgressWindow final : public QDialog {
  Q_OBJECT

 public:
  // `icon_name`: ":/icons/..." or empty for none.
  LogProgressWindow(const QString& title, const QString& button, const QString& icon_name,
                    QWidget* parent = nullptr);

  QLabel* Label() const { return label_; }
  QProgressBar* Bar() const { return bar_; }
  QPushButton* StopButton() const { return stop_; }
  // The text line and the bar together.
  void Show(const QString& text, int value);

 private:
  QLabel* label_ = nullptr;
  QProgressBar* bar_ = nullptr;
  QPushButton* stop_ = nullptr;
};

}  // namespace bramble
