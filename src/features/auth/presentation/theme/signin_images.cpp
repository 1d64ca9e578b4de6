#include "features/auth/presentation/theme/signin_images.h"

#include "core/logging/debug_console.h"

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

}  // namespace tallora
