/*
 * Converts the signature box between page fractions and the coordinates of a page drawn at a given
 * size, and keeps a dragged or resized box on that page. Both directions need the same page size
 * to give back the same box.
 */
#include "features/pdf_signature/domain/entities/signature_rect_converter.h"

#include <algorithm>

namespace tallora {
namespace {

// std::clamp with lo > hi is undefined; here the upper bound wins.
double bounded(double value, double lo, double hi) { return std::min(std::max(value, lo), hi); }

}  // namespace

// On a page 600 wide, x 0.55 and width 0.35 give a box from 330 to 540.
QRectF SignatureRectConverter::toVisual(QSizeF pageSize, const SignaturePlacement& placement) {
  const double w = pageSize.width();
  const double h = pageSize.height();
  return QRectF(QPointF(placement.x * w, placement.y * h),
                QPointF((placement.x + placement.width) * w, (placement.y + placement.height) * h));
}

// The page size is the divisor, so both dimensions must be above zero.
SignaturePlacement SignatureRectConverter::toNormalized(int page, QSizeF pageSize, const QRectF& rect) {
  const double w = pageSize.width();
  const double h = pageSize.height();
  SignaturePlacement placement{page, bounded(rect.left() / w, 0, 1), bounded(rect.top() / h, 0, 1),
                               bounded(rect.width() / w, 0, 1), bounded(rect.height() / h, 0, 1)};
  // Trims the size, not the position: on a page 800 wide, left 600 and width 400 give x 0.75 and
  // width 0.5, cut to 0.25.
  placement.width = std::min(placement.width, 1 - placement.x);
  placement.height = std::min(placement.height, 1 - placement.y);
  return placement;
}

QRectF SignatureRectConverter::clampToPage(QSizeF pageSize, const QRectF& rect) {
  const double w = std::max(0.0, pageSize.width());
  const double h = std::max(0.0, pageSize.height());
  // On a page smaller than the minimum box, the lower bound drops to the page size and the box
  // fills it.
  const double boxWidth = bounded(rect.width(), std::min(kMinimumBox, w), w);
  const double boxHeight = bounded(rect.height(), std::min(kMinimumBox, h), h);
  // Needs the final width: a box 200 wide at left 500 on a page of 600 moves back to 400.
  const double left = bounded(rect.left(), 0, w - boxWidth);
  const double top = bounded(rect.top(), 0, h - boxHeight);
  return QRectF(left, top, boxWidth, boxHeight);
}

}  // namespace tallora
