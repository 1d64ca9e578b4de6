/*
 * Shows the history of SRI answers as a card with a fixed header and a column that is rebuilt on
 * each render. The constructor builds the header, the live mark and an empty list; render then
 * fills in the mark and replaces the whole content of the list. The column holds either one line
 * of text (loading, failed or waiting) or one row per answer, in the order the state gives them.
 */
#include "features/billing/invoice/presentation/widgets/sri_response_history_card.h"

#include "features/billing/invoice/presentation/state/invoice_status.h"
#include "features/billing/invoice/presentation/state/sri_response_history_state.h"
#include "features/billing/invoice/presentation/widgets/invoice_card_parts.h"
#include "features/billing/invoice/presentation/widgets/invoice_status_colors.h"
#include "presentation/theme/material_icons.h"
#include "presentation/theme/text_style.h"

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
  sriHeader->addWidget(selectable(textLabel(QStringLiteral("Estado SRI"), kStrong, this)), 1);
  // Stays without text until the first render, which sets both its words and its colour.
  liveMark_ = selectable(textLabel(QString(), kMuted, this));
  liveMark_->setWordWrap(false);
  liveMark_->setObjectName(QStringLiteral("SriLiveMark"));
  sriHeader->addWidget(liveMark_);
  sriColumn->addLayout(sriHeader);
  list_ = new QWidget(this);
  list_->setObjectName(QStringLiteral("SriHistory"));
  // Built with list_ as parent, the layout installs itself there; render reaches it again through
  // list_->layout().
  new QVBoxLayout(list_);
  sriColumn->addWidget(list_);
}

void SriResponseHistoryCard::render(const SriResponseHistoryState& s) {
  liveMark_->setText(s.live ? QStringLiteral("● En vivo") : QStringLiteral("● Historial"));
  setTextColor(liveMark_, s.live ? kLiveMark : kStillMark);
  QLayout* column = list_->layout();
  // takeAt gives up the layout item but leaves its widget a child of list_, so both are deleted;
  // otherwise old rows would stay on screen under the new ones. It returns null once the column is
  // empty, which ends the loop.
  while (QLayoutItem* item = column->takeAt(0)) {
    delete item->widget();
    delete item;
  }
  // Loading wins over everything else: answers already in the state are not drawn while it is set.
  if (s.loading) {
    column->addWidget(selectable(textLabel(QStringLiteral("Cargando…"), kMuted, list_)));
    return;
  }
  // An error is shown only when there are no answers; with some to show, they are listed and the
  // error is left out.
  if (s.items.isEmpty()) {
    column->addWidget(selectable(textLabel(s.error ? QStringLiteral("No se pudo obtener el estado del SRI.")
                                                   : QStringLiteral("Esperando respuesta del SRI…"),
                                           kMuted, list_)));
    return;
  }
  for (const SriResponseHistoryItem& item : s.items) {
    // An answer without an SRI status is judged by its response type, and the same value then
    // decides the colour, the title and the message.
    const QString status = item.sriStatus.isEmpty() ? item.typeResponse : item.sriStatus;
    const ColorRole colour = invoiceStatusRole(invoice_status::timelineTone(status));
    auto* row = new QWidget(list_);
    row->setObjectName(QStringLiteral("SriTimelineItem"));
    auto* line = new QHBoxLayout(row);
    line->setContentsMargins(0, 0, 0, 0);
    auto* dot = new QLabel(QStringLiteral("●"), row);
    setTextColor(dot, colour);
    line->addWidget(dot, 0, Qt::AlignTop);
    auto* texts = new QVBoxLayout;
    auto* titleRow = new QHBoxLayout;
    QLabel* title = selectable(textLabel(invoice_status::timelineTitle(status), kStrong, row));
    title->setObjectName(QStringLiteral("SriTimelineTitle"));
    titleRow->addWidget(title, 1);
    titleRow->addWidget(
        selectable(textLabel(item.createdAt.toLocalTime().toString(QStringLiteral("HH:mm")), kMuted, row)));
    texts->addLayout(titleRow);
    const QString message = invoice_status::timelineMessage(item.message, status);
    if (!message.isEmpty()) texts->addWidget(selectable(textLabel(message, kMuted, row)));
    line->addLayout(texts, 1);
    column->addWidget(row);
  }
}

}  // namespace tallora
