/*
 * Produces updated copies of the company state and answers questions derived from it, such as
 * whether setup is still pending. Message, status and code of a failure move as one unit, so a
 * status never outlives the message it belongs to.
 */
#include "features/taxpayer/presentation/state/taxpayer_state.h"

#include "core/text/text_forms.h"

namespace tallora {

TaxpayerState TaxpayerState::copyWith(const Patch& patch) const {
  TaxpayerState next = *this;
  if (patch.isInitialized) next.isInitialized = *patch.isInitialized;
  if (patch.isLoading) next.isLoading = *patch.isLoading;
  if (patch.isSyncing) next.isSyncing = *patch.isSyncing;
  if (patch.isConnected) next.isConnected = *patch.isConnected;
  if (patch.isSwitchingEnvironment) next.isSwitchingEnvironment = *patch.isSwitchingEnvironment;
  // A patch can replace the company but has no way to remove it.
  if (patch.taxpayer) next.taxpayer = patch.taxpayer;
  if (patch.clearError) {
    next.errorMessage.reset();
    next.errorStatus.reset();
    next.errorCode.clear();
  } else if (patch.errorMessage) {
    next.errorMessage = patch.errorMessage;
    next.errorStatus = patch.errorStatus;
    next.errorCode = patch.errorCode;
  }
  return next;
}

bool TaxpayerState::isCompanyNotFound() const {
  // A blank message counts as no error, so even a stored 404 then gives false.
  if (!hasError()) return false;
  const QString code = errorCode.trimmed().toUpper();
  return code == QStringLiteral("TAXPAYER_NOT_FOUND") || code == QStringLiteral("TENANT_NOT_FOUND") ||
         errorStatus == 404;
}

bool TaxpayerState::requiresConfiguration() const {
  // Once the state is initialized with a company, exactly one of this and isConfigurationComplete
  // is true; before that both are false.
  return isInitialized && taxpayer && (taxpayer->configurate || !taxpayer->hasLogo || !taxpayer->hasSignature);
}

bool TaxpayerState::isConfigurationComplete() const {
  return isInitialized && taxpayer && !taxpayer->configurate && taxpayer->hasLogo && taxpayer->hasSignature;
}

QString TaxpayerState::toString() const {
  // The multi-argument arg fills all places in one pass, so a "%1" inside the company text or
  // message is left alone.
  return QStringLiteral(
             "TaxpayerState(isInitialized: %1, isLoading: %2, isSyncing: %3, isConnected: %4, "
             "isSwitchingEnvironment: %5, requiresConfiguration: %6, isConfigurationComplete: %7, "
             "taxpayer: %8, errorMessage: %9)")
      .arg(boolText(isInitialized), boolText(isLoading), boolText(isSyncing), boolText(isConnected),
           boolText(isSwitchingEnvironment), boolText(requiresConfiguration()),
           boolText(isConfigurationComplete()), taxpayer ? taxpayer->toString() : QStringLiteral("null"),
           errorMessage.value_or(QStringLiteral("null")));
}

}  // namespace tallora
