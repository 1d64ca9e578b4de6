#pragma once

#include <QByteArray>
#include <QImage>
#include <QList>
#include <QObject>
#include <QSize>
#include <QString>

namespace tallora {

// One page as the renderer reports it: its size in points before rotation and
// the rotation in degrees clockwise.
struct PdfPageGeometry {
  double width = 0;
  double height = 0;
  int rotation = 0;
};

// The pages of one PDF, drawn off the UI thread on request and kept in a
// bounded cache, so memory does not grow with the pages visited. One page is
// with the renderer at a time, the page asked for last going next: scrolling
// past a hundred pages queues no hundred drawings before the page that is on
// screen when it stops.
//   images.open(bytes);            // pageCount() and the first page's geometry at once
//   QImage page = images.image(0, size);  // null until `pageReady(0)`
// Reading every page's size costs the PDF library about as much as drawing a
// page, so it is done on the renderer's thread once the first picture is
// drawn; until `geometryChanged()` every page is taken to be as large as the
// first (`geometryFinal()` says whether they are known).
class PdfPageImages : public QObject {
  Q_OBJECT

 public:
  enum class Status { empty, ready, failed };

  // Images from the PDF module, loaded by the first one made; without it,
  // every document fails to open and `moduleError()` says why.
  static PdfPageImages* create(int cacheLimit, QObject* parent = nullptr);
  // Why the PDF module could not be loaded, in Spanish; empty when it was.
  static QString moduleError();

  // Opens a copy of `bytes`; the status says whether they are a PDF.
  virtual void open(const QByteArray& bytes);
  // Opens the document `pages` holds open, without reading it again: a second
  // cache of other sizes (thumbnails), drawn only while `pages` waits for none.
  virtual void openSameAs(const PdfPageImages& pages);
  Status status() const { return status_; }
  virtual int pageCount() const;
  // QtPdf hands pages out upright (their rotation applied): rotation 0 here.
  virtual PdfPageGeometry geometry(int index) const;
  virtual bool geometryFinal() const;
  // The page drawn at `pixelSize`, or the nearest size cached meanwhile; a
  // null image until the first drawing of it arrives. Pictures are opaque:
  // the page on white paper.
  virtual QImage image(int index, QSize pixelSize);
  virtual int cachedImages() const;
  // Keeps at most `pages` pictures (at least one), the least recently used going first.
  virtual void setCacheLimit(int pages);

 signals:
  void pageReady(int index);
  // Every page's size is known now (see geometryFinal()).
  void geometryChanged();

 protected:
  explicit PdfPageImages(QObject* parent);

  Status status_ = Status::empty;
};

}  // namespace tallora
