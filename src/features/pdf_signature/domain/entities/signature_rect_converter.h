#pragma once

#include "features/pdf_signature/domain/entities/signature_placement.h"

#include <QRectF>
#include <QSizeF>

namespace tallora {

// Between a placement's fractions and the box in logical pixels on a page
// drawn at `pageSize` (the size at the current zoom).
class SignatureRectConverter {
 public:
  // The smallest box on screen, in logical pixels.
  static constexpr double kMinimumBox = 24;

  // No clamping.
  static QRectF toVisual(QSizeF pageSize, const SignaturePlacement& placement);
  // Fractions clamped to 0..1, the box cut at the right and bottom edges.
  static SignaturePlacement toNormalized(int page, QSizeF pageSize, const QRectF& rect);
  // The box kept on the page and at least 24 pixels each way; on a page
  // smaller than that the box fills the page in that dimension.
  static QRectF clampToPage(QSizeF pageSize, const QRectF& rect);
};

}  // namespace tallora
