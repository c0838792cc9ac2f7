#pragma once
// The grid's images by name ("status_waiting" is :/icons/status_waiting.svg), drawn once per size
// and kept. A name without an image gives an empty pixmap, never an error.

#include <QPixmap>
#include <QString>

namespace bramble {

QPixmap JobGridIcon(const QString& name, int size, qreal device_pixel_ratio);

}  // namespace bramble
