#include "features/billing/invoice/presentation/widgets/invoice_totals_card.h"

#include "features/billing/invoice/domain/entities/invoice_detail.h"
#include "features/billing/invoice/presentation/widgets/invoice_card_parts.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

#include <utility>

namespace tallora {

using namespace invoice_card;

InvoiceTotalsCard::InvoiceTotalsCard(const InvoiceDetail& d, QWidget* parent) : QFrame(parent) {
  styleCard(this);
  setObjectName(QStringLiteral("InvoiceSummary"));
  auto* summaryColumn = new QVBoxLayout(this);
  summaryColumn->addWidget(text(QStringLiteral("Resumen de totales"), this, nullptr, true));
  summaryColumn->addLayout(pair(QStringLiteral("Subtotal"), dollars(d.totalWithoutTaxes), this));
  if (d.totalDiscount > 0)
    summaryColumn->addLayout(pair(QStringLiteral("Descuento"), u'-' + dollars(d.totalDiscount), this));
  for (const auto& [label, amount] : {std::pair{"IVA", d.iva}, std::pair{"ICE", d.ice}, std::pair{"IRBPNR", d.irbpnr},
                                      std::pair{"Propina", d.tip}}) {
    if (amount > 0) summaryColumn->addLayout(pair(QLatin1String(label), dollars(amount), this));
  }
  summaryColumn->addLayout(pair(QStringLiteral("Total"), dollars(d.totalValue), this, true));
  // Shown as written, "N/A" included: it is what the invoice carries.
  if (!d.observation.isEmpty()) {
    QLabel* observation = text(d.observation, this, "muted");
    observation->setObjectName(QStringLiteral("InvoiceObservation"));
    summaryColumn->addWidget(observation);
  }
}

}  // namespace tallora
