/*
 * Builds one clickable activity row as a button holding an icon, two texts, an amount and a
 * chevron. The narrow flag fixes the form at construction: wide, the date, badge and amount stand
 * to the right of the texts; narrow, the date joins the second line, the badge is left out and the
 * amount goes below. The button itself paints only a wash for hover and press, behind its child
 * widgets.
 */
#include "features/dashboard/presentation/widgets/activity_row.h"

#include "features/dashboard/presentation/state/dashboard_format.h"
#include "features/dashboard/presentation/widgets/dashboard_ui.h"
#include "presentation/theme/app_theme.h"
#include "presentation/theme/material_icons.h"
#include "presentation/theme/text_style.h"
#include "presentation/widgets/elided_label.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

namespace tallora {

QString ActivityRow::secondaryLineOf(const Content& content, bool narrow) {
  // Narrow rows have no date column, so a date goes before the subtitle: "05/03 · 09:07 · Venta
  // registrada". Without a date, the subtitle stands alone in both forms.
  if (narrow && content.date) return DashboardFormat::shortDate(*content.date) + QStringLiteral(" · ") + content.subtitle;
  return content.subtitle;
}

ActivityRow::ActivityRow(const Content& content, bool narrow, QWidget* parent)
    : QAbstractButton(parent), content_(content), secondary_(secondaryLineOf(content, narrow)) {
  setObjectName(QStringLiteral("ActivityRow"));
  // paintEvent() doesn't draw this text; the title label below shows it.
  setText(content.title);
  setAccessibleName(content.title);
  setCursor(Qt::PointingHandCursor);
  setMinimumHeight(58);
  auto* row = new QHBoxLayout(this);
  row->setContentsMargins(16, 8, 12, 8);
  row->setSpacing(12);
  row->addWidget(DashboardUi::iconSquare(content.icon, content.color, 40, this));
  auto* texts = new QVBoxLayout;
  texts->setSpacing(2);
  auto* title = new ElidedLabel(content.title, this);
  setTextStyle(title, TextStyle::body, TextWeight::semibold);
  auto* secondary = new ElidedLabel(secondary_, this);
  setTextLook(secondary, {.style = TextStyle::caption, .color = ColorRole::onSurfaceVariant});
  // The texts break over two lines rather than lose their ends.
  title->setMaximumLines(2);
  secondary->setMaximumLines(2);
  texts->addWidget(title);
  texts->addWidget(secondary);
  // The stretch of 1 gives the texts the spare width, which pushes what follows to the right edge.
  row->addLayout(texts, 1);
  if (!narrow) {
    if (content.date) {
      row->addWidget(textLabel(
          DashboardFormat::shortDate(*content.date),
          {.style = TextStyle::overline, .weight = TextWeight::regular, .color = ColorRole::onSurfaceVariant}, this));
    }
    row->addWidget(DashboardUi::pill(content.badge, content.color, this));
  }
  QLabel* amount = textLabel(content.amount, {.style = TextStyle::note, .weight = TextWeight::heavy}, this);
  amount->setObjectName(QStringLiteral("ActivityAmount"));
  if (narrow) {
    // On a phone the amount goes under the texts: a large one beside them
    // left an invoice's number too little room, and it was cut.
    amount->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    texts->addWidget(amount);
  } else {
    amount->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    // Amounts narrower than 68 still take that width, so the badges before them line up from row
    // to row.
    amount->setMinimumWidth(68);
    row->addWidget(amount);
  }
  auto* chevron = new QLabel(MaterialIcons::glyph(MaterialIcons::chevronRight), this);
  chevron->setFont(MaterialIcons::font(18));
  setTextColor(chevron, ColorRole::onSurfaceVariant);
  row->addWidget(chevron);
  // Lets clicks and hover pass through the labels to the button. It must stay after the last label
  // is added, because findChildren() returns only those that exist by now, nested ones included.
  for (QLabel* label : findChildren<QLabel*>()) label->setAttribute(Qt::WA_TransparentForMouseEvents);
}

void ActivityRow::paintEvent(QPaintEvent*) {
  // A row at rest paints nothing, so the card shows through.
  if (!underMouse() && !isDown()) return;
  QPainter painter(this);
  QColor wash = roleColor(ColorRole::onSurface, this);
  // Alpha runs to 255, so the wash is about 9% when pressed and 4% when only hovered.
  wash.setAlpha(isDown() ? 22 : 10);
  painter.fillRect(rect(), wash);
}

void ActivityRow::enterEvent(QEnterEvent* event) {
  QAbstractButton::enterEvent(event);
  // The wash depends on underMouse(), so entering asks for a repaint.
  update();
}

void ActivityRow::leaveEvent(QEvent* event) {
  QAbstractButton::leaveEvent(event);
  // Without a repaint here, the wash could stay after the pointer has left.
  update();
}

}  // namespace tallora
