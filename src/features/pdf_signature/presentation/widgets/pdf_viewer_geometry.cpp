#include "features/pdf_signature/presentation/widgets/pdf_viewer_geometry.h"

#include <algorithm>
#include <cmath>

namespace tallora {

double PdfViewerGeometry::aspectOf(double width, double height, int rotation) {
  const int turned = ((rotation % 360) + 360) % 360;
  const double aspect = turned == 90 || turned == 270 ? height / width : width / height;
  return std::isfinite(aspect) && aspect > 0 ? aspect : 1.0;
}

double PdfViewerGeometry::clampZoom(double zoom) {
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

}  // namespace tallora
