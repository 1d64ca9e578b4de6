/*
 * Supplies the small building blocks shared by the invoice detail's widgets: text formatting,
 * label set-up, label and value rows, dividers and icons. Each widget made here gets the caller's
 * parent, which then owns it, while rows come back as layouts for the caller to place.
 */
#include "features/billing/invoice/presentation/widgets/invoice_card_parts.h"

#include "core/money/money_text.h"
#include "presentation/theme/material_icons.h"
#include "presentation/theme/text_style.h"
#include "presentation/widgets/divider_line.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>

namespace tallora::invoice_card {

QString dollars(double value) { return MoneyText::format(value); }

QString breakable(const QString& value) {
  QString out;
  out.reserve(value.size() * 2);
  // Adds a zero-width space after each character, so "123" becomes six characters long; hence the
  // doubled reserve.
  for (const QChar c : value) out += QString(c) + QChar(0x200B);
  return out;
}

void styleCard(QFrame* frame) {
  // This replaces any earlier object name, so a card that wants its own must set it after this
  // call.
  frame->setObjectName(QStringLiteral("InvoiceCard"));
  // The app's card: the surface with its border and rounded corners.
  frame->setProperty("card", true);
}

QLabel* selectable(QLabel* label) {
  label->setWordWrap(true);
  label->setTextInteractionFlags(Qt::TextSelectableByMouse);
  return label;
}

QHBoxLayout* pair(const QString& label, const QString& value, QWidget* parent, bool bold, QLabel** valueLabel) {
  // The row starts without a parent and belongs to the caller until it is added to another layout;
  // the 4 and 6 stretches share out its width.
  auto* row = new QHBoxLayout;
  row->addWidget(selectable(textLabel(label, kMuted, parent)), 4);
  QLabel* shown = selectable(textLabel(
      value, {.style = TextStyle::caption, .weight = bold ? TextWeight::bold : TextWeight::regular}, parent));
  shown->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  row->addWidget(shown, 6);
  if (valueLabel) *valueLabel = shown;
  return row;
}

QWidget* divider(QWidget* parent, int indent) {
  auto* holder = new QWidget(parent);
  auto* row = new QHBoxLayout(holder);
  // The indent is a left margin inside the holder, so the holder itself can still span the card.
  row->setContentsMargins(indent, 0, 0, 0);
  QFrame* line = dividerLine(holder);
  line->setObjectName(QStringLiteral("InvoiceCardDivider"));
  row->addWidget(line);
  return holder;
}

QLabel* icon(char16_t glyph, ColorRole colour, QWidget* parent, int size) {
  auto* label = new QLabel(MaterialIcons::glyph(glyph), parent);
  label->setFont(MaterialIcons::font(size));
  setTextColor(label, colour);
  return label;
}

}  // namespace tallora::invoice_card
