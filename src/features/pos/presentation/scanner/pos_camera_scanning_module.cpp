// The camera scanning module: the system's cameras through Qt Multimedia and
// the code reader through ZXing, loaded the first time the point of sale asks
// for a camera or reads a picture.
#include "features/pos/presentation/scanner/pos_camera_frame_source.h"

#include <QImage>
#include <QStringList>
#include <QtGlobal>

#include <ZXing/ReadBarcode.h>

extern "C" Q_DECL_EXPORT bool tallora_camera_available() { return tallora::PosCameraFrameSource::available(); }

extern "C" Q_DECL_EXPORT tallora::PosFrameSource* tallora_open_camera() { return new tallora::PosCameraFrameSource(); }

extern "C" Q_DECL_EXPORT void tallora_read_codes(const QImage& image, QStringList& texts) {
  const QImage gray = image.convertToFormat(QImage::Format_Grayscale8);
  const ZXing::ImageView view(gray.constBits(), gray.width(), gray.height(), ZXing::ImageFormat::Lum,
                              int(gray.bytesPerLine()));
  ZXing::DecodeHints hints;
  hints.setFormats(ZXing::BarcodeFormat::EAN13 | ZXing::BarcodeFormat::EAN8 | ZXing::BarcodeFormat::UPCA |
                   ZXing::BarcodeFormat::Code128 | ZXing::BarcodeFormat::Code39 | ZXing::BarcodeFormat::QRCode);
  hints.setTryHarder(true);
  hints.setTryRotate(true);
  for (const ZXing::Result& result : ZXing::ReadBarcodes(view, hints)) {
    if (result.isValid()) texts.append(QString::fromStdString(result.text()));
  }
}
