#include "features/auth/presentation/theme/signin_images.h"

#include "platform/modules/app_module.h"
#include "presentation/theme/fitted_image.h"

namespace tallora {

QPixmap SigninImages::scaled(const QString& assetPath, int size, qreal devicePixelRatio) {
  return fitted(assetPath, QSize(size, size), devicePixelRatio);
}

QPixmap SigninImages::fitted(const QString& assetPath, const QSize& box, qreal devicePixelRatio) {
  return fittedImage(appDataFile(assetPath), box, devicePixelRatio);
}

QPixmap SigninImages::cover(const QString& assetPath, const QSize& box, qreal devicePixelRatio) {
  QImageReader reader(appDataFile(assetPath));
  readAsSuffixSays(reader);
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
