#pragma once

#include <QCoroTask>
#include <QImage>
#include <QStringList>

namespace tallora {

// Reads the product codes in a picture: EAN-13, EAN-8, UPC-A, Code 128,
// Code 39 and QR, in the order the reader finds them, as text.
class PosBarcodeReader {
 public:
  static QStringList read(const QImage& image);
  // The same on a worker thread, so the window keeps drawing meanwhile.
  static QCoro::Task<QStringList> readInBackground(QImage image);
};

}  // namespace tallora
