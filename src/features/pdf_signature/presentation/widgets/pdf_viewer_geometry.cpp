/*
 * Computes page sizes, scroll offsets and zooms for a vertical list of pages, and follows a
 * two-finger pinch. The geometry functions keep no state: callers pass in page heights already
 * scaled, and the gaps are added here. PdfPinch remembers the fingers and the distance and zoom at
 * the last press, and answers with a zoom for the caller to apply.
 */
#include "features/pdf_signature/presentation/widgets/pdf_viewer_geometry.h"

#include <algorithm>
#include <cmath>

namespace tallora {

double PdfViewerGeometry::aspectOf(double width, double height, int rotation) {
  // Brings negative rotations into 0 to 359: -90 becomes 270.
  const int turned = ((rotation % 360) + 360) % 360;
  const double aspect = turned == 90 || turned == 270 ? height / width : width / height;
  // A zero height or width ends up here as infinity, NaN or 0 and gives a square page.
  return std::isfinite(aspect) && aspect > 0 ? aspect : 1.0;
}

double PdfViewerGeometry::clampZoom(double zoom) {
  // std::clamp would let NaN through, hence the check first.
  return std::isfinite(zoom) ? std::clamp(zoom, kMinZoom, kMaxZoom) : 1.0;
}

double PdfViewerGeometry::pageWidth(double available, double zoom) {
  return std::max(available - 32, kMinPageWidth) * zoom;
}

double PdfViewerGeometry::pageStart(const QList<double>& heights, int index) {
  double start = 0;
  for (int i = 0; i < index && i < heights.size(); ++i) start += heights[i] + kPageGap;
  return start;
}

double PdfViewerGeometry::offsetFor(const QList<double>& heights, int index) {
  return std::max(0.0, pageStart(heights, index) - 8);
}

// With two pages 100 high, offset 60 and viewport 100, each shows 40, and the strict comparison
// keeps page 0. An empty list also gives 0.
int PdfViewerGeometry::currentIndex(const QList<double>& heights, double offset, double viewport) {
  int best = 0;
  double bestVisible = -1;
  double start = 0;
  for (int i = 0; i < heights.size(); ++i) {
    const double end = start + heights[i];
    const double visible = std::max(0.0, std::min(end, offset + viewport) - std::max(start, offset));
    if (visible > bestVisible) {
      best = i;
      bestVisible = visible;
    }
    start = end + kPageGap;
  }
  return best;
}

double PdfViewerGeometry::clampStoredZoom(double zoom) {
  return std::isfinite(zoom) ? std::clamp(zoom, kFitMinZoom, kMaxZoom) : 1.0;
}

double PdfViewerGeometry::fitZoom(double available, double viewportHeight, double aspect) {
  const double widthAtOne = pageWidth(available, 1.0);
  const double room = viewportHeight - 2 * kListMargin;
  // Written as negations so that NaN is caught too.
  if (!(aspect > 0) || !(widthAtOne > 0) || !(room > 0)) return 1.0;
  // Available 1032, viewport 632 and aspect 0.75 give a width of 1000 and room of 600, so the zoom
  // is 600 * 0.75 / 1000 = 0.45.
  const double zoom = std::min(1.0, room * aspect / widthAtOne);
  return std::clamp(zoom, kFitMinZoom, 1.0);
}

double PdfViewerGeometry::revealOffset(double itemTop, double extent) {
  return std::clamp(itemTop - 160, 0.0, std::max(0.0, extent));
}

void PdfPinch::restart(double currentZoom) {
  // Zero means no pinch is under way; move checks it before dividing.
  startDistance_ = 0;
  if (points_.size() != 2) return;
  const QPointF a = points_.first(), b = points_.last();
  startDistance_ = std::hypot(a.x() - b.x(), a.y() - b.y());
  startZoom_ = currentZoom;
}

void PdfPinch::press(int id, QPointF at, double currentZoom) {
  points_.insert(id, at);
  restart(currentZoom);
}

std::optional<double> PdfPinch::move(int id, QPointF at) {
  if (!points_.contains(id)) return std::nullopt;
  points_.insert(id, at);
  if (points_.size() != 2 || !(startDistance_ > 0)) return std::nullopt;
  const QPointF a = points_.first(), b = points_.last();
  const double distance = std::hypot(a.x() - b.x(), a.y() - b.y());
  // Measured from the start of the pinch, so rounding doesn't build up: from zoom 1.0, fingers
  // going from 100 to 150 apart ask for 1.5.
  return PdfViewerGeometry::clampZoom(startZoom_ * distance / startDistance_);
}

void PdfPinch::release(int id) {
  points_.remove(id);
  if (points_.size() < 2) startDistance_ = 0;
}

}  // namespace tallora
