#pragma once

#include <QString>

namespace tallora {

// What one spoken command at the point of sale came to: the message the
// cashier sees (and, on success, hears).
struct PosVoiceFeedback {
  QString message;
  bool success = false;
};

}  // namespace tallora
