/*
 * Supplies the fixed texts and image paths of the welcome steps as a new list on each call.
 */
#include "features/onboarding/domain/onboarding_item.h"

namespace tallora {

// The list order is the order of the steps. OnboardingPage takes its cards, its number of pills
// and its test for the last step from this list.
QList<OnboardingItem> OnboardingItem::defaults() {
  return {
      {QStringLiteral("Gestiona tu empresa"),
       QStringLiteral("Controla tu facturación electrónica, inventario, clientes y ventas desde una única plataforma."),
       QStringLiteral("assets/images/onboarding/welcome.png")},
      {QStringLiteral("Todo conectado"),
       QStringLiteral("Integra el SRI, firmas electrónicas, reportes y procesos empresariales en tiempo real."),
       QStringLiteral("assets/images/onboarding/collaboration.png")},
      {QStringLiteral("Haz crecer tu negocio"),
       QStringLiteral("Automatiza procesos, toma mejores decisiones y lleva tu empresa al siguiente nivel con Tallora."),
       QStringLiteral("assets/images/onboarding/dashboard.png")},
  };
}

}  // namespace tallora
