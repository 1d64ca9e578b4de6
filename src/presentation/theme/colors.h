#pragma once

#include <QColor>
#include <QString>

namespace tallora {

// `color` with its alpha set to `alpha` (0 to 1).
inline QColor withAlpha(QColor color, double alpha) {
  color.setAlphaF(static_cast<float>(alpha));
  return color;
}

// The colour `t` of the way from `from` to `to` (0 to 1), alpha included.
inline QColor mix(const QColor& from, const QColor& to, double t) {
  return QColor::fromRgbF(static_cast<float>(from.redF() + (to.redF() - from.redF()) * t),
                          static_cast<float>(from.greenF() + (to.greenF() - from.greenF()) * t),
                          static_cast<float>(from.blueF() + (to.blueF() - from.blueF()) * t),
                          static_cast<float>(from.alphaF() + (to.alphaF() - from.alphaF()) * t));
}

// `color` as a style sheet writes it, alpha kept: what a sheet takes for a
// colour worked out in code (a role's tint, a mix); a role's own colour is
// written "@name" instead.
inline QString cssColor(const QColor& color) {
  return color.alpha() == 255 ? color.name(QColor::HexRgb)
                              : QStringLiteral("rgba(%1, %2, %3, %4)")
                                    .arg(color.red())
                                    .arg(color.green())
                                    .arg(color.blue())
                                    .arg(color.alpha());
}

}  // namespace tallora
