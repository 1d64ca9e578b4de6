/*
 * Builds the three outcomes of looking up a spoken customer. The constructor is private, so the
 * factories keep type and content in step: a customer comes only with `found`, candidates only
 * with `multiple`.
 */
#include "features/pos/application/voice/invoice_voice_customer_resolution.h"

namespace tallora {
namespace {

QString typeName(InvoiceVoiceCustomerResolutionType type) {
  switch (type) {
    case InvoiceVoiceCustomerResolutionType::found:
      return QStringLiteral("InvoiceVoiceCustomerResolutionType.found");
    case InvoiceVoiceCustomerResolutionType::multiple:
      return QStringLiteral("InvoiceVoiceCustomerResolutionType.multiple");
    case InvoiceVoiceCustomerResolutionType::notFound:
      // Leaves the switch for the return below it, so the function ends in a return for any value.
      break;
  }
  return QStringLiteral("InvoiceVoiceCustomerResolutionType.notFound");
}

}  // namespace

InvoiceVoiceCustomerResolution InvoiceVoiceCustomerResolution::found(Customer customer) {
  return {InvoiceVoiceCustomerResolutionType::found, std::move(customer), {}};
}

InvoiceVoiceCustomerResolution InvoiceVoiceCustomerResolution::multiple(QList<Customer> candidates) {
  // Releases spare capacity before the list is kept. Its size is not checked: a list of one still
  // counts as `multiple`, and the resolver makes use of that.
  candidates.squeeze();
  return {InvoiceVoiceCustomerResolutionType::multiple, std::nullopt, std::move(candidates)};
}

const InvoiceVoiceCustomerResolution& InvoiceVoiceCustomerResolution::notFound() {
  // One shared value, built on the first call and kept until the program ends, so the returned
  // reference stays valid.
  static const InvoiceVoiceCustomerResolution none{InvoiceVoiceCustomerResolutionType::notFound, std::nullopt, {}};
  return none;
}

QString InvoiceVoiceCustomerResolution::toString() const {
  return QStringLiteral("InvoiceVoiceCustomerResolution(type: ") + typeName(type_) + QStringLiteral(", customer: ") +
         (customer_ ? customer_->id : QStringLiteral("null")) + QStringLiteral(", candidates: ") +
         QString::number(candidates_.size()) + QStringLiteral(")");
}

}  // namespace tallora
