/*
 * Maps the tone of a status to a theme colour role; a tone without a role of its own falls to
 * pending.
 */
#include "features/billing/invoice/presentation/widgets/invoice_status_colors.h"

namespace tallora {

ColorRole invoiceStatusRole(InvoiceStatusTone tone) {
  switch (tone) {
    case InvoiceStatusTone::done: return ColorRole::authorized;
    case InvoiceStatusTone::failed: return ColorRole::error;
    case InvoiceStatusTone::inProgress: return ColorRole::accentText;
    case InvoiceStatusTone::other: break;
  }
  return ColorRole::pending;
}

}  // namespace tallora
