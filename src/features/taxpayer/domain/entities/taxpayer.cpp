/*
 * Applies partial updates to a copy of the taxpayer and prints a diagnostic text with the password
 * masked.
 */
#include "features/taxpayer/domain/entities/taxpayer.h"

namespace tallora {

Taxpayer Taxpayer::copyWith(const Patch& patch) const {
  Taxpayer next = *this;
  // Each test asks whether a value was given, not whether it is true, so hasLogo = false is
  // applied. An unset optional means no change, so a patch cannot clear logoUrl or remainingDocs
  // back to unset.
  if (patch.environment) next.environment = *patch.environment;
  if (patch.configurate) next.configurate = *patch.configurate;
  if (patch.hasLogo) next.hasLogo = *patch.hasLogo;
  if (patch.hasSignature) next.hasSignature = *patch.hasSignature;
  if (patch.logoUrl) next.logoUrl = patch.logoUrl;
  if (patch.remainingDocs) next.remainingDocs = patch.remainingDocs;
  return next;
}

QString Taxpayer::toString() const {
  // The last value shows only whether a password is present: "***" or "null".
  return QStringLiteral("Taxpayer(id: %1, ruc: %2, environment: %3, socialReason: %4, hasSignature: %5, "
                        "hasLogo: %6, configurate: %7, remainingDocs: %8, signaturePass: %9)")
      .arg(id, ruc, environment, socialReason, hasSignature ? QStringLiteral("true") : QStringLiteral("false"),
           hasLogo ? QStringLiteral("true") : QStringLiteral("false"),
           configurate ? QStringLiteral("true") : QStringLiteral("false"),
           remainingDocs.value_or(QStringLiteral("null")),
           signaturePass ? QStringLiteral("***") : QStringLiteral("null"));
}

}  // namespace tallora
