#pragma once

#include "features/billing/invoice/presentation/state/invoice_status.h"
#include "presentation/theme/theme_roles.h"

namespace tallora {

// The colour of a status class, as text or an icon (its tint under a pill):
// the list's badges, the header's pill and the tax authority's timeline.
ColorRole invoiceStatusRole(InvoiceStatusTone tone);

}  // namespace tallora
