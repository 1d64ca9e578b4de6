/*
 * Relays toolbar requests to the attached viewer and keeps the page, page count and zoom last
 * given to sync. Jump, zoom and fit requests change nothing here and are dropped while no handler
 * is set; focus mode alone is switched directly.
 */
#include "features/pdf_signature/presentation/widgets/pdf_viewer_controls.h"

#include "features/pdf_signature/presentation/widgets/pdf_viewer_geometry.h"

#include <algorithm>
#include <cmath>

namespace tallora {

QString PdfViewerControls::zoomLabel() const { return QString::number(std::lround(zoom_ * 100)) + u'%'; }

void PdfViewerControls::jumpTo(int page) {
  // Pages count from 1 here and from 0 in the handler: page 5 of 3 asks for index 2.
  if (jump_) jump_(std::clamp(page - 1, 0, std::max(0, pageCount_ - 1)));
}

void PdfViewerControls::setZoom(double zoom) {
  if (zoomHandler_) zoomHandler_(PdfViewerGeometry::clampZoom(zoom));
}

void PdfViewerControls::resetZoom() {
  if (zoomHandler_) zoomHandler_(1.0);
}

void PdfViewerControls::fitPage() {
  if (fitHandler_) fitHandler_();
}

void PdfViewerControls::toggleFocus() {
  focus_ = !focus_;
  emit changed();
}

void PdfViewerControls::sync(int page, int pageCount, double zoom) {
  const int count = std::max(1, pageCount);
  const int clampedPage = std::clamp(page, 1, count);
  const double clampedZoom = PdfViewerGeometry::clampStoredZoom(zoom);
  // Compared after clamping, so repeated reports of the same state don't emit changed.
  if (clampedPage == currentPage_ && count == pageCount_ && clampedZoom == zoom_) return;
  currentPage_ = clampedPage;
  pageCount_ = count;
  zoom_ = clampedZoom;
  emit changed();
}

void PdfViewerControls::attach(const void* viewer, JumpHandler jump, ZoomHandler zoom, std::function<void()> fit) {
  viewer_ = viewer;
  jump_ = std::move(jump);
  zoomHandler_ = std::move(zoom);
  fitHandler_ = std::move(fit);
}

void PdfViewerControls::detach(const void* viewer) {
  // A late detach from a replaced viewer must not clear its successor's handlers.
  if (viewer_ != viewer) return;
  viewer_ = nullptr;
  jump_ = nullptr;
  zoomHandler_ = nullptr;
  fitHandler_ = nullptr;
}

}  // namespace tallora
