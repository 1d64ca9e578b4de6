/*
 * Builds a row of icon, texts and trailing view over a background it paints itself, and keeps its
 * whole state in one Settings value. The setters change that value, refresh() carries it over to
 * the child widgets, and paintEvent reads it for the fill and border. Mouse and keyboard both end
 * in the same onTap callback.
 */
#include "presentation/widgets/doc_attachment_tile.h"

#include "presentation/theme/app_theme.h"
#include "presentation/theme/material_icons.h"
#include "presentation/widgets/elided_label.h"
#include "presentation/widgets/progress_ring.h"

#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

namespace tallora {

DocAttachmentTile::DocAttachmentTile(Settings settings, QWidget* parent)
    : QWidget(parent), settings_(std::move(settings)), trailing_(new QLabel(this)), spinner_(nullptr) {
  setObjectName(QStringLiteral("DocAttachmentTile"));
  setAttribute(Qt::WA_Hover);
  // Lets Tab and clicks give the tile the focus, without which keyPressEvent would get no keys.
  setFocusPolicy(Qt::StrongFocus);
  setMinimumHeight(64);
  setAccessibleName(settings_.title);
  auto* row = new QHBoxLayout(this);
  row->setContentsMargins(12, 10, 12, 10);
  row->setSpacing(12);
  auto* icon = new QLabel(MaterialIcons::glyph(settings_.icon), this);
  icon->setFont(MaterialIcons::font(20));
  icon->setFixedSize(38, 38);
  icon->setAlignment(Qt::AlignCenter);
  AppTheme::setThemedStyleSheet(icon, QStringLiteral("color: %1; background: %2; border-radius: 10px;")
                                          .arg(roleName(settings_.accent), roleName(softRoleOf(settings_.accent))));
  row->addWidget(icon);
  auto* texts = new QVBoxLayout;
  texts->setSpacing(2);
  // Two tiles side by side fit a narrow window: both texts break over two
  // lines there ("Reenviar correo"), and only a longer text shortens with "…".
  auto* title = new ElidedLabel(settings_.title, this);
  title->setMaximumLines(2);
  title->setObjectName(QStringLiteral("DocAttachmentTileTitle"));
  QFont bold = title->font();
  bold.setBold(true);
  title->setFont(bold);
  subtitle_ = new ElidedLabel(settings_.subtitle, this);
  subtitle_->setObjectName(QStringLiteral("DocAttachmentTileSubtitle"));
  subtitle_->setProperty("textRole", "muted");
  subtitle_->setMaximumLines(2);
  texts->addWidget(title);
  texts->addWidget(subtitle_);
  row->addLayout(texts, 1);
  trailing_->setText(MaterialIcons::glyph(settings_.trailingIcon));
  trailing_->setFont(MaterialIcons::font(20));
  trailing_->setProperty("textRole", "muted");
  row->addWidget(trailing_);
  spinner_ = new ProgressRing(18, settings_.accent, this);
  row->addWidget(spinner_);
  // Comes last because refresh() uses both trailing_ and spinner_, which must exist by then.
  refresh();
}

void DocAttachmentTile::setState(bool enabled, bool loading, bool selected) {
  settings_.enabled = enabled;
  settings_.loading = loading;
  settings_.selected = selected;
  refresh();
}

void DocAttachmentTile::setSubtitle(const QString& subtitle) {
  settings_.subtitle = subtitle;
  // The label may show a shortened text, so subtitle() answers from settings_ and both copies are
  // updated together.
  subtitle_->setFullText(subtitle);
}

void DocAttachmentTile::refresh() {
  // The trailing icon and the spinner take turns at the end of the row, so just one of them is
  // visible.
  trailing_->setVisible(!settings_.loading);
  spinner_->setVisible(settings_.loading);
  setCursor(settings_.enabled ? Qt::PointingHandCursor : Qt::ArrowCursor);
  if (settings_.enabled) {
    // Qt deletes the effect set before, here and when a new one replaces it below, so repeated
    // refreshes do not pile effects up.
    setGraphicsEffect(nullptr);
  } else {
    auto* half = new QGraphicsOpacityEffect(this);
    half->setOpacity(0.5);
    setGraphicsEffect(half);
  }
  update();
}

void DocAttachmentTile::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  const bool dark = AppTheme::themeOf(this).dark;
  QColor fill = roleColor(settings_.accent, this);
  // Selection strengthens the tint, and dark themes get more of it: 0.08 becomes 0.16 in a light
  // theme, 0.12 becomes 0.22 in a dark one.
  fill.setAlphaF(settings_.selected ? (dark ? 0.22 : 0.16) : (dark ? 0.12 : 0.08));
  QPainterPath path;
  // The 1.5 wide border is centred on this path and reaches 0.75 outwards, so the inset of 1 keeps
  // it from being clipped.
  path.addRoundedRect(QRectF(rect()).adjusted(1, 1, -1, -1), 14, 14);
  painter.fillPath(path, fill);
  if (settings_.selected) {
    QColor border = roleColor(settings_.accent, this);
    border.setAlphaF(0.55);
    painter.setPen(QPen(border, 1.5));
    painter.drawPath(path);
  }
}

void DocAttachmentTile::mouseReleaseEvent(QMouseEvent* event) {
  QWidget::mouseReleaseEvent(event);
  // A press dragged off the tile before its release does not count as a tap.
  if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()) && settings_.enabled &&
      settings_.onTap) {
    settings_.onTap();
  }
}

void DocAttachmentTile::keyPressEvent(QKeyEvent* event) {
  if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Space) && settings_.enabled && settings_.onTap) {
    settings_.onTap();
    return;
  }
  // Keys not used here go to the base class, which leaves them for the parent widget, Return on a
  // disabled tile included.
  QWidget::keyPressEvent(event);
}

}  // namespace tallora
