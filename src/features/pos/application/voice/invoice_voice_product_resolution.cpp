/*
 * Builds the three outcomes of looking up a spoken product and describes them for diagnostics. The
 * private constructor leaves the factories as the way to make a fresh result, which keeps type and
 * contents in step: found fills only the product, multiple only the candidates, and notFound
 * neither.
 */
#include "features/pos/application/voice/invoice_voice_product_resolution.h"

namespace tallora {
namespace {

QString typeName(InvoiceVoiceProductResolutionType type) {
  switch (type) {
    case InvoiceVoiceProductResolutionType::found:
      return QStringLiteral("InvoiceVoiceProductResolutionType.found");
    case InvoiceVoiceProductResolutionType::multiple:
      return QStringLiteral("InvoiceVoiceProductResolutionType.multiple");
    case InvoiceVoiceProductResolutionType::notFound:
      break;
  }
  // Shared by notFound and by a value outside the enumerators.
  return QStringLiteral("InvoiceVoiceProductResolutionType.notFound");
}

}  // namespace

InvoiceVoiceProductResolution InvoiceVoiceProductResolution::found(Product product) {
  return {InvoiceVoiceProductResolutionType::found, std::move(product), {}};
}

InvoiceVoiceProductResolution InvoiceVoiceProductResolution::multiple(QList<Product> candidates) {
  // Gives back spare capacity before the list is stored, as the result never grows it.
  candidates.squeeze();
  return {InvoiceVoiceProductResolutionType::multiple, std::nullopt, std::move(candidates)};
}

const InvoiceVoiceProductResolution& InvoiceVoiceProductResolution::notFound() {
  // One shared instance, built on first use, so the returned reference stays valid after the call.
  static const InvoiceVoiceProductResolution none{InvoiceVoiceProductResolutionType::notFound, std::nullopt, {}};
  return none;
}

QString InvoiceVoiceProductResolution::toString() const {
  return QStringLiteral("InvoiceVoiceProductResolution(type: ") + typeName(type_) + QStringLiteral(", product: ") +
         (product_ ? product_->id : QStringLiteral("null")) + QStringLiteral(", candidates: ") +
         QString::number(candidates_.size()) + QStringLiteral(")");
}

}  // namespace tallora
