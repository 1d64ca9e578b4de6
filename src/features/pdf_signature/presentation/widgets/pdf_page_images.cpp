#include "features/pdf_signature/presentation/widgets/pdf_page_images.h"

#include "platform/modules/app_module.h"

namespace tallora {
namespace {

const AppModuleFunction<PdfPageImages*(int, QObject*)>& maker() {
  // Made on the first call and kept for the process, so `create` and `moduleError` ask the same
  // module entry.
  static const AppModuleFunction<PdfPageImages*(int, QObject*)> make(
      QStringLiteral("tallora_pdf"), "tallora_make_pdf_page_images", QStringLiteral("PDF"));
  return make;
}

}  // namespace

PdfPageImages::PdfPageImages(QObject* parent) : QObject(parent) {}

PdfPageImages* PdfPageImages::create(int cacheLimit, QObject* parent) {
  if (maker()) return maker().get()(cacheLimit, parent);
  return new PdfPageImages(parent);
}

QString PdfPageImages::moduleError() { return maker().error(); }

void PdfPageImages::open(const QByteArray&) { status_ = Status::failed; }

void PdfPageImages::openSameAs(const PdfPageImages&) { status_ = Status::failed; }

int PdfPageImages::pageCount() const { return 0; }

PdfPageGeometry PdfPageImages::geometry(int) const { return {}; }

// True although nothing was read: no `geometryChanged()` will come from here, so a caller must not
// wait for one.
bool PdfPageImages::geometryFinal() const { return true; }

QImage PdfPageImages::image(int, QSize) { return QImage(); }

int PdfPageImages::cachedImages() const { return 0; }

void PdfPageImages::setCacheLimit(int) {}

}  // namespace tallora
