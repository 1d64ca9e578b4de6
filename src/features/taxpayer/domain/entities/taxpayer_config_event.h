#pragma once

#include <QString>

#include <optional>

namespace tallora {

// One change of a taxpayer's configuration announced by the server. An absent
// field means "unchanged".
struct TaxpayerConfigEvent {
  QString ruc;
  std::optional<QString> remainingDocs;
  std::optional<bool> hasSignature;
  std::optional<bool> configurate;
  std::optional<bool> hasLogo;
  std::optional<QString> logoUrl;
  std::optional<QString> environment;
  std::optional<QString> eventType;

  // The one event type the app tells apart.
  bool isEnvironmentChanged() const {
    return eventType && eventType->trimmed().toUpper() == QStringLiteral("ENVIRONMENT_CHANGED");
  }

  bool operator==(const TaxpayerConfigEvent&) const = default;
};

}  // namespace tallora
