#pragma once

#include <QImage>
#include <QImageReader>
#include <QObject>
#include <QPixmap>
#include <QSize>
#include <QString>

class QLabel;

namespace tallora {

// How a picture takes its box: whole inside it, or filling it, centred and cropped where it overflows.
enum class ImageFit { contain, cover };

// An image file decoded straight at the size it is drawn (`pixels`, device
// pixels, kept to its aspect ratio), so the full-size picture is never held in
// memory. Safe on any thread. Null, with one logged line, when the file is
// missing; null for an empty box.
QImage decodeFittedImage(const QString& path, const QSize& pixels, ImageFit fit = ImageFit::contain);

// The same on the calling thread, at `box` device-independent pixels.
QPixmap fittedImage(const QString& path, const QSize& box, qreal devicePixelRatio);

// Decodes a widget's picture on a thread of its own, so no frame waits for a
// file to be read, inflated and scaled (a large artwork costs tens of
// milliseconds). Each `load` replaces the one before: an older result that
// comes back late is dropped. `ready` says the latest picture is in `pixmap`.
//   loader_ = new FittedImageLoader(this);
//   connect(loader_, &FittedImageLoader::ready, this, qOverload<>(&QWidget::update));
//   loader_->load(path, size(), devicePixelRatioF());   // in paintEvent; repeated calls cost nothing
class FittedImageLoader : public QObject {
  Q_OBJECT

 public:
  explicit FittedImageLoader(QObject* parent = nullptr);

  // Starts decoding `path` for `box` logical pixels at `devicePixelRatio`,
  // unless that very picture is already here or on its way.
  void load(const QString& path, const QSize& box, qreal devicePixelRatio, ImageFit fit = ImageFit::contain);
  // The picture of the latest request once decoded, else the one before it
  // (possibly of another size or file); null before any.
  const QPixmap& pixmap() const { return pixmap_; }
  // The latest request's picture is in `pixmap` (or its file could not be read).
  bool isCurrent() const { return !pending_; }

 signals:
  void ready();

 private:
  void deliver(quint64 request, QImage image, qreal devicePixelRatio);

  QString path_;
  QSize pixels_;
  ImageFit fit_ = ImageFit::contain;
  quint64 request_ = 0;
  bool pending_ = false;
  QPixmap pixmap_;
};

// Shows `path` fitted into a `size` × `size` square on `label`, decoded off
// the UI thread; the label is empty until then. Calling it again with the
// same picture and size costs nothing.
void setFittedPixmap(QLabel* label, const QString& path, int size);

// Makes `reader` read its file as the file's suffix says. Left to guess, a
// reader loads every image plugin to ask each whether it reads the file.
void readAsSuffixSays(QImageReader& reader);

}  // namespace tallora
