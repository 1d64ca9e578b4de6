#include "features/pdf_signature/presentation/widgets/qt_pdf_page_images.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QPdfDocument>
#include <QPointer>
#include <QSizeF>
#include <QThreadPool>
#include <QTimer>

#include <algorithm>
#include <functional>

namespace tallora {

struct QtPdfPageImages::Document {
  explicit Document(const QByteArray& data) : bytes(data), buffer(&bytes) {}

  // Read by the library on the renderer's thread; the UI thread leaves them alone once loaded.
  QByteArray bytes;
  QBuffer buffer;
  QPdfDocument pdf;

  // The UI thread's: the sizes read so far; until `sizesFinal` the first page's stands for every page.
  int pageCount = 0;
  QList<QSizeF> sizes;
  bool sizesFinal = false;
  // Pages drawn for a cache of pages (thumbnails not counted).
  int pictures = 0;
};

namespace {

// Pages whose size one job reads: a few milliseconds, so a page asked for (or
// another document opened) meanwhile waits no longer than that.
constexpr int kSizesPerJob = 25;

struct Result {
  QImage picture;
  QList<QSizeF> sizes;
};

// QtPdf draws a page on transparency, as straight ARGB32 that every paint
// would convert again. It goes on white paper once, here on the renderer's
// thread and in one pass over the picture, and is then copied to the screen
// as it is.
void putOnPaper(QImage& page) {
  if (page.isNull() || page.format() != QImage::Format_ARGB32) return;
  for (int y = 0; y < page.height(); ++y) {
    auto* pixel = reinterpret_cast<QRgb*>(page.scanLine(y));
    for (QRgb* end = pixel + page.width(); pixel != end; ++pixel) {
      const int alpha = qAlpha(*pixel);
      if (alpha == 255) continue;
      const auto onWhite = [alpha](int channel) { return (channel * alpha + 255 * (255 - alpha) + 127) / 255; };
      *pixel = alpha == 0 ? 0xffffffffu : qRgb(onWhite(qRed(*pixel)), onWhite(qGreen(*pixel)), onWhite(qBlue(*pixel)));
    }
  }
  page.reinterpretAsFormat(QImage::Format_RGB32);
}

}  // namespace

struct QtPdfPageImages::Job {
  std::shared_ptr<Document> document;
  // On the renderer's thread.
  std::function<Result(QPdfDocument&)> work;
  // Back on the UI thread.
  std::function<void(Result)> done;
};

// One thread draws for every document: the PDF library draws one page at a
// time in the whole process, so a second thread would only wait on its lock
// (and keep a heap arena of its own). The caches take turns on the UI thread,
// those of pages before the thumbnails', and the thread is given its next
// work only once it is free: a page scrolled past meanwhile is never drawn.
class PdfRenderQueue {
 public:
  static PdfRenderQueue& instance() {
    static PdfRenderQueue queue;
    return queue;
  }

  void add(QtPdfPageImages* cache) { caches_.append(cache); }
  void remove(QtPdfPageImages* cache) { caches_.removeAll(cache); }

  void wake() {
    if (busy_ || startNext(false)) return;
    // Thumbnails (and the sizes before any page is asked for) a turn later: the pages asked for in
    // the same paint go first.
    if (backgroundLater_) return;
    backgroundLater_ = true;
    QTimer::singleShot(0, QCoreApplication::instance(), [] {
      PdfRenderQueue& queue = instance();
      queue.backgroundLater_ = false;
      if (!queue.busy_) queue.startNext(true);
    });
  }

  void geometryKnown(const QtPdfPageImages::Document* document) {
    // A copy: a receiver may open another document or go.
    const QList<QPointer<QtPdfPageImages>> caches(caches_.begin(), caches_.end());
    for (const QPointer<QtPdfPageImages>& cache : caches) {
      if (cache && cache->document_.get() == document) emit cache->geometryChanged();
    }
  }

 private:
  QThreadPool& pool() {
    if (!pool_) {
      pool_ = new QThreadPool(QCoreApplication::instance());
      pool_->setMaxThreadCount(1);
    }
    return *pool_;
  }

  // The pages' caches first; when `idle`, then the thumbnails'.
  bool startNext(bool idle) {
    for (const bool background : {false, true}) {
      if (background && !idle) break;
      for (QtPdfPageImages* cache : caches_) {
        QtPdfPageImages::Job job;
        if (cache->background_ == background && cache->nextJob(job, idle)) {
          start(std::move(job));
          return true;
        }
      }
    }
    return false;
  }

  void start(QtPdfPageImages::Job job) {
    busy_ = true;
    pool().start([job = std::move(job)]() mutable {
      Result result = job.work(job.document->pdf);
      // `done` holds the document too: it goes on the UI thread, where it was made, once the caches let it go.
      job.work = nullptr;
      job.document.reset();
      QCoreApplication* application = QCoreApplication::instance();
      if (!application) return;  // the program is ending
      QMetaObject::invokeMethod(
          application,
          [done = std::move(job.done), result = std::move(result)]() mutable {
            done(std::move(result));
            PdfRenderQueue& queue = instance();
            queue.busy_ = false;
            queue.wake();
          },
          Qt::QueuedConnection);
    });
  }

