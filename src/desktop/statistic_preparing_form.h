#pragma once
// TStatisticPreparingForm: the small modal window shown while the disk-space figures and charts
// of a job are gathered. Escape or its close button asks for a stop; the window stays until the
// work has ended, which its owner tells it by Finish.

#include <QDialog>

class QLabel;

namespace bramble {

class TStatisticPreparingForm final : public QDialog {
  Q_OBJECT

 public:
  explicit TStatisticPreparingForm(QWidget* parent = nullptr);

  // The work has ended: the window closes for good.
  void Finish();
  bool StopRequested() const { return FStopRequested; }
  void ApplyTexts();

 signals:
  void Stop();

 protected:
  void reject() override;

 private:
  QLabel* FLabel = nullptr;
  bool FStopRequested = false;
  bool FFinished = false;
};

}  // namespace bramble
