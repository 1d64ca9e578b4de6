#include "features/billing/invoice/presentation/widgets/invoice_status_colors.h"

namespace tallora {

QColor invoiceStatusColor(InvoiceStatusTone tone) {
  switch (tone) {
    case InvoiceStatusTone::done: return QColor(0xFF34C759);
    case InvoiceStatusTone::failed: return QColor(0xFFFF3B30);
    case InvoiceStatusTone::inProgress: return QColor(0xFF007AFF);
    case InvoiceStatusTone::other: break;
  }
  return QColor(0xFFFF9500);
}

QColor invoiceTimelineColor(InvoiceStatusTone tone) {
  switch (tone) {
    case InvoiceStatusTone::done: return QColor(0xFF30D158);
    case InvoiceStatusTone::failed: return QColor(0xFFFF453A);
    case InvoiceStatusTone::inProgress: return QColor(0xFF0A84FF);
    case InvoiceStatusTone::other: break;
  }
  return QColor(0xFFFF9F0A);
}

}  // namespace tallora
