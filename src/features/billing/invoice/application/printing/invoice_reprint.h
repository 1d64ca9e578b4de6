#pragma once

#include "features/billing/invoice/application/printing/pos_ticket_context.h"
#include "features/billing/invoice/domain/entities/invoice.h"
#include "features/billing/invoice/domain/entities/invoice_detail.h"
#include "features/billing/invoice/domain/entities/pos_item.h"
#include "features/taxpayer/domain/entities/taxpayer.h"

#include <QList>

#include <optional>

namespace tallora {

// The receipt ticket of an invoice read back from the server: the invoice,
// its lines and its parties as the ticket takes them. Term, customer address
// and IVA subtotal come from the detail; when it lacks one, the context marks
// it unknown and the ticket leaves its line off.
struct InvoiceReprint {
  Invoice invoice;
  QList<PosItem> items;
  PosTicketContext context;

  static InvoiceReprint fromDetail(const InvoiceDetail& detail, const std::optional<Taxpayer>& taxpayer);
};

}  // namespace tallora
