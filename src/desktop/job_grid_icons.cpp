/*
 * Renders the named SVG resource into a transparent pixmap of size times the device pixel ratio.
 * The result is cached under a key of name, size and ratio, so each combination is rendered once.
 * A failed load is cached as an empty pixmap too, so the same missing image is not loaded again.
 */
#include "desktop/job_grid_icons.h"

#include <QHash>
#include <QImage>
#include <QPainter>
#include <QSvgRenderer>

namespace bramble {

QPixmap JobGridIcon(const QString& name, int size, qreal device_pixel_ratio) {
  // GUI thread only, as all drawing.
  static QHash<QString, QPixmap> cache;
  const QString key = name + QLatin1Char('@') + QString::number(size) + QLatin1Char('x') +
                      QString::number(device_pixel_ratio);
  const auto found = cache.constFind(key);
  if (found != cache.constEnd()) return *found;

  QSvgRenderer renderer(QStringLiteral(":/icons/%1.svg").arg(name));
  QPixmap pixmap;
  if (renderer.isValid()) {
    // 16 at ratio 1.5 gives 24 pixels, and setDevicePixelRatio makes the pixmap draw as 16 logical
    // pixels.
    const int pixels = qRound(size * device_pixel_ratio);
    QImage image(pixels, pixels, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    renderer.render(&painter);
    painter.end();
    pixmap = QPixmap::fromImage(image);
    pixmap.setDevicePixelRatio(device_pixel_ratio);
  }
  cache.insert(key, pixmap);
  return pixmap;
}

}  // namespace bramble
