#pragma once
// Draws one cell of the job grid: its icons side by side (the program's own SVG images), the
// start-queue place in small green digits over the waiting icon, then the text. The current row
// is drawn in the highlight colours only while the grid has the focus; otherwise every row keeps
// its own background and its action's text colour.

#include <QStyledItemDelegate>

namespace bramble {

class TJobGridDelegate : public QStyledItemDelegate {
  Q_OBJECT

 public:
  using QStyledItemDelegate::QStyledItemDelegate;

  void paint(QPainter* painter, const QStyleOptionViewItem& option,
             const QModelIndex& index) const override;
  QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;

  // The drawn size of one icon, and the room between two.
  static constexpr int kIconSize = 16;
  static constexpr int kIconGap = 2;
};

}  // namespace bramble
