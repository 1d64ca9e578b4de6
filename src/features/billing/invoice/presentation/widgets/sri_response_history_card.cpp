#include "features/billing/invoice/presentation/widgets/sri_response_history_card.h"

#include "features/billing/invoice/presentation/state/invoice_status.h"
#include "features/billing/invoice/presentation/state/sri_response_history_state.h"
#include "features/billing/invoice/presentation/widgets/invoice_card_parts.h"
#include "features/billing/invoice/presentation/widgets/invoice_status_colors.h"
#include "presentation/theme/material_icons.h"
#include "presentation/theme/app_theme.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace tallora {

using namespace invoice_card;

SriResponseHistoryCard::SriResponseHistoryCard(QWidget* parent) : QFrame(parent) {
  styleCard(this);
  setObjectName(QStringLiteral("InvoiceSriHistory"));
  auto* sriColumn = new QVBoxLayout(this);
  auto* sriHeader = new QHBoxLayout;
  sriHeader->addWidget(icon(MaterialIcons::checkCircle, kGreen, this));
  sriHeader->addWidget(text(QStringLiteral("Estado SRI"), this, nullptr, true), 1);
  liveMark_ = text(QString(), this, "muted");
  liveMark_->setWordWrap(false);
  liveMark_->setObjectName(QStringLiteral("SriLiveMark"));
  sriHeader->addWidget(liveMark_);
  sriColumn->addLayout(sriHeader);
  list_ = new QWidget(this);
  list_->setObjectName(QStringLiteral("SriHistory"));
  new QVBoxLayout(list_);
  sriColumn->addWidget(list_);
}

void SriResponseHistoryCard::render(const SriResponseHistoryState& s) {
  liveMark_->setText(s.live ? QStringLiteral("● En vivo") : QStringLiteral("● Historial"));
  AppTheme::setThemedStyleSheet(liveMark_, QStringLiteral("color: %1;").arg(roleName(s.live ? kLiveMark : kStillMark)));
  QLayout* column = list_->layout();
  while (QLayoutItem* item = column->takeAt(0)) {
    delete item->widget();
    delete item;
  }
  if (s.loading) {
    column->addWidget(text(QStringLiteral("Cargando…"), list_, "muted"));
    return;
  }
  if (s.items.isEmpty()) {
    column->addWidget(text(s.error ? QStringLiteral("No se pudo obtener el estado del SRI.")
                                   : QStringLiteral("Esperando respuesta del SRI…"),
                           list_, "muted"));
    return;
  }
  for (const SriResponseHistoryItem& item : s.items) {
    const QString status = item.sriStatus.isEmpty() ? item.typeResponse : item.sriStatus;
    const ColorRole colour = invoiceStatusRole(invoice_status::timelineTone(status));
    auto* row = new QWidget(list_);
    row->setObjectName(QStringLiteral("SriTimelineItem"));
    auto* line = new QHBoxLayout(row);
    line->setContentsMargins(0, 0, 0, 0);
    auto* dot = new QLabel(QStringLiteral("●"), row);
    AppTheme::setThemedStyleSheet(dot, QStringLiteral("color: %1;").arg(roleName(colour)));
    line->addWidget(dot, 0, Qt::AlignTop);
    auto* texts = new QVBoxLayout;
    auto* titleRow = new QHBoxLayout;
    QLabel* title = text(invoice_status::timelineTitle(status), row, nullptr, true);
    title->setObjectName(QStringLiteral("SriTimelineTitle"));
    titleRow->addWidget(title, 1);
    titleRow->addWidget(text(item.createdAt.toLocalTime().toString(QStringLiteral("HH:mm")), row, "muted"));
    texts->addLayout(titleRow);
    const QString message = invoice_status::timelineMessage(item.message, status);
    if (!message.isEmpty()) texts->addWidget(text(message, row, "muted"));
    line->addLayout(texts, 1);
    column->addWidget(row);
  }
}

}  // namespace tallora
