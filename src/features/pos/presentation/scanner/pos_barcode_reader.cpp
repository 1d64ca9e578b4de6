/*
 * Hands a picture to the code reader in the camera module, either on the calling thread or on a
 * pool thread that a coroutine awaits.
 */
#include "features/pos/presentation/scanner/pos_barcode_reader.h"

#include "features/pos/presentation/scanner/pos_scanner_camera.h"
#include "platform/modules/app_module.h"

#include <QCoroFuture>
#include <QFuture>
#include <QPromise>
#include <QThreadPool>

#include <memory>

namespace tallora {

QStringList PosBarcodeReader::read(const QImage& image) {
  static const AppModuleFunction<void(const QImage&, QStringList&)> readCodes(
      kCameraScanningModule, "tallora_read_codes", kCameraScanningWhat);
  QStringList texts;
  // A null image or an unavailable reader gives an empty list, the same answer as a picture
  // without codes.
  if (!image.isNull() && readCodes) readCodes.get()(image, texts);
  return texts;
}

QCoro::Task<QStringList> PosBarcodeReader::readInBackground(QImage image) {
  auto promise = std::make_shared<QPromise<QStringList>>();
  QFuture<QStringList> future = promise->future();
  promise->start();
  // The job shares ownership of the promise, so it can finish even if the waiting coroutine is
  // gone.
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
