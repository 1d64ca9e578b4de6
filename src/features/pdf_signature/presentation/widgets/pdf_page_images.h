#pragma once

#include <QByteArray>
#include <QHash>
#include <QImage>
#include <QList>
#include <QObject>
#include <QSizeF>

#include <memory>

class QBuffer;
class QPdfDocument;
class QPdfPageRenderer;

namespace tallora {

// One page as the renderer reports it: its size in points before rotation and
// the rotation in degrees clockwise.
struct PdfPageGeometry {
  double width = 0;
  double height = 0;
  int rotation = 0;
};

// The pages of one PDF, drawn off the UI thread on request and kept in a
// bounded cache, so memory does not grow with the pages visited. Only a
// couple of pages are with the renderer at a time, the page asked for last
// going first: scrolling past a hundred pages queues no hundred drawings
// before the page that is on screen when it stops.
//   images.open(bytes);            // pageCount() and geometry() at once
//   QImage page = images.image(0, size);  // null until `pageReady(0)`
class PdfPageImages : public QObject {
  Q_OBJECT

 public:
  enum class Status { empty, ready, failed };

  explicit PdfPageImages(int cacheLimit, QObject* parent = nullptr);
  ~PdfPageImages() override;

  // Opens a copy of `bytes`; the status says whether they are a PDF.
  void open(const QByteArray& bytes);
  Status status() const { return status_; }
  int pageCount() const;
  // QtPdf hands pages out upright (their rotation applied): rotation 0 here.
  PdfPageGeometry geometry(int index) const;

  // The page drawn at `pixelSize`, or the nearest size cached meanwhile; a
  // null image until the first drawing of it arrives.
  QImage image(int index, QSize pixelSize);
  int cachedImages() const { return int(cache_.size()); }

 signals:
  void pageReady(int index);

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
  Status status_ = Status::empty;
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
