#include "features/pdf_signature/presentation/widgets/qt_pdf_page_images.h"

#include <QBuffer>
#include <QPdfDocument>
#include <QPdfPageRenderer>

#include <algorithm>

namespace tallora {
namespace {

// Drawings handed to the renderer at once: one on its thread, one queued behind it.
constexpr int kInFlight = 2;

}  // namespace

QtPdfPageImages::QtPdfPageImages(int cacheLimit, QObject* parent) : PdfPageImages(parent), cacheLimit_(cacheLimit) {}

QtPdfPageImages::~QtPdfPageImages() {
  // The renderer's thread reads the document: it goes first.
  closeRenderer();
  document_.reset();
}

void QtPdfPageImages::closeRenderer() {
  if (!renderer_) return;
  // Back to one thread before it goes: the renderer stops its worker thread
  // when destroyed but never frees it, while leaving the threaded mode does.
  renderer_->setRenderMode(QPdfPageRenderer::RenderMode::SingleThreaded);
  renderer_.reset();
}

void QtPdfPageImages::open(const QByteArray& bytes) {
  closeRenderer();
  document_.reset();
  cache_.clear();
  pending_.clear();
  wanted_.clear();
  sizes_.clear();
  bytes_ = bytes;
  buffer_ = std::make_unique<QBuffer>(&bytes_);
  buffer_->open(QIODevice::ReadOnly);
  document_ = std::make_unique<QPdfDocument>();
  // A buffer is read at once: the status is final when load returns.
  document_->load(buffer_.get());
  if (document_->status() != QPdfDocument::Status::Ready) {
    status_ = Status::failed;
    return;
  }
  status_ = Status::ready;
  for (int i = 0; i < document_->pageCount(); ++i) sizes_ << document_->pagePointSize(i);
  renderer_ = std::make_unique<QPdfPageRenderer>();
  renderer_->setRenderMode(QPdfPageRenderer::RenderMode::MultiThreaded);
  renderer_->setDocument(document_.get());
  connect(renderer_.get(), &QPdfPageRenderer::pageRendered, this,
          [this](int index, QSize size, const QImage& image) { onRendered(index, size, image); });
}

int QtPdfPageImages::pageCount() const { return int(sizes_.size()); }

PdfPageGeometry QtPdfPageImages::geometry(int index) const {
  const QSizeF size = sizes_.value(index);
  return {size.width(), size.height(), 0};
}

QImage QtPdfPageImages::image(int index, QSize pixelSize) {
  if (!renderer_ || index < 0 || index >= pageCount() || pixelSize.isEmpty()) return {};
  auto cached = cache_.find(index);
  if (cached != cache_.end()) {
    cached->lastUse = ++clock_;
    if (cached->requested == pixelSize) return cached->image;
  }
  const QImage nearest = cached != cache_.end() ? cached->image : QImage();
  if (pending_.value(index) != pixelSize) {
    wanted_.insert(index, Wanted{pixelSize, ++clock_});
    sendWanted();
  }
  return nearest;
}

void QtPdfPageImages::sendWanted() {
  while (pending_.size() < kInFlight) {
    // The page asked for last is the one on screen now; a page still drawing at another size waits for it.
    auto next = wanted_.end();
    for (auto it = wanted_.begin(); it != wanted_.end(); ++it) {
      if (!pending_.contains(it.key()) && (next == wanted_.end() || it->askedAt > next->askedAt)) next = it;
    }
    if (next == wanted_.end()) break;
    pending_.insert(next.key(), next->size);
    renderer_->requestPage(next.key(), next->size);
    wanted_.erase(next);
  }
  while (wanted_.size() > cacheLimit_) {
    auto oldest = wanted_.begin();
    for (auto it = wanted_.begin(); it != wanted_.end(); ++it) {
      if (it->askedAt < oldest->askedAt) oldest = it;
    }
    wanted_.erase(oldest);
  }
}

void QtPdfPageImages::onRendered(int index, QSize size, const QImage& image) {
  if (pending_.value(index) != size) return;
  pending_.remove(index);
  // A drawing at a size asked for earlier still stands in until the latest size arrives.
  cache_.insert(index, Entry{image, size, ++clock_});
  evict();
  sendWanted();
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
