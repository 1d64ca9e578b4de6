/*
 * Builds the small widgets and the money text that several steps of the narrow sale use. Each
 * function creates its widget under the given parent, which then owns it, and keeps no state
 * between calls.
 */
#include "features/pos/presentation/widgets/pos_mobile_parts.h"

#include "core/money/money_text.h"
#include "presentation/theme/app_theme.h"
#include "presentation/theme/material_icons.h"
#include "presentation/theme/text_style.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>

namespace tallora {

QString posMoneyText(double amount) { return MoneyText::plain(amount); }

QPushButton* posWideButton(const QString& text, char16_t icon, int height, bool filled, QWidget* parent) {
  auto* button = new QPushButton(text, parent);
  button->setProperty("variant", filled ? "filled" : "outlined");
  // An icon of 0 means a button with text alone.
  if (icon) button->setIcon(MaterialIcons::icon(icon, filled ? ColorRole::onAccent : ColorRole::accent));
  button->setIconSize(QSize(20, 20));
  button->setFixedHeight(height);
  button->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
  button->setCursor(Qt::PointingHandCursor);
  // The one arg() call fills both %1 marks: a height of 52 gives a minimum and a maximum of 52px.
  // They agree with the fixed height above, so the sheet and the widget do not ask for different
  // sizes.
  AppTheme::setThemedStyleSheet(
      button, QStringLiteral("QPushButton { border-radius: 14px; font-size: 15px; font-weight: 700; min-height: %1px; "
                             "max-height: %1px; padding: 0 18px; }")
                  .arg(height));
  return button;
}

QWidget* posSecureFooter(QWidget* parent) {
  auto* footer = new QWidget(parent);
  auto* row = new QHBoxLayout(footer);
  row->setContentsMargins(0, 0, 0, 0);
  row->setSpacing(6);
  auto* lock = new QLabel(MaterialIcons::glyph(MaterialIcons::lock), footer);
  lock->setFont(MaterialIcons::font(14));
  setTextColor(lock, ColorRole::onSurfaceVariant);
  // Equal stretches before and after the lock and text keep the pair centred.
  row->addStretch(1);
  row->addWidget(lock);
  row->addWidget(textLabel(QStringLiteral("Emisión electrónica segura · SRI"),
                           {.style = TextStyle::caption, .color = ColorRole::onSurfaceVariant}, footer));
  row->addStretch(1);
  return footer;
}

QLabel* posSectionLabel(const QString& text, QWidget* parent) {
  auto* label = textLabel(text, {.style = TextStyle::overline, .color = ColorRole::onSurfaceVariant}, parent);
  // The label hands out its font read-only, so a copy is changed and set back.
  QFont font = label->font();
  font.setLetterSpacing(QFont::AbsoluteSpacing, 1.5);
  label->setFont(font);
  return label;
}

}  // namespace tallora
