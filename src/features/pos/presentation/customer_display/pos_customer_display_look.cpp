/*
 * Turns theme colours, numbers and names into what the display's steps show. The text functions
 * only format and keep no state; label(), amount() and icon() return new widgets that belong to
 * the given parent, or to the caller until a layout or parent takes them.
 */
#include "features/pos/presentation/customer_display/pos_customer_display_look.h"

#include "core/money/money_text.h"
#include "presentation/theme/app_theme.h"
#include "presentation/theme/colors.h"
#include "presentation/theme/material_icons.h"
#include "presentation/widgets/amount_label.h"

#include <QLabel>
#include <QRegularExpression>

#include <cmath>

namespace tallora {

PosDisplayColors PosDisplayColors::of(bool dark) {
  PosDisplayColors colors;
  // Assigns only the base part; the flag belongs to the derived struct and is set separately
  // below.
  static_cast<CustomerDisplayPalette&>(colors) = CustomerDisplayPalette::of(dark);
  colors.dark = dark;
  return colors;
}

PosDisplayColors PosDisplayColors::of(const QWidget* widget) { return of(AppTheme::themeOf(widget).dark); }

namespace pos_display {

QString money(double amount) { return MoneyText::plain(amount); }

QString quantity(double value) {
  if (value == std::round(value)) return QString::number(static_cast<qint64>(std::round(value)));
  // Zeros are chopped up to the point, then the point itself: 1.5 goes "1.500", "1.5". 2.0001 is
  // not whole, yet rounds to "2.000" and ends as "2".
  QString text = QString::number(value, 'f', 3);
  while (text.endsWith(QLatin1Char('0'))) text.chop(1);
  if (text.endsWith(QLatin1Char('.'))) text.chop(1);
  return text;
}

QString productsLabel(qsizetype count) {
  if (count == 1) return QStringLiteral("1 producto agregado");
  return QString::number(count) + QStringLiteral(" productos agregados");
}

QString initials(const QString& name) {
  static const QRegularExpression blanks(QStringLiteral("\\s+"));
  const QStringList words = name.trimmed().split(blanks, Qt::SkipEmptyParts);
  // An empty or all-blank name leaves no words. "ana maría lópez" gives "AM": words after the
  // second are ignored.
  if (words.isEmpty()) return QStringLiteral("C");
  if (words.size() == 1) return words.first().left(1).toUpper();
  return (words.at(0).left(1) + words.at(1).left(1)).toUpper();
}

namespace {

void paintIn(QLabel* label, const QColor& color) {
  QPalette palette = label->palette();
  palette.setColor(QPalette::WindowText, color);
  label->setPalette(palette);
  // Bare declarations closed by a semicolon: the customer step appends its own background to this
  // sheet, and the later declaration wins.
  label->setStyleSheet(QStringLiteral("color: %1; background: transparent;").arg(cssColor(color)));
}

}  // namespace

QLabel* label(const QString& text, int pixelSize, const QColor& color, bool bold, QWidget* parent) {
  auto* label = new QLabel(text, parent);
  QFont font = label->font();
  font.setPixelSize(pixelSize);
  font.setBold(bold);
  label->setFont(font);
  paintIn(label, color);
  return label;
}

AmountLabel* amount(const QString& text, int pixelSize, const QColor& color, QWidget* parent) {
  QFont font;
  font.setPixelSize(pixelSize);
  font.setBold(true);
  auto* label = new AmountLabel(text, font, parent);
  paintIn(label, color);
  return label;
}

QLabel* icon(char16_t glyph, int pixelSize, const QColor& color, QWidget* parent) {
  auto* label = new QLabel(MaterialIcons::glyph(glyph), parent);
  label->setFont(MaterialIcons::font(pixelSize));
  label->setAlignment(Qt::AlignCenter);
  label->setStyleSheet(QStringLiteral("color: %1; background: transparent;").arg(cssColor(color)));
  return label;
}

}  // namespace pos_display

}  // namespace tallora
