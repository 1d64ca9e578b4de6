/*
 * Draws a clickable row whose subtitle sums up the payment conditions. setDetails formats the
 * values with subtitleFor and hands the full text to an eliding label, which fits it to the width.
 * The background and border are painted here from the hover, pressed and focus state, and the
 * child labels appear on top. Activation by mouse, Space or Enter comes out as the button's
 * ordinary clicked signal.
 */
#include "features/pos/presentation/widgets/pos_payment_details_tile.h"

#include "core/money/money_text.h"
#include "features/pos/domain/entities/pos_draft.h"
#include "presentation/theme/app_theme.h"
#include "presentation/theme/material_icons.h"
#include "presentation/theme/text_style.h"
#include "presentation/widgets/elided_label.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

namespace tallora {

PosPaymentDetailsTile::PosPaymentDetailsTile(QWidget* parent) : QAbstractButton(parent), subtitle_(new ElidedLabel({}, this)) {
  setObjectName(QStringLiteral("posPaymentDetailsTile"));
  setFocusPolicy(Qt::StrongFocus);
  setCursor(Qt::PointingHandCursor);
  setAttribute(Qt::WA_Hover);
  setAccessibleName(QStringLiteral("Condiciones adicionales"));
  auto* row = new QHBoxLayout(this);
  row->setContentsMargins(12, 10, 10, 10);
  row->setSpacing(12);
  auto* icon = new QLabel(MaterialIcons::glyph(MaterialIcons::receipt), this);
  icon->setFont(MaterialIcons::font(20));
  icon->setProperty("textRole", "iconTile");
  icon->setFixedSize(36, 36);
  icon->setAlignment(Qt::AlignCenter);
  row->addWidget(icon);
  auto* texts = new QVBoxLayout;
  texts->setSpacing(2);
  auto* title = new QLabel(QStringLiteral("Condiciones adicionales"), this);
  setTextStyle(title, TextStyle::caption, TextWeight::bold);
  setTextLook(subtitle_, {.style = TextStyle::note, .color = ColorRole::onSurfaceVariant});
  texts->addWidget(title);
  texts->addWidget(subtitle_);
  row->addLayout(texts, 1);
  auto* chevron = new QLabel(MaterialIcons::glyph(MaterialIcons::chevronRight), this);
  chevron->setFont(MaterialIcons::font(20));
  chevron->setProperty("textRole", "icon");
  row->addWidget(chevron);
  // The labels let the mouse through, so the whole row acts as one button. The cast gives the
  // braced list a single element type, which the loop needs to compile.
  for (QLabel* label : {icon, title, static_cast<QLabel*>(subtitle_), chevron}) {
    label->setAttribute(Qt::WA_TransparentForMouseEvents);
  }
  // Starts with no term, no tip and the default observation, so the row has a complete subtitle
  // before the first real values arrive.
  setDetails(0, 0, PosDraft::kDefaultObservation);
}

// An observation counts as present when it differs from the default in any way. The comparison is
// exact and case-sensitive, so "n/a" in small letters would add the last part.
QString PosPaymentDetailsTile::subtitleFor(int term, double tip, const QString& observation) {
  QString text = QString::number(term) + QStringLiteral(" días · Propina ") + MoneyText::plain(tip);
  if (observation != PosDraft::kDefaultObservation) text += QStringLiteral(" · Con observación");
  return text;
}

void PosPaymentDetailsTile::setDetails(int term, double tip, const QString& observation) {
  // Shortened to the column: a long subtitle never widens the checkout column.
  subtitle_->setFullText(subtitleFor(term, tip, observation));
}

// Gives the whole text, even when the label shows a shortened one.
QString PosPaymentDetailsTile::subtitle() const { return subtitle_->fullText(); }

// Relies on the layout the constructor installs; layout() would be null without it.
QSize PosPaymentDetailsTile::sizeHint() const { return layout()->sizeHint(); }

// QAbstractButton leaves painting to its subclasses, so the fill and the border have to be drawn
// here.
void PosPaymentDetailsTile::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  const AppThemeData& theme = AppTheme::themeOf(this);
  QColor fill = hovered_ || isDown() ? AppTheme::accent() : roleColor(ColorRole::surfaceLow, theme);
  // The accent is only a light tint: 12 % while pressed, 6 % while merely hovered. Pressed wins
  // when both hold; at rest the plain surface colour stays as it is.
  if (hovered_ || isDown()) fill.setAlphaF(isDown() ? 0.12f : 0.06f);
  painter.setBrush(fill);
  // Keyboard focus shows as an accent border 2 wide instead of the usual 1.
  painter.setPen(
      QPen(hasFocus() ? AppTheme::accent() : roleColor(ColorRole::outlineVariant, theme), hasFocus() ? 2 : 1));
  // A pen is centred on the outline, so the focus border reaches 1 outwards; the inset of 1 keeps
  // it from being clipped at the widget's edge.
  painter.drawRoundedRect(QRectF(rect()).adjusted(1, 1, -1, -1), 12, 12);
}

// The base class answers Space by itself; Enter is added here, and every other key goes on to the
// base.
void PosPaymentDetailsTile::keyPressEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
    click();
    return;
  }
  QAbstractButton::keyPressEvent(event);
}

// paintEvent reads hovered_, so a change here or in leaveEvent has to ask for a repaint.
void PosPaymentDetailsTile::enterEvent(QEnterEvent* event) {
  hovered_ = true;
  update();
  QAbstractButton::enterEvent(event);
}

void PosPaymentDetailsTile::leaveEvent(QEvent* event) {
  hovered_ = false;
  update();
  QAbstractButton::leaveEvent(event);
}

}  // namespace tallora