  QList<QtPdfPageImages*> caches_;
  bool busy_ = false;
  bool backgroundLater_ = false;
  QPointer<QThreadPool> pool_;
};

QtPdfPageImages::QtPdfPageImages(int cacheLimit, QObject* parent) : PdfPageImages(parent), cacheLimit_(cacheLimit) {
  PdfRenderQueue::instance().add(this);
}

QtPdfPageImages::~QtPdfPageImages() { PdfRenderQueue::instance().remove(this); }

void QtPdfPageImages::close() {
  document_.reset();
  background_ = false;
  cache_.clear();
  drawing_.reset();
  wanted_.clear();
  status_ = Status::empty;
}

void QtPdfPageImages::open(const QByteArray& bytes) {
  close();
  auto document = std::make_shared<Document>(bytes);
  document->buffer.open(QIODevice::ReadOnly);
  // A buffer is read at once: the status is final when load returns.
  document->pdf.load(&document->buffer);
  if (document->pdf.status() != QPdfDocument::Status::Ready) {
    status_ = Status::failed;
    return;
  }
  document->pageCount = document->pdf.pageCount();
  // Loading checked the first page: its size costs nothing more.
  if (document->pageCount > 0) document->sizes << document->pdf.pagePointSize(0);
  document->sizesFinal = document->pageCount <= 1;
  document_ = std::move(document);
  status_ = Status::ready;
}

void QtPdfPageImages::openSameAs(const PdfPageImages& pages) {
  close();
  const auto* other = dynamic_cast<const QtPdfPageImages*>(&pages);
  if (!other || !other->document_) {
    status_ = Status::failed;
    return;
  }
  document_ = other->document_;
  background_ = true;
  status_ = Status::ready;
}

int QtPdfPageImages::pageCount() const { return document_ ? document_->pageCount : 0; }

PdfPageGeometry QtPdfPageImages::geometry(int index) const {
  if (index < 0 || index >= pageCount()) return {};
  const QSizeF size = document_->sizes.value(document_->sizesFinal ? index : 0);
  return {size.width(), size.height(), 0};
}

bool QtPdfPageImages::geometryFinal() const { return !document_ || document_->sizesFinal; }

QImage QtPdfPageImages::image(int index, QSize pixelSize) {
  if (index < 0 || index >= pageCount() || pixelSize.isEmpty()) return {};
  auto cached = cache_.find(index);
  if (cached != cache_.end()) {
    cached->lastUse = ++clock_;
    if (cached->requested == pixelSize) return cached->image;
  }
  const QImage nearest = cached != cache_.end() ? cached->image : QImage();
  if (!drawing_ || drawing_->index != index || drawing_->size != pixelSize) {
    wanted_.insert(index, Wanted{pixelSize, ++clock_});
    while (wanted_.size() > cacheLimit_) {
      auto oldest = wanted_.begin();
      for (auto it = wanted_.begin(); it != wanted_.end(); ++it) {
        if (it->askedAt < oldest->askedAt) oldest = it;
      }
      wanted_.erase(oldest);
    }
    PdfRenderQueue::instance().wake();
  }
  return nearest;
}

bool QtPdfPageImages::nextJob(Job& job, bool idle) {
  if (!document_ || drawing_) return false;
  const std::shared_ptr<Document>& document = document_;
  const QPointer<QtPdfPageImages> self(this);
  // Every page's size once the first page's picture is here, or while nothing else waits.
  if (!background_ && !document->sizesFinal && (document->pictures > 0 || idle)) {
    job.document = document;
    job.work = [from = int(document->sizes.size()),
                to = std::min(int(document->sizes.size()) + kSizesPerJob, document->pageCount)](QPdfDocument& pdf) {
      Result result;
      for (int i = from; i < to; ++i) result.sizes << pdf.pagePointSize(i);
      return result;
    };
    job.done = [document](Result result) {
      document->sizes << result.sizes;
      if (document->sizes.size() < document->pageCount) return;
      document->sizesFinal = true;
      PdfRenderQueue::instance().geometryKnown(document.get());
    };
    return true;
  }
  // The page asked for last is the one on screen now.
  auto next = wanted_.end();
  for (auto it = wanted_.begin(); it != wanted_.end(); ++it) {
    if (next == wanted_.end() || it->askedAt > next->askedAt) next = it;
  }
  if (next == wanted_.end()) return false;
  const int index = next.key();
  const QSize size = next->size;
  wanted_.erase(next);
  drawing_ = Drawing{index, size};
  job.document = document;
  job.work = [index, size](QPdfDocument& pdf) {
    Result result;
    result.picture = pdf.render(index, size);
    putOnPaper(result.picture);
    return result;
  };
  job.done = [self, document, index, size, background = background_](Result result) {
    if (!background) ++document->pictures;
    if (self) self->onRendered(document, index, size, std::move(result.picture));
  };
  return true;
}

void QtPdfPageImages::onRendered(const std::shared_ptr<Document>& document, int index, QSize size, QImage image) {
  // Drawn for a document since closed.
  if (document != document_) return;
  drawing_.reset();
  // A drawing at a size asked for earlier still stands in until the latest size arrives.
  cache_.insert(index, Entry{std::move(image), size, ++clock_});
  evict();
  emit pageReady(index);
}

void QtPdfPageImages::setCacheLimit(int pages) {
  cacheLimit_ = std::max(1, pages);
  evict();
}

void QtPdfPageImages::evict() {
  while (cache_.size() > cacheLimit_) {
    auto oldest = cache_.begin();
    for (auto it = cache_.begin(); it != cache_.end(); ++it) {
      if (it->lastUse < oldest->lastUse) oldest = it;
    }
    cache_.erase(oldest);
  }
}

}  // namespace tallora

extern "C" Q_DECL_EXPORT tallora::PdfPageImages* tallora_make_pdf_page_images(int cacheLimit, QObject* parent) {
  return new tallora::QtPdfPageImages(cacheLimit, parent);
}
