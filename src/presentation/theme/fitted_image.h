#pragma once

#include <QImageReader>
#include <QPixmap>
#include <QSize>
#include <QString>

namespace tallora {

// An image file decoded straight at the size it is drawn (`box` in
// device-independent pixels, kept to its aspect ratio), so the full-size
// picture is never held in memory. Null, with one logged line, when the file
// is missing.
QPixmap fittedImage(const QString& path, const QSize& box, qreal devicePixelRatio);

// Makes `reader` read its file as the file's suffix says. Left to guess, a
// reader loads every image plugin to ask each whether it reads the file.
void readAsSuffixSays(QImageReader& reader);

}  // namespace tallora
