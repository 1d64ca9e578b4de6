/*
 * Decodes image files at the size they are drawn, either at once on the calling thread or through
 * a loader that hands the work to a single pool thread. The loader numbers its requests; a
 * finished image is posted back to the application's thread, where it replaces the pixmap only if
 * its number is still the latest.
 */
#include "presentation/theme/fitted_image.h"

#include "core/logging/debug_console.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QLabel>
#include <QMetaObject>
#include <QPointer>
#include <QThreadPool>

namespace tallora {
namespace {

// One thread decodes the pictures, one after another: they are few and small
// once fitted, and every extra thread would keep a heap arena of its own.
QThreadPool& picturePool() {
  static QThreadPool* pool = [] {
    auto* made = new QThreadPool(QCoreApplication::instance());
    made->setMaxThreadCount(1);
    return made;
  }();
  return *pool;
}

}  // namespace

QImage decodeFittedImage(const QString& path, const QSize& pixels, ImageFit fit) {
  QImageReader reader(path);
  readAsSuffixSays(reader);
  // The format must be set before this check, which also fails for a file whose content doesn't
  // match its suffix.
  if (!reader.canRead()) {
    debugLog(QStringLiteral("[ASSETS] Imagen no encontrada: ") + path);
    return QImage();
  }
  if (pixels.isEmpty()) return QImage();
  if (fit == ImageFit::contain) {
    reader.setScaledSize(reader.size().scaled(pixels, Qt::KeepAspectRatio));
  } else {
    const QSize scaled = reader.size().scaled(pixels, Qt::KeepAspectRatioByExpanding);
    reader.setScaledSize(scaled);
    // The scaled picture covers the box and the clip cuts its centre: 400×200 for a 100×100 box
    // scales to 200×100, clipped from x = 50.
    reader.setScaledClipRect(QRect(
        QPoint((scaled.width() - pixels.width()) / 2, (scaled.height() - pixels.height()) / 2), pixels));
  }
  return reader.read();
}

QPixmap fittedImage(const QString& path, const QSize& box, qreal devicePixelRatio) {
  QPixmap result = QPixmap::fromImage(decodeFittedImage(path, box * devicePixelRatio));
  result.setDevicePixelRatio(devicePixelRatio);
  return result;
}

FittedImageLoader::FittedImageLoader(QObject* parent) : QObject(parent) {}

void FittedImageLoader::load(const QString& path, const QSize& box, qreal devicePixelRatio, ImageFit fit) {
  const QSize pixels = box * devicePixelRatio;
  // A finished request counts too, even a failed one: the same file is not tried again until path,
  // size or fit differs. The counter test keeps the initial member values from passing for an
  // earlier request.
  if (path == path_ && pixels == pixels_ && fit == fit_ && request_ > 0) return;
  path_ = path;
  pixels_ = pixels;
  fit_ = fit;
  const quint64 request = ++request_;
  pending_ = true;
  // The pointer is only read back on this thread, once the decode is posted here.
  const QPointer<FittedImageLoader> self(this);
  picturePool().start([self, request, path, pixels, fit, devicePixelRatio] {
    QImage image = decodeFittedImage(path, pixels, fit);
    QCoreApplication* application = QCoreApplication::instance();
    if (!application) return;  // the program is ending
    // Posted to the application, not the loader, which may be deleted during the decode; the
    // guarded pointer is tested on arrival.
    QMetaObject::invokeMethod(
        application,
        [self, request, devicePixelRatio, image = std::move(image)]() mutable {
          if (self) self->deliver(request, std::move(image), devicePixelRatio);
        },
        Qt::QueuedConnection);
  });
}

void FittedImageLoader::deliver(quint64 request, QImage image, qreal devicePixelRatio) {
  // If request 2 starts while 1 is decoding, 1 is dropped here and the loader stays pending until
  // 2 arrives.
  if (request != request_) return;
  pending_ = false;
  if (!image.isNull()) {
    pixmap_ = QPixmap::fromImage(std::move(image));
    pixmap_.setDevicePixelRatio(devicePixelRatio);
  } else {
    // A failed decode clears the previous picture, and listeners are still told.
    pixmap_ = QPixmap();
  }
  emit ready();
}

void setFittedPixmap(QLabel* label, const QString& path, int size) {
  // The loader lives as the label's child, so later calls find it and the signal is connected only
  // once.
  auto* loader = label->findChild<FittedImageLoader*>(QString(), Qt::FindDirectChildrenOnly);
  if (!loader) {
    loader = new FittedImageLoader(label);
    QObject::connect(loader, &FittedImageLoader::ready, label, [label, loader] { label->setPixmap(loader->pixmap()); });
  }
  loader->load(path, QSize(size, size), label->devicePixelRatioF());
}

void readAsSuffixSays(QImageReader& reader) {
  reader.setFormat(QFileInfo(reader.fileName()).suffix().toLatin1());
  reader.setAutoDetectImageFormat(false);
}

}  // namespace tallora
