#pragma once
// "Properties: Event": one error of the error log in detail, with steps to the previous and the
// next error and a copy of the entry.

#include <QDialog>
#include <vector>

#include "core/errors/error_log.h"

class QLabel;
class QPlainTextEdit;
class QPushButton;

namespace bramble {

class TEventPropertiesForm : public QDialog {
  Q_OBJECT

 public:
  TEventPropertiesForm(std::vector<TErrorLogFields> rows, int current, QWidget* parent = nullptr);

  int Current() const { return current_; }
  void ShowRow(int row);
  void Previous() { ShowRow(current_ - 1); }
  void Next() { ShowRow(current_ + 1); }
  void CopyEntry() const;

  // The value label of a field ("Date", "Time", "Type", "Source", "Category", "Code", "User",
  // "Computer").
  QLabel* Value(const char* field) const;
  QPlainTextEdit* Description() const { return description_; }

 signals:
  // The window stepped to another row of the list it was given.
  void RowShown(int row);

 private:
  std::vector<TErrorLogFields> rows_;
  int current_ = 0;
  QPlainTextEdit* description_ = nullptr;
  QPushButton* previous_ = nullptr;
  QPushButton* next_ = nullptr;
};

}  // namespace bramble
