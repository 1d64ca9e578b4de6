#include "features/pdf_signature/presentation/widgets/pdf_page_images.h"

#include <QBuffer>
#include <QPdfDocument>
#include <QPdfPageRenderer>

namespace tallora {

PdfPageImages::PdfPageImages(int cacheLimit, QObject* parent) : QObject(parent), cacheLimit_(cacheLimit) {}

PdfPageImages::~PdfPageImages() {
  // The renderer's thread reads the document: it goes first.
  closeRenderer();
  document_.reset();
}

void PdfPageImages::closeRenderer() {
  if (!renderer_) return;
  // Back to one thread before it goes: the renderer stops its worker thread
  // when destroyed but never frees it, while leaving the threaded mode does.
  renderer_->setRenderMode(QPdfPageRenderer::RenderMode::SingleThreaded);
  renderer_.reset();
}

void PdfPageImages::open(const QByteArray& bytes) {
  closeRenderer();
  document_.reset();
  cache_.clear();
  pending_.clear();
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

int PdfPageImages::pageCount() const { return int(sizes_.size()); }

PdfPageGeometry PdfPageImages::geometry(int index) const {
  const QSizeF size = sizes_.value(index);
  return {size.width(), size.height(), 0};
}

QImage PdfPageImages::image(int index, QSize pixelSize) {
  if (!renderer_ || index < 0 || index >= pageCount() || pixelSize.isEmpty()) return {};
  auto cached = cache_.find(index);
  if (cached != cache_.end()) {
    cached->lastUse = ++clock_;
    if (cached->requested == pixelSize) return cached->image;
  }
  if (pending_.value(index) != pixelSize) {
    pending_.insert(index, pixelSize);
    renderer_->requestPage(index, pixelSize);
  }
  return cached != cache_.end() ? cached->image : QImage();
}

void PdfPageImages::onRendered(int index, QSize size, const QImage& image) {
  // Only the latest request of a page counts; older sizes are dropped.
  if (pending_.value(index) != size) return;
  pending_.remove(index);
  cache_.insert(index, Entry{image, size, ++clock_});
  evict();
  emit pageReady(index);
}

void PdfPageImages::evict() {
  while (cache_.size() > cacheLimit_) {
    auto oldest = cache_.begin();
    for (auto it = cache_.begin(); it != cache_.end(); ++it) {
      if (it->lastUse < oldest->lastUse) oldest = it;
    }
    cache_.erase(oldest);
  }
}

}  // namespace tallora
