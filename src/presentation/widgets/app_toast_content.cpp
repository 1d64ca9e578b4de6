/*
 * Lays out one notice as a row of icon, message and close button. It neither hides nor times
 * itself: the close button only emits closeRequested, and whoever created the notice takes it
 * away.
 */
#include "presentation/widgets/app_toast_content.h"

#include "presentation/theme/app_theme.h"
#include "presentation/theme/material_icons.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QToolButton>

namespace tallora {

AppToastContent::AppToastContent(const QString& message, QWidget* parent) : QFrame(parent), message_(message) {
  setObjectName(QStringLiteral("AppToastContent"));
  // Judges dark or light by the window colour of the palette at construction, so the close icon's
  // colour is settled here once.
  const bool dark = palette().color(QPalette::Window).lightness() < 128;
  const ToastColors& colors = (dark ? AppTheme::dark() : AppTheme::light()).toast;

  auto* layout = new QHBoxLayout(this);
  layout->setContentsMargins(16, 12, 8, 12);
  layout->setSpacing(12);

  auto* icon = new QLabel(MaterialIcons::glyph(MaterialIcons::infoOutline), this);
  icon->setFont(MaterialIcons::font(20));
  icon->setAlignment(Qt::AlignTop);
  // Aligned to the top, like the close button, so both stay beside the first line when the message
  // wraps.
  layout->addWidget(icon, 0, Qt::AlignTop);

  auto* text = new QLabel(message, this);
  text->setObjectName(QStringLiteral("AppToastMessage"));
  text->setWordWrap(true);
  text->setTextFormat(Qt::PlainText);
  // Lets the message shrink and wrap in a narrow window.
  text->setMinimumWidth(0);
  text->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
  layout->addWidget(text, 1, Qt::AlignVCenter);

  auto* close = new QToolButton(this);
  close->setObjectName(QStringLiteral("AppToastClose"));
  close->setIcon(MaterialIcons::icon(MaterialIcons::close, colors.closeIcon));
  close->setIconSize(QSize(18, 18));
  close->setCursor(Qt::PointingHandCursor);
  close->setToolTip(QStringLiteral("Cerrar"));
  connect(close, &QToolButton::clicked, this, &AppToastContent::closeRequested);
  layout->addWidget(close, 0, Qt::AlignTop);
}

}  // namespace tallora
