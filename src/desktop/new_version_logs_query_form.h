#pragma once
// The question about job logs of the older format: convert them to the current format, or leave
// them as they are.

#include <QDialog>

#include "core/editor/log_conversion_answer.h"

class QRadioButton;

namespace bramble {

class TNewVersionLogsQueryForm : public QDialog {
  Q_OBJECT

 public:
  explicit TNewVersionLogsQueryForm(QWidget* parent = nullptr);

  // What the user chose: the marked choice after OK, kCancel otherwise.
  TLogConversionAnswer Answer() const;
  QRadioButton* ConvertChoice() const { return convert_; }
  QRadioButton* DontChangeChoice() const { return dont_change_; }

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  void ShowChoiceInBold();

  QRadioButton* convert_ = nullptr;
  QRadioButton* dont_change_ = nullptr;
};

}  // namespace bramble
