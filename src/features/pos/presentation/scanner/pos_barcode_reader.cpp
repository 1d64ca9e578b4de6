#include "features/pos/presentation/scanner/pos_barcode_reader.h"

#include <QCoroFuture>
#include <QFuture>
#include <QPromise>
#include <QThreadPool>

#include <ZXing/ReadBarcode.h>

#include <memory>

namespace tallora {

QStringList PosBarcodeReader::read(const QImage& image) {
  if (image.isNull()) return {};
  const QImage gray = image.convertToFormat(QImage::Format_Grayscale8);
  const ZXing::ImageView view(gray.constBits(), gray.width(), gray.height(), ZXing::ImageFormat::Lum,
                              int(gray.bytesPerLine()));
  ZXing::DecodeHints hints;
  hints.setFormats(ZXing::BarcodeFormat::EAN13 | ZXing::BarcodeFormat::EAN8 | ZXing::BarcodeFormat::UPCA |
                   ZXing::BarcodeFormat::Code128 | ZXing::BarcodeFormat::Code39 | ZXing::BarcodeFormat::QRCode);
  hints.setTryHarder(true);
  hints.setTryRotate(true);
  QStringList texts;
  for (const ZXing::Result& result : ZXing::ReadBarcodes(view, hints)) {
    if (result.isValid()) texts.append(QString::fromStdString(result.text()));
  }
  return texts;
}

QCoro::Task<QStringList> PosBarcodeReader::readInBackground(QImage image) {
  auto promise = std::make_shared<QPromise<QStringList>>();
  QFuture<QStringList> future = promise->future();
  promise->start();
  QThreadPool::globalInstance()->start([promise, image] {
    promise->addResult(read(image));
    promise->finish();
  });
  co_await future;
  QStringList texts;
  if (future.resultCount() > 0) texts = future.result();
  co_return texts;
}

}  // namespace tallora
