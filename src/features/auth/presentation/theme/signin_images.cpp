#include "features/auth/presentation/theme/signin_images.h"

#include "core/logging/debug_console.h"

#include <QImageReader>
#include <QPixmapCache>

namespace tallora {

QPixmap SigninImages::pixmap(const QString& assetPath) {
  QPixmap image;
  const QString key = QStringLiteral(":/") + assetPath;
  if (QPixmapCache::find(key, &image)) return image;
  if (!image.load(key)) {
    debugLog(QStringLiteral("[ASSETS] Imagen no encontrada: ") + assetPath);
    return QPixmap();
  }
  QPixmapCache::insert(key, image);
  return image;
}

QPixmap SigninImages::scaled(const QString& assetPath, int size, qreal devicePixelRatio) {
  return fitted(assetPath, QSize(size, size), devicePixelRatio);
}

QPixmap SigninImages::fitted(const QString& assetPath, const QSize& box, qreal devicePixelRatio) {
  const QPixmap image = pixmap(assetPath);
  if (image.isNull() || box.isEmpty()) return image;
  QPixmap result = image.scaled(box * devicePixelRatio, Qt::KeepAspectRatio, Qt::SmoothTransformation);
  result.setDevicePixelRatio(devicePixelRatio);
  return result;
}

QPixmap SigninImages::cover(const QString& assetPath, const QSize& box, qreal devicePixelRatio) {
  QImageReader reader(QStringLiteral(":/") + assetPath);
  const QSize pixels = box * devicePixelRatio;
  if (!reader.canRead() || pixels.isEmpty()) return QPixmap();
  const QSize scaled = reader.size().scaled(pixels, Qt::KeepAspectRatioByExpanding);
  reader.setScaledSize(scaled);
  reader.setScaledClipRect(QRect(QPoint((scaled.width() - pixels.width()) / 2, (scaled.height() - pixels.height()) / 2),
                                 pixels));
  QPixmap result = QPixmap::fromImage(reader.read());
  result.setDevicePixelRatio(devicePixelRatio);
  return result;
}

}  // namespace tallora
