#pragma once
// The row of buttons at the foot of a window: some at its start, OK and Cancel at its end.

#include <QHBoxLayout>
#include <QWidget>
#include <initializer_list>

namespace bramble {

inline QHBoxLayout* DialogButtonRow(std::initializer_list<QWidget*> end,
                                    std::initializer_list<QWidget*> start = {}) {
  auto* row = new QHBoxLayout;
  for (QWidget* button : start) row->addWidget(button);
  row->addStretch(1);
  for (QWidget* button : end) row->addWidget(button);
  return row;
}

}  // namespace bramble
