/*
 * Builds the badge and the two labels as children of the given parent, and arranges them in
 * layouts that are handed back with the labels, so the caller can still change the texts or add
 * lines under them.
 */
#include "presentation/widgets/form/form_heading.h"

#include "presentation/theme/app_theme.h"
#include "presentation/theme/material_icons.h"
#include "presentation/theme/text_style.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace tallora {

FormHeading formHeading(char16_t glyph, const QString& title, const QString& description, QWidget* parent) {
  // Created without a parent: the row belongs to no widget until the caller adds it to a layout,
  // while the labels already belong to `parent`.
  auto* row = new QHBoxLayout;
  row->setSpacing(14);
  auto* badge = new QLabel(MaterialIcons::glyph(glyph), parent);
  badge->setFont(MaterialIcons::font(26));
  badge->setFixedSize(52, 52);
  badge->setAlignment(Qt::AlignCenter);
  AppTheme::setThemedStyleSheet(badge, QStringLiteral("color: @onAccent; background: @accent; border-radius: 16px;"));
  auto* titles = new QVBoxLayout;
  titles->setSpacing(2);
  QLabel* titleLabel = textLabel(title, {TextStyle::amount}, parent);
  QLabel* descriptionLabel = textLabel(description, {TextStyle::body, {}, ColorRole::onSurfaceVariant}, parent);
  titles->addWidget(titleLabel);
  titles->addWidget(descriptionLabel);
  row->addWidget(badge, 0, Qt::AlignTop);
  row->addLayout(titles, 1);
  return {row, titles, titleLabel, descriptionLabel};
}

}  // namespace tallora
