#pragma once

#include "features/billing/invoice/presentation/state/invoice_status.h"

#include <QColor>

namespace tallora {

// The colours of the status classes: the list's badges and the header's pill
// use one set, the tax authority's timeline the other.
QColor invoiceStatusColor(InvoiceStatusTone tone);
QColor invoiceTimelineColor(InvoiceStatusTone tone);

}  // namespace tallora
