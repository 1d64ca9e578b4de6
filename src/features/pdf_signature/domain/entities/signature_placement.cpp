/*
 * Creates, moves, serializes and checks the signature box, which is kept in page fractions.
 * Validation stops at the first problem and returns its text, so an empty result means valid.
 */
#include "features/pdf_signature/domain/entities/signature_placement.h"

#include <cmath>

namespace tallora {
namespace {

// Sums of two fractions may land a hair above 1 through rounding.
constexpr double kEdgeTolerance = 1.000000001;

}  // namespace

// The box spans 0.55 to 0.90 across and 0.78 to 0.88 down, which leaves a margin on the right and
// below.
SignaturePlacement SignaturePlacement::initial(int page) { return {page, 0.55, 0.78, 0.35, 0.10}; }

// The target page is not checked here; validate does that once the page count is known.
SignaturePlacement SignaturePlacement::copyWith(int otherPage) const {
  SignaturePlacement moved = *this;
  moved.page = otherPage;
  return moved;
}

OrderedJsonObject SignaturePlacement::toJson() const {
  OrderedJsonObject json;
  json.insert(QStringLiteral("page"), page)
      .insertReal(QStringLiteral("x"), x)
      .insertReal(QStringLiteral("y"), y)
      .insertReal(QStringLiteral("width"), width)
      .insertReal(QStringLiteral("height"), height);
  return json;
}

std::optional<QString> SignaturePlacement::validate(int pageCount) const {
  // With a page count of 0 no page passes.
  if (page < 1 || page > pageCount) {
    return QStringLiteral("La página debe estar entre 1 y %1.").arg(pageCount);
  }
  return validateNormalized(x, y, width, height);
}

std::optional<QString> SignaturePlacement::validateNormalized(double x, double y, double width, double height) {
  // Must come first: comparisons with NaN are false, so a NaN would slip through every range test
  // below.
  if (!std::isfinite(x) || !std::isfinite(y) || !std::isfinite(width) || !std::isfinite(height)) {
    return QStringLiteral("Las coordenadas deben ser valores finitos.");
  }
  if (x < 0 || x >= 1) return QStringLiteral("x debe estar en [0, 1).");
  if (y < 0 || y >= 1) return QStringLiteral("y debe estar en [0, 1).");
  if (width <= 0 || width > 1) return QStringLiteral("width debe estar en (0, 1].");
  if (height <= 0 || height > 1) return QStringLiteral("height debe estar en (0, 1].");
  // Each value can be in range while the box still leaves the page: x 0.8 with width 0.3 ends at
  // 1.1 and is refused.
  if (x + width > kEdgeTolerance) return QStringLiteral("x + width no puede exceder 1.");
  if (y + height > kEdgeTolerance) return QStringLiteral("y + height no puede exceder 1.");
  return std::nullopt;
}

}  // namespace tallora
