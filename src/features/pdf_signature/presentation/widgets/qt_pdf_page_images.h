#pragma once

#include "features/pdf_signature/presentation/widgets/pdf_page_images.h"

#include <QHash>

#include <memory>
#include <optional>

namespace tallora {

class PdfRenderQueue;

class QtPdfPageImages final : public PdfPageImages {

 public:
  QtPdfPageImages(int cacheLimit, QObject* parent);
  ~QtPdfPageImages() override;

  void open(const QByteArray& bytes) override;
  void openSameAs(const PdfPageImages& pages) override;
  int pageCount() const override;
  PdfPageGeometry geometry(int index) const override;
  bool geometryFinal() const override;
  QImage image(int index, QSize pixelSize) override;
  int cachedImages() const override { return int(cache_.size()); }
  void setCacheLimit(int pages) override;

  // The document and what is known of it, shared by the caches that show it
  // and by the renderer's thread while it draws.
  struct Document;
  // Work for the renderer's thread and what comes back of it on the UI thread.
  struct Job;

 private:
  friend class PdfRenderQueue;

  struct Entry {
    QImage image;
    QSize requested;
    quint64 lastUse = 0;
  };

  struct Wanted {
    QSize size;
    quint64 askedAt = 0;
  };

  struct Drawing {
    int index = 0;
    QSize size;
  };

  void close();
  // The renderer's next work from this cache, when it has some; `idle` when no page of any cache waits.
  bool nextJob(Job& job, bool idle);
  void onRendered(const std::shared_ptr<Document>& document, int index, QSize size, QImage image);
  void evict();

  int cacheLimit_;
  std::shared_ptr<Document> document_;
  // Thumbnails: drawn only while no other cache waits.
  bool background_ = false;
  QHash<int, Entry> cache_;
  // With the renderer now.
  std::optional<Drawing> drawing_;
  // Asked for and not yet drawn; the oldest beyond the cache's size are forgotten (scrolled past).
  QHash<int, Wanted> wanted_;
  quint64 clock_ = 0;
};

}  // namespace tallora
