#pragma once

#include "presentation/theme/artwork_colors.h"

#include <QColor>
#include <QFont>
#include <QString>

class QLabel;
class QWidget;

namespace tallora {

class AmountLabel;

// What every step of the customer display shares: its colours (the display's
// own look, light or dark), money and quantity texts, and the labels it
// writes with.
struct PosDisplayColors : CustomerDisplayPalette {
  bool dark = false;

  static PosDisplayColors of(bool dark);
  // The colours of the theme `widget` shows.
  static PosDisplayColors of(const QWidget* widget);
};

namespace pos_display {

// Glyphs of the Material icon font the display draws.
inline constexpr char16_t kMonitorIcon = 0xe30c;   // desktop_windows
inline constexpr char16_t kBagIcon = 0xe54c;       // local_mall
inline constexpr char16_t kPlayIcon = 0xe038;      // play_circle_filled
inline constexpr char16_t kBadgeIcon = 0xea67;     // badge
inline constexpr char16_t kCheckIcon = 0xe5ca;     // check
inline constexpr char16_t kCheckCircle = 0xe86c;   // check_circle
inline constexpr char16_t kSparkleIcon = 0xe65f;   // auto_awesome

// "$" and the amount with two decimals, a decimal point and no grouping: $1234.50.
QString money(double amount);
// A whole quantity without decimals (2), any other with up to three (1.5, 0.125).
QString quantity(double value);
// "1 producto agregado", "3 productos agregados".
QString productsLabel(qsizetype count);
// Up to two initials, upper-cased; "C" without a name.
QString initials(const QString& name);

// A label in `color`, `pixelSize` pixels, bold when asked; word-wrapped when `wrap`.
QLabel* label(const QString& text, int pixelSize, const QColor& color, bool bold = false, QWidget* parent = nullptr);
// An amount in `color`, `pixelSize` pixels, bold, stepping down where its
// width does not hold it whole.
AmountLabel* amount(const QString& text, int pixelSize, const QColor& color, QWidget* parent = nullptr);
// A glyph of the icon font as a label.
QLabel* icon(char16_t glyph, int pixelSize, const QColor& color, QWidget* parent = nullptr);

}  // namespace pos_display

}  // namespace tallora
