/*
 * Turns the summary into label, value and caption tiles, then lays them out in one row. `tilesOf`
 * yields plain data without widgets, and `metricTile` builds a card from each entry. The cards are
 * made once in the constructor, so new figures need a new DashboardMetrics.
 */
#include "features/dashboard/presentation/widgets/dashboard_metrics.h"

#include "features/dashboard/presentation/state/dashboard_format.h"
#include "features/dashboard/presentation/widgets/dashboard_ui.h"
#include "presentation/theme/material_icons.h"
#include "presentation/theme/text_style.h"
#include "presentation/widgets/amount_label.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace tallora {
namespace {

constexpr char16_t kPayments = 0xef63;

// One key figure: its icon square and label, then the value over its caption.
QFrame* metricTile(const DashboardMetrics::Tile& tile, QWidget* parent) {
  QFrame* card = DashboardUi::card(parent);
  card->setObjectName(QStringLiteral("DashboardMetric"));
  auto* column = new QVBoxLayout(card);
  column->setContentsMargins(16, 14, 16, 14);
  column->setSpacing(4);
  auto* header = new QHBoxLayout;
  header->setSpacing(10);
  header->addWidget(DashboardUi::iconSquare(tile.icon, tile.color, 32, card), 0, Qt::AlignTop);
  QLabel* label =
      textLabel(tile.label,
                {.style = TextStyle::note, .weight = TextWeight::semibold, .color = ColorRole::onSurfaceVariant}, card);
  label->setWordWrap(true);
  const int lines = DashboardUi::isNarrow(parent) ? 4 : 2;
  // A line spacing of 16 with two lines gives 34 px; the cap keeps a long label from squeezing the
  // figure out of the row's fixed height.
  label->setMaximumHeight(label->fontMetrics().lineSpacing() * lines + 2);
  header->addWidget(label, 1);
  column->addLayout(header);
  // Pushes the figure and caption to the bottom, so they line up across tiles whose labels wrap
  // differently.
  column->addStretch(1);
  // The figure is 24 px black, between the scale's steps and above its
  // heaviest weight, and steps down where a large one needs it.
  QFont figure = textFont(TextStyle::amount);
  figure.setPixelSize(24);
  figure.setWeight(QFont::Black);
  auto* value = new AmountLabel(tile.value, figure, card);
  value->setObjectName(QStringLiteral("MetricValue"));
  column->addWidget(value);
  QLabel* caption = textLabel(tile.caption, {.style = TextStyle::caption, .color = ColorRole::onSurfaceVariant}, card);
  caption->setObjectName(QStringLiteral("MetricCaption"));
  // With its text width ignored, a long caption can't widen its tile and upset the equal thirds.
  caption->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
  column->addWidget(caption);
  return card;
}

}  // namespace

DashboardMetrics::DashboardMetrics(const DashboardSummary& summary, QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("DashboardMetrics"));
  setFixedHeight(132);
  auto* row = new QHBoxLayout(this);
  row->setContentsMargins(0, 0, 0, 0);
  row->setSpacing(12);
  // The same stretch for each tile shares the width out evenly.
  for (const Tile& tile : tilesOf(summary)) row->addWidget(metricTile(tile, this), 1);
}

// Lists the tiles in display order, left to right. The counts use plain QString::number, so 1500
// reads "1500" without grouping, while the average ticket goes through DashboardFormat. The last
// caption is singular for exactly 1: 0 gives "0 clientes hoy" and 1 gives "1 cliente hoy".
QList<DashboardMetrics::Tile> DashboardMetrics::tilesOf(const DashboardSummary& summary) {
  return {
      {QStringLiteral("Comprobantes"), QString::number(summary.todayInvoices),
       QString::number(summary.pendingInvoices) + QStringLiteral(" en proceso"), MaterialIcons::receipt,
       ColorRole::accentText},
      {QStringLiteral("Clientes"), QString::number(summary.totalCustomers),
       QStringLiteral("+") + QString::number(summary.newCustomersMonth) + QStringLiteral(" este mes"),
       MaterialIcons::people, ColorRole::accentText},
      {QStringLiteral("Ticket promedio"), DashboardFormat::money(summary.averageTicket),
       QString::number(summary.todayCustomers) +
           (summary.todayCustomers == 1 ? QStringLiteral(" cliente hoy") : QStringLiteral(" clientes hoy")),
       kPayments, ColorRole::authorized},
  };
}

}  // namespace tallora
