#include "features/billing/invoice/presentation/widgets/invoice_totals_card.h"

#include "core/money/decimal_money.h"
#include "features/billing/invoice/domain/entities/invoice_detail.h"
#include "features/billing/invoice/presentation/widgets/invoice_card_parts.h"
#include "presentation/theme/app_theme.h"
#include "presentation/theme/text_style.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

#include <utility>

namespace tallora {

using namespace invoice_card;

namespace {

// What the customer pays stands out from the lines above it: a band on the
// accent's tint with the amount in large type.
QFrame* totalBand(double total, QWidget* parent) {
  auto* band = new QFrame(parent);
  band->setObjectName(QStringLiteral("InvoiceTotalBand"));
  AppTheme::setThemedStyleSheet(band, QStringLiteral("QFrame#InvoiceTotalBand { background: @accentSoft; border-radius: 12px; }"));
  auto* row = new QHBoxLayout(band);
  row->setContentsMargins(14, 10, 14, 10);
  QLabel* label = selectable(textLabel(QStringLiteral("Total"), {.style = TextStyle::emphasis}, band));
  label->setWordWrap(false);
  row->addWidget(label, 1, Qt::AlignVCenter);
  QLabel* value = selectable(textLabel(dollars(total), kTotal, band));
  value->setObjectName(QStringLiteral("InvoiceTotalBandValue"));
  value->setWordWrap(false);
  value->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  row->addWidget(value, 0, Qt::AlignVCenter);
  return band;
}

}  // namespace

InvoiceTotalsCard::InvoiceTotalsCard(const InvoiceDetail& d, QWidget* parent) : QFrame(parent) {
  styleCard(this);
  setObjectName(QStringLiteral("InvoiceSummary"));
  auto* summaryColumn = new QVBoxLayout(this);
  summaryColumn->addWidget(selectable(textLabel(QStringLiteral("Resumen de totales"), kStrong, this)));
  summaryColumn->addWidget(divider(this));
  // The total without taxes is already net of the discount: the subtotal the
  // discount is taken from is the two together, as the point of sale shows it.
  const double beforeDiscount = DecimalMoney::roundToCents(d.totalWithoutTaxes + d.totalDiscount);
  summaryColumn->addLayout(pair(QStringLiteral("Subtotal"), dollars(beforeDiscount), this));
  if (d.totalDiscount > 0)
    summaryColumn->addLayout(pair(QStringLiteral("Descuento"), u'-' + dollars(d.totalDiscount), this));
  for (const auto& [label, amount] : {std::pair{"IVA", d.iva}, std::pair{"ICE", d.ice}, std::pair{"IRBPNR", d.irbpnr},
                                      std::pair{"Propina", d.tip}}) {
    if (amount > 0) summaryColumn->addLayout(pair(QLatin1String(label), dollars(amount), this));
  }
  summaryColumn->addWidget(totalBand(d.totalValue, this));
  // Shown as written, "N/A" included: it is what the invoice carries.
  if (!d.observation.isEmpty()) {
    summaryColumn->addWidget(divider(this));
    QLabel* observation =
        selectable(textLabel(d.observation, {.style = TextStyle::caption, .color = ColorRole::onSurfaceVariant}, this));
    observation->setObjectName(QStringLiteral("InvoiceObservation"));
    summaryColumn->addWidget(observation);
  }
}

}  // namespace tallora
