#pragma once

#include "presentation/theme/theme_roles.h"

#include <QColor>
#include <QString>

class QLabel;
class QWidget;

namespace tallora {

// The analytics page's shared screen parts: its icons, colours
// and the width bounds of its layouts.
class AnalyticsUi {
 public:
  // Below these window widths the page is narrow, the selector compact.
  static constexpr int kNarrowBelow = 700;
  static constexpr int kCompactBelow = 560;

  // Glyphs of the icon font the page draws with.
  static constexpr char16_t kTrendingUp = 0xe8e5;
  static constexpr char16_t kReceipt = 0xe8b0;
  static constexpr char16_t kPeople = 0xe7fb;
  static constexpr char16_t kPayments = 0xef63;
  static constexpr char16_t kCloudOff = 0xe2c1;
  static constexpr char16_t kError = 0xe000;
  static constexpr char16_t kRefresh = 0xe5d5;
  static constexpr char16_t kStatistics = 0xe26b;
  static constexpr char16_t kDay = 0xe8df;
  static constexpr char16_t kMonth = 0xe916;
  static constexpr char16_t kWeek = 0xf06e;
  static constexpr char16_t kCheck = 0xe5ca;

  static bool isNarrow(const QWidget* widget);
  static bool isCompact(const QWidget* widget);
  // The card surface: white in the light theme, the low surface container in the dark.
  static QColor cardColour(const QWidget* widget);

  static QColor withAlpha(QColor colour, double alpha);

  // An icon glyph of `pixelSize` in the colour of `role`.
  static QLabel* icon(char16_t glyph, int pixelSize, ColorRole role, QWidget* parent = nullptr);
};

}  // namespace tallora
