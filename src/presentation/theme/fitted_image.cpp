#include "presentation/theme/fitted_image.h"

#include "core/logging/debug_console.h"

#include <QFileInfo>

namespace tallora {

QPixmap fittedImage(const QString& path, const QSize& box, qreal devicePixelRatio) {
  QImageReader reader(path);
  readAsSuffixSays(reader);
  if (!reader.canRead()) {
    debugLog(QStringLiteral("[ASSETS] Imagen no encontrada: ") + path);
    return QPixmap();
  }
  const QSize pixels = box * devicePixelRatio;
  if (pixels.isEmpty()) return QPixmap();
  reader.setScaledSize(reader.size().scaled(pixels, Qt::KeepAspectRatio));
  QPixmap result = QPixmap::fromImage(reader.read());
  result.setDevicePixelRatio(devicePixelRatio);
  return result;
}

void readAsSuffixSays(QImageReader& reader) {
  reader.setFormat(QFileInfo(reader.fileName()).suffix().toLatin1());
  reader.setAutoDetectImageFormat(false);
}

}  // namespace tallora
