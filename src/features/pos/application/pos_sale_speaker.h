#pragma once

#include <QString>

namespace tallora {

// Says a short sentence to the cashier through the app's speech output. The
// point of sale speaks through it only; the app decides which output serves.
class PosSaleSpeaker {
 public:
  virtual ~PosSaleSpeaker() = default;
  virtual void speak(const QString& text) = 0;
};

}  // namespace tallora
