/*
 * Paints job-grid cells from the model's roles. Each cell gets its background, then the icons from
 * kIconNamesRole drawn left to right through JobGridIcon, an optional queue number over each icon,
 * and then the display text, elided to the remaining width. sizeHint uses the same padding, icon
 * size and gap as paint, so the width it asks for fits what paint draws.
 */
#include "desktop/job_grid_delegate.h"

#include <QApplication>
#include <QPainter>
#include <QStringList>
#include <QWidget>

#include "desktop/job_grid_icons.h"
#include "desktop/job_grid_model.h"

namespace bramble {
namespace {

constexpr int kPadding = 3;
constexpr int kQueueDigitsPixels = 9;
const QColor kQueueDigitsColor(0, 128, 0);

// Selection alone is not enough: the view must also have the focus, or the selected row keeps its
// model background and text colour.
bool Highlighted(const QStyleOptionViewItem& option) {
  return (option.state & QStyle::State_Selected) && option.widget && option.widget->hasFocus();
}

void DrawQueueNumber(QPainter* painter, const QRect& icon, int number) {
  QFont font = painter->font();
  font.setPixelSize(kQueueDigitsPixels);
  font.setBold(true);
  painter->setFont(font);
  // A light halo keeps the digits readable over the icon.
  const QString digits = QString::number(number);
  // The box reaches 3 px right and 2 px below the icon, so the digits sit at its lower right
  // corner, partly past it.
  const QRect box = icon.adjusted(0, 0, 3, 2);
  painter->setPen(Qt::white);
  // Four copies shifted by one pixel are drawn in white first, then the green digits on top of
  // them.
  for (const QPoint shift : {QPoint(-1, 0), QPoint(1, 0), QPoint(0, -1), QPoint(0, 1)}) {
    painter->drawText(box.translated(shift), Qt::AlignRight | Qt::AlignBottom, digits);
  }
  painter->setPen(kQueueDigitsColor);
  painter->drawText(box, Qt::AlignRight | Qt::AlignBottom, digits);
}

}  // namespace

void TJobGridDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                             const QModelIndex& index) const {
  QStyleOptionViewItem opt(option);
  initStyleOption(&opt, index);
  const bool highlighted = Highlighted(option);
  painter->save();
  // The clip keeps the halo and the text inside the cell. save and restore undo the clip, pen and
  // font for the next cell.
  painter->setClipRect(option.rect);

  const QColor background = highlighted
                                ? opt.palette.color(QPalette::Active, QPalette::Highlight)
                                : index.data(Qt::BackgroundRole).value<QColor>();
  painter->fillRect(option.rect, background);

  QRect area = option.rect.adjusted(kPadding, 0, -kPadding, 0);
  // The device ratio lets the icons render at full resolution on high-DPI screens. It is 1.0 when
  // there is no device.
  const qreal ratio = painter->device() ? painter->device()->devicePixelRatioF() : 1.0;
  const QStringList icons = index.data(TJobGridModel::kIconNamesRole).toStringList();
  const int queue_number = index.data(TJobGridModel::kQueueNumberRole).toInt();
  for (const QString& name : icons) {
    // Centred vertically: a 22 px cell and a 16 px icon give a top of 3 px.
    const QRect icon(area.left(), area.top() + (area.height() - kIconSize) / 2, kIconSize,
                     kIconSize);
    painter->drawPixmap(icon, JobGridIcon(name, kIconSize, ratio));
    // Drawn over every icon of the cell, but the model gives a number only in the status column,
    // which holds at most one icon.
    if (queue_number > 0) DrawQueueNumber(painter, icon, queue_number);
    // The next icon or the text starts after the gap: with a left of 3, the icon covers 3 to 18
    // and the next item starts at 21.
    area.setLeft(icon.right() + 1 + kIconGap);
  }

  const QString text = index.data(Qt::DisplayRole).toString();
  if (!text.isEmpty()) {
    painter->setFont(opt.font);
    painter->setPen(highlighted ? opt.palette.color(QPalette::Active, QPalette::HighlightedText)
                                : index.data(Qt::ForegroundRole).value<QColor>());
    // Elided to what the icons leave.
    const QString shown = opt.fontMetrics.elidedText(text, Qt::ElideRight, area.width());
    painter->drawText(area, Qt::AlignLeft | Qt::AlignVCenter, shown);
  }
  painter->restore();
}

QSize TJobGridDelegate::sizeHint(const QStyleOptionViewItem& option,
                                 const QModelIndex& index) const {
  QStyleOptionViewItem opt(option);
  initStyleOption(&opt, index);
  const auto icons = static_cast<int>(index.data(TJobGridModel::kIconNamesRole).toStringList().size());
  const QString text = index.data(Qt::DisplayRole).toString();
  // Example: two icons and a 50 px text give 6 + 2 × 18 + 50 = 92 px. The height is the larger of
  // the icon and the font height, plus 4.
  int width = 2 * kPadding + icons * (kIconSize + kIconGap);
  if (!text.isEmpty()) width += opt.fontMetrics.horizontalAdvance(text);
  const int height = std::max(kIconSize, opt.fontMetrics.height()) + 4;
  return {width, height};
}

}  // namespace bramble
