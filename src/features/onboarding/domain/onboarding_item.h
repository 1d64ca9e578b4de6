#pragma once

#include <QList>
#include <QString>

namespace tallora {

// One step of the welcome carousel.
struct OnboardingItem {
  QString title;
  QString description;
  QString imageAsset;

  bool operator==(const OnboardingItem&) const = default;

  // The three steps, in order.
  static QList<OnboardingItem> defaults();
};

}  // namespace tallora
