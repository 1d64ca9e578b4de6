/*
 * Keeps the last scheduled invoice id per gate and once for the process, refusing an id equal to
 * either.
 */
#include "features/billing/invoice/application/printing/pos_auto_print.h"

namespace tallora {
namespace {

std::optional<QString>& sharedLastScheduled() {
  static std::optional<QString> id;
  return id;
}

}  // namespace

bool PosAutoPrintGate::schedule(const QString& invoiceId) {
  if (invoiceId.isEmpty()) return false;
  // The gate's own id still refuses a repeat after another gate replaces the shared one.
  if (lastScheduled_ == invoiceId || sharedLastScheduled() == invoiceId) return false;
  lastScheduled_ = invoiceId;
  sharedLastScheduled() = invoiceId;
  return true;
}

void PosAutoPrintGate::resetShared() { sharedLastScheduled().reset(); }

}  // namespace tallora
