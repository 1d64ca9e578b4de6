#pragma once

#include "presentation/theme/theme_roles.h"

#include <QHash>
#include <QList>
#include <QMargins>
#include <QString>

class QFrame;
class QLabel;
class QWidget;

namespace tallora {

// The dashboard's shared screen parts: its card look, its icon
// squares, the width bound of its layouts and its way to another page.
class DashboardUi {
 public:
  // Below this window width the dashboard is narrow (the bound itself is wide).
  static constexpr int kNarrowBelow = 700;
  // The space between the page's cards.
  static constexpr int kCardGap = 16;

  static bool isNarrow(const QWidget* widget);
  // The sheet the page gives its parts: card and dividers in the theme.
  static QString styleSheet();

  // The plain rounded surface every card of the page uses.
  static QFrame* card(QWidget* parent = nullptr);
  // An icon in `color` on a rounded square of that colour's tint.
  static QLabel* iconSquare(char16_t glyph, ColorRole color, int size, QWidget* parent = nullptr);
  // A small text in `color` on a pill of its tint.
  static QLabel* pill(const QString& text, ColorRole color, QWidget* parent = nullptr);
  // The cards one under the other, kCardGap apart, the spare height below them.
  static QWidget* column(const QList<QWidget*>& cards, QMargins margins);
  // The hairline between rows, starting `indent` pixels in.
  static QWidget* divider(int indent, QWidget* parent = nullptr);

  // Pushes the named route from the page holding `from`.
  static void push(const QWidget* from, const QString& routeName, const QHash<QString, QString>& parameters = {});
  static void go(const QWidget* from, const QString& location);
};

}  // namespace tallora
