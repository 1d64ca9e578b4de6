#pragma once

#include "features/pdf_signature/presentation/widgets/pdf_page_images.h"

#include <QHash>
#include <QSizeF>

#include <memory>

class QBuffer;
class QPdfDocument;
class QPdfPageRenderer;

namespace tallora {

class QtPdfPageImages final : public PdfPageImages {

 public:
  QtPdfPageImages(int cacheLimit, QObject* parent);
  ~QtPdfPageImages() override;

  // Opens a copy of `bytes`; the status says whether they are a PDF.
  void open(const QByteArray& bytes) override;
  int pageCount() const override;
  // QtPdf hands pages out upright (their rotation applied): rotation 0 here.
  PdfPageGeometry geometry(int index) const override;

  // The page drawn at `pixelSize`, or the nearest size cached meanwhile; a
  // null image until the first drawing of it arrives.
  QImage image(int index, QSize pixelSize) override;
  int cachedImages() const override { return int(cache_.size()); }
  void setCacheLimit(int pages) override;

 private:
  struct Entry {
    QImage image;
    QSize requested;
    quint64 lastUse = 0;
  };

  struct Wanted {
    QSize size;
    quint64 askedAt = 0;
  };

  void onRendered(int index, QSize size, const QImage& image);
  void sendWanted();
  void evict();
  void closeRenderer();

  int cacheLimit_;
  QByteArray bytes_;
  std::unique_ptr<QBuffer> buffer_;
  std::unique_ptr<QPdfDocument> document_;
  std::unique_ptr<QPdfPageRenderer> renderer_;
  QList<QSizeF> sizes_;
  QHash<int, Entry> cache_;
  // With the renderer now, one size a page.
  QHash<int, QSize> pending_;
  // Asked for and not yet sent; the oldest beyond the cache's size are forgotten (scrolled past).
  QHash<int, Wanted> wanted_;
  quint64 clock_ = 0;
};

}  // namespace tallora
