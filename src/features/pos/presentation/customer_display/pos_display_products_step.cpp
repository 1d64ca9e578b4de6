/*
 * Draws the running sale from the state snapshot the base class holds: a header with the count, a
 * card with one row per item, and a bar with customer, sums and total. The base's rebuild() calls
 * build(), which lays out the first two and then asks summaryBar() for the third, trying the
 * one-row form before the stacked one. What that attempt measured, and whether tight sizes were
 * used, stay in oneRowNeeds_, oneRow_ and builtTight_. resizeEvent() compares them with the new
 * size and builds again when the form would change.
 */
#include "features/pos/presentation/customer_display/pos_display_products_step.h"

#include "features/pos/application/pos_totals_rows.h"

#include "core/money/decimal_money.h"
#include "core/money/money_text.h"

#include "presentation/theme/colors.h"
#include "presentation/widgets/amount_label.h"
#include "presentation/widgets/progress_ring.h"

#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHash>
#include <QLabel>
#include <QScrollArea>
#include <QVBoxLayout>

#include <algorithm>

namespace tallora {
namespace {

// One dimension is fixed at a pixel and the other is left to the layout. The line is made without
// a parent and belongs to the widget whose layout takes it.
QFrame* divider(const PosDisplayColors& colors, bool vertical = false) {
  auto* line = new QFrame;
  if (vertical) {
    line->setFixedWidth(1);
  } else {
    line->setFixedHeight(1);
  }
  line->setStyleSheet(QStringLiteral("background: %1;").arg(cssColor(colors.border)));
  return line;
}

// Three columns: position, texts, amounts. position counts from 1, and the row comes back without
// a parent, for the caller's layout to adopt.
QWidget* lineRow(int position, const PosItem& item, const PosDisplayColors& colors, bool tight) {
  auto* row = new QWidget;
  row->setObjectName(QStringLiteral("displayLine"));
  auto* layout = new QHBoxLayout(row);
  layout->setContentsMargins(20, tight ? 8 : 14, 20, tight ? 8 : 14);
  layout->setSpacing(16);

  auto* number = pos_display::label(QString::number(position), 15, colors.accent, true);
  number->setFixedSize(36, 36);
  number->setAlignment(Qt::AlignCenter);
  // A copy, so the transparency meant for the badge does not reach the accent colour used
  // elsewhere.
  QColor tint = colors.accent;
  tint.setAlphaF(colors.dark ? 0.22 : 0.10);
  // setStyleSheet replaces the whole sheet, so the label's own rules are read back and the badge's
  // are added after them.
  number->setStyleSheet(number->styleSheet() +
                        QStringLiteral("background: %1; border-radius: 10px;").arg(cssColor(tint)));
  layout->addWidget(number, 0, Qt::AlignTop);

  auto* texts = new QVBoxLayout;
  texts->setSpacing(4);
  auto* name = pos_display::label(item.name, 18, colors.text, true);
  name->setObjectName(QStringLiteral("lineName"));
  name->setWordWrap(true);
  texts->addWidget(name);
  QString detail =
      pos_display::quantity(item.quantity) + QStringLiteral(" × ") + MoneyText::plainUnitPrice(item.unitPrice);
  // hasCodeMain() guards the dereference; without a code the detail starts at the quantity.
  if (item.hasCodeMain()) detail = item.codeMain->trimmed() + QStringLiteral("  ·  ") + detail;
  auto* details = pos_display::label(detail, 14, colors.muted);
  details->setObjectName(QStringLiteral("lineDetail"));
  // Broken between words on a narrow window, never inside the price.
  details->setWordWrap(true);
  texts->addWidget(details);
  // The stretch of 1 hands the spare width to the texts, so a long name wraps there while the
  // amounts keep their own width.
  layout->addLayout(texts, 1);

  auto* amounts = new QVBoxLayout;
  amounts->setSpacing(2);
  // Worked out from the item and not taken from the quote, so a line has its amount before any
  // quote is in.
  auto* amount = pos_display::amount(pos_display::money(DecimalMoney::lineTotal(item.quantity, item.unitPrice)), 20, colors.text);
  amount->setObjectName(QStringLiteral("lineAmount"));
  amount->setAlignment(Qt::AlignRight);
  amounts->addWidget(amount);
  auto* caption = pos_display::label(QStringLiteral("Total"), 12, colors.muted);
  caption->setAlignment(Qt::AlignRight);
  amounts->addWidget(caption);
  layout->addLayout(amounts);
  return row;
}

// A sum's caption over its amount; tight, beside it.
QWidget* summaryEntry(const QString& caption, const QString& value, const QString& name,
                      const PosDisplayColors& colors, bool tight) {
  auto* entry = new QWidget;
  // The cast gives both arms of the conditional one type; QHBoxLayout* and QVBoxLayout* have no
  // common one by themselves.
  QBoxLayout* layout = tight ? static_cast<QBoxLayout*>(new QHBoxLayout(entry)) : new QVBoxLayout(entry);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(tight ? 6 : 2);
  // Beside each other, the caption at 13 and the amount at 16 stand on one baseline in spite of
  // their sizes.
  layout->addWidget(pos_display::label(caption, 13, colors.muted), 0, Qt::AlignBaseline);
  auto* amount = pos_display::amount(value, tight ? 16 : 20, colors.text);
  amount->setObjectName(name);
  layout->addWidget(amount, 0, Qt::AlignBaseline);
  return entry;
}

}  // namespace

PosDisplayProductsStep::PosDisplayProductsStep(PosCustomerDisplayState state, QWidget* parent)
    : PosDisplayStep(QStringLiteral("products"), std::move(state), parent) {
  // Called here and not in the base constructor: build() is virtual, and this class's version can
  // be reached only once the base part is complete.
  rebuild();
}

double PosDisplayProductsStep::_localSubtotal(const PosCustomerDisplayState& state) {
  double sum = 0;
  for (const PosItem& item : state.items) sum = DecimalMoney::roundToCents(sum + DecimalMoney::lineTotal(item.quantity, item.unitPrice));
  return sum;
}

void PosDisplayProductsStep::build(QVBoxLayout* layout, const PosDisplayColors& colors) {
  const PosCustomerDisplayState& current = state();
  const bool small = compact();
  // Noted first, so the whole pass uses one value and resizeEvent() can tell when the height has
  // crossed the limit since.
  builtTight_ = tight();

  auto* area = new QWidget;
  auto* areaRow = new QHBoxLayout(area);
  const int side = wide() ? 56 : 24;
  // Tight is tested before compact because a tight window is compact too. A height of 600 is
  // compact only and gets 24 above and 20 below; 500 gets 12 and 10.
  areaRow->setContentsMargins(side, builtTight_ ? 12 : small ? 24 : 36, side, builtTight_ ? 10 : small ? 20 : 28);
  auto* content = new QWidget;
  // With side margins of 56, the column stops growing at a window width of 1212 (1100 + 2 × 56).
  content->setMaximumWidth(1100);
  areaRow->addWidget(content);
  auto* column = new QVBoxLayout(content);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(builtTight_ ? 10 : 18);

  auto* header = new QHBoxLayout;
  header->setSpacing(builtTight_ ? 10 : 14);
  header->addWidget(pos_display::icon(pos_display::kBagIcon, builtTight_ ? 24 : 32, colors.accent));
  auto* titles = new QVBoxLayout;
  titles->setSpacing(2);
  titles->addWidget(pos_display::label(QStringLiteral("Tu compra"), builtTight_ ? 20 : 26, colors.text, true));
  // Tight, the count's pill says it alone.
  auto* count = pos_display::label(pos_display::productsLabel(current.items.size()), 14, colors.muted);
  count->setObjectName(QStringLiteral("productsLabel"));
  count->setVisible(!builtTight_);
  titles->addWidget(count);
  header->addLayout(titles, 1);
  auto* pill = pos_display::label(QString::number(current.items.size()), 15, colors.onFill, true);
  pill->setObjectName(QStringLiteral("productsCount"));
  pill->setAlignment(Qt::AlignCenter);
  // A minimum and not a fixed width, so a longer count widens the pill. Its radius of 15 is half
  // its height of 30, which rounds the ends fully.
  pill->setMinimumWidth(44);
  pill->setFixedHeight(30);
  pill->setStyleSheet(
      pill->styleSheet() +
      QStringLiteral("background: %1; border-radius: 15px; padding: 0 10px;").arg(cssColor(colors.accent)));
  header->addWidget(pill, 0, Qt::AlignVCenter);
  // Tight, the header rises to the page's close button: the pill keeps clear of it.
  if (builtTight_) header->addSpacing(28);
  column->addLayout(header);

  auto* card = new QFrame;
  card->setObjectName(QStringLiteral("linesCard"));
  // The id selector keeps the border on the card itself; a rule without one would pass down to the
  // labels inside.
  card->setStyleSheet(QStringLiteral("#linesCard { background: %1; border: 1px solid %2; border-radius: 18px; }")
                          .arg(cssColor(colors.card), cssColor(colors.border)));
  auto* cardLayout = new QVBoxLayout(card);
  // One pixel on each side keeps the rows off the card's own border.
  cardLayout->setContentsMargins(1, 1, 1, 1);
  if (current.items.isEmpty()) {
    // This stretch and the one after the hint share the spare height, which centres the message.
    cardLayout->addStretch(1);
    cardLayout->addWidget(pos_display::icon(pos_display::kBagIcon, 44, colors.muted), 0, Qt::AlignHCenter);
    auto* waiting = pos_display::label(QStringLiteral("Esperando productos"), 20, colors.text, true);
    waiting->setAlignment(Qt::AlignCenter);
    cardLayout->addWidget(waiting);
    auto* hint = pos_display::label(QStringLiteral("Los productos aparecerán aquí."), 15, colors.muted);
    hint->setAlignment(Qt::AlignCenter);
    cardLayout->addWidget(hint);
    cardLayout->addStretch(1);
  } else {
    auto* list = new QWidget;
    list->setObjectName(QStringLiteral("displayLines"));
    list->setStyleSheet(QStringLiteral("background: transparent;"));
    auto* rows = new QVBoxLayout(list);
    rows->setContentsMargins(0, 0, 0, 0);
    rows->setSpacing(0);
    for (qsizetype i = 0; i < current.items.size(); ++i) {
      // Dividers go between rows: three items get two.
      if (i > 0) rows->addWidget(divider(colors));
      rows->addWidget(lineRow(static_cast<int>(i + 1), current.items.at(i), colors, builtTight_));
    }
    // Takes the leftover height, so a few rows stay at the top at their own size.
    rows->addStretch(1);
    auto* scroll = new QScrollArea;
    // The list follows the viewport's width, which is what makes long names wrap rather than
    // scroll sideways.
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setStyleSheet(QStringLiteral("QScrollArea { background: transparent; }"));
    scroll->setWidget(list);
    cardLayout->addWidget(scroll);
  }
  column->addWidget(card, 1);
  layout->addWidget(area, 1);

  // The summary bar across the window: one row where it fits.
  QWidget* bar = summaryBar(true, colors);
  // Measured on the one-row bar and kept even if that bar is dropped, because resizeEvent() needs
  // it to see when one row fits again. A need of 900 in a window of 800 leads to the stacked form.
  oneRowNeeds_ = bar->sizeHint().width();
  oneRow_ = oneRowNeeds_ <= width();
  if (!oneRow_) {
    // Not yet in any layout, so it can be deleted directly.
    delete bar;
    bar = summaryBar(false, colors);
  }
  layout->addWidget(bar);
}

void PosDisplayProductsStep::resizeEvent(QResizeEvent* event) {
  PosDisplayStep::resizeEvent(event);
  // The base call may already have rebuilt at a compact or wide limit. That refreshed these fields
  // for the current size, so the test then fails and the content is not built twice.
  if ((oneRowNeeds_ <= width()) != oneRow_ || tight() != builtTight_) rebuild();
}

// Gives back a bar without a parent, which the caller must place or delete. From the top, the
// stacked form holds the customer, the sums and the row with the total; when tight, the customer
// shares the total's row.
QWidget* PosDisplayProductsStep::summaryBar(bool oneRow, const PosDisplayColors& colors) const {
  const PosCustomerDisplayState& current = state();
  auto* bar = new QFrame;
  bar->setObjectName(QStringLiteral("summaryBar"));
  bar->setStyleSheet(QStringLiteral("#summaryBar { background: %1; border-top: 1px solid %2; }")
                         .arg(cssColor(colors.card), cssColor(colors.border)));
  const int side = wide() ? 56 : 24;
  // The local hides the method of the same name, hence the explicit this.
  const bool tight = this->tight();
  auto* stack = new QVBoxLayout(bar);
  stack->setContentsMargins(side, oneRow ? 18 : tight ? 10 : 14, side, oneRow ? 18 : tight ? 10 : 14);
  stack->setSpacing(tight ? 8 : 12);
  auto* row = new QHBoxLayout;
  row->setSpacing(28);
  stack->addLayout(row);
  if (current.hasCustomer) {
    auto* customer = new QWidget;
    auto* customerColumn = new QVBoxLayout(customer);
    customerColumn->setContentsMargins(0, 0, 0, 0);
    customerColumn->setSpacing(2);
    customerColumn->addWidget(pos_display::label(QStringLiteral("Cliente"), 13, colors.muted));
    auto* name = pos_display::label(current.customerName.value_or(QString()), 18, colors.text, true);
    name->setObjectName(QStringLiteral("summaryCustomer"));
    name->setWordWrap(true);
    customerColumn->addWidget(name);
    if (oneRow) {
      // A long name breaks over lines in a column of its own.
      customer->setFixedWidth(240);
      row->addWidget(customer);
      row->addWidget(divider(colors, true));
    } else if (tight) {
      // Beside the total, which has room to its left.
      row->addWidget(customer, 1);
    } else {
      // Index 0 puts the customer above the total's row, already in the stack.
      stack->insertWidget(0, customer);
    }
  }
  // The sums are the cashier's quote, row for row, or none while it is not in.
  const bool quoted = current.subtotal && current.total;
  // Subtotal and total must both be present, which makes their dereferences valid; another missing
  // amount counts as 0.
  if (quoted) {
    const PosTotalsAmounts amounts{.subtotal = *current.subtotal,
                                   .discount = current.discount.value_or(0),
                                   .iva = current.iva.value_or(0),
                                   .ice = current.ice.value_or(0),
                                   .irbpnr = current.irbpnr.value_or(0),
                                   .tip = current.tip.value_or(0)};
    // Keyed by the visible label: a label changed in posTotalsRows() must change here too, or its
    // amount gets an empty object name.
    static const QHash<QString, QString> names{{QStringLiteral("Subtotal"), QStringLiteral("summarySubtotal")},
                                               {QStringLiteral("Descuento"), QStringLiteral("summaryDiscount")},
                                               {QStringLiteral("IVA"), QStringLiteral("summaryIva")},
                                               {QStringLiteral("ICE"), QStringLiteral("summaryIce")},
                                               {QStringLiteral("IRBPNR"), QStringLiteral("summaryIrbpnr")},
                                               {QStringLiteral("Propina"), QStringLiteral("summaryTip")}};
    // Stacked, the sums fill lines of as many as the width holds.
    auto* grid = new QGridLayout;
    grid->setHorizontalSpacing(28);
    grid->setVerticalSpacing(tight ? 4 : 10);
    const QList<PosTotalsRow> rows = posTotalsRows(amounts);
    // The added 28 makes up for the gap the last entry does not need. A width of 600 with sides of
    // 24 gives (600 - 48 + 28) / 150 = 3 per line. The minimum of 1 keeps a very narrow window
    // from dividing by zero below.
    const int perLine = oneRow ? static_cast<int>(rows.size()) : std::max(1, (width() - 2 * side + 28) / (tight ? 140 : 150));
    for (qsizetype i = 0; i < rows.size(); ++i) {
      const PosTotalsRow& entry = rows.at(i);
      grid->addWidget(summaryEntry(entry.label,
                                   (entry.subtracted ? QStringLiteral("-") : QString()) + pos_display::money(entry.amount),
                                   names.value(entry.label), colors, tight && !oneRow),
                      static_cast<int>(i) / perLine, static_cast<int>(i) % perLine);
    }
    if (oneRow) {
      row->addLayout(grid);
    } else {
      // An empty column after the last takes the spare width, so the entries stay together at the
      // left.
      grid->setColumnStretch(perLine, 1);
      // The total's row is last in the stack, so this index puts the sums just above it, with or
      // without a customer on top.
      stack->insertLayout(stack->count() - 1, grid);
    }
  }
  // Pushes the total to the right. It is left out where the tight customer column already
  // stretches and does the same.
  if (!tight || oneRow || !current.hasCustomer) row->addStretch(1);
  // Independent of the quote: the ring can stand beside an amount or beside "Calculando…".
  if (current.isQuoting) {
    auto* ring = new ProgressRing(20, colors.accent);
    ring->setObjectName(QStringLiteral("quotingIndicator"));
    row->addWidget(ring);
  }
  auto* totalColumn = new QVBoxLayout;
  totalColumn->setSpacing(0);
  auto* caption = pos_display::label(QStringLiteral("TOTAL"), 13, colors.muted, true);
  caption->setAlignment(Qt::AlignRight);
  totalColumn->addWidget(caption);
  QLabel* total = quoted ? pos_display::amount(pos_display::money(*current.total), tight && !oneRow ? 30 : 36, colors.accent)
                         : pos_display::label(QStringLiteral("Calculando…"), 24, colors.muted, true);
  total->setObjectName(QStringLiteral("summaryTotal"));
  total->setAlignment(Qt::AlignRight);
  totalColumn->addWidget(total);
  row->addLayout(totalColumn);
  return bar;
}

}  // namespace tallora
