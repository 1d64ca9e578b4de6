/*
 * Shows one error message beside an icon, on a rounded, partly see-through ground that the widget
 * paints itself.
 */
#include "features/pos/presentation/widgets/pos_product_error_message.h"

#include "presentation/theme/app_theme.h"
#include "presentation/theme/material_icons.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>

namespace tallora {

PosProductErrorMessage::PosProductErrorMessage(QWidget* parent) : QFrame(parent), text_(new QLabel(this)) {
  setObjectName(QStringLiteral("posProductError"));
  auto* layout = new QHBoxLayout(this);
  layout->setContentsMargins(12, 10, 12, 10);
  layout->setSpacing(10);
  auto* icon = new QLabel(MaterialIcons::glyph(MaterialIcons::errorOutline), this);
  icon->setObjectName(QStringLiteral("posErrorIcon"));
  icon->setFont(MaterialIcons::font(20));
  // Top alignment keeps the icon beside the first line when the message wraps.
  layout->addWidget(icon, 0, Qt::AlignTop);
  text_->setObjectName(QStringLiteral("posErrorText"));
  // Markup characters in a message appear as written.
  text_->setTextFormat(Qt::PlainText);
  text_->setWordWrap(true);
  text_->setTextInteractionFlags(Qt::TextSelectableByMouse);
  layout->addWidget(text_, 1);
  AppTheme::setThemedStyleSheet(this, QStringLiteral(R"(
QLabel#posErrorIcon, QLabel#posErrorText { color: @onErrorContainer; background: transparent; font-size: 13px; }
)"));
}

void PosProductErrorMessage::setMessage(const QString& message) { text_->setText(message); }

QString PosProductErrorMessage::message() const { return text_->text(); }

// Replaces QFrame's own painting, so no frame is drawn. The labels are painted on top afterwards,
// which is why their style gives them a transparent background.
void PosProductErrorMessage::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  // Looked up at each paint, so a repaint after a theme change uses the new colour.
  QColor fill = roleColor(ColorRole::errorContainer, this);
  fill.setAlphaF(0.65f);
  painter.setPen(Qt::NoPen);
  painter.setBrush(fill);
  painter.drawRoundedRect(QRectF(rect()), 12, 12);
}

}  // namespace tallora
