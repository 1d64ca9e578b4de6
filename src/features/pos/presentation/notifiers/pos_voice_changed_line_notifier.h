#pragma once

#include "core/providers/state_notifier.h"

#include <QString>

namespace tallora {

// The sale line a spoken command changed last; `serial` grows with every
// change, so the same line changed twice is told apart.
struct PosVoiceChangedLine {
  QString productId;
  int serial = 0;

  bool operator==(const PosVoiceChangedLine&) const = default;
};

// Which line a voice command (the sale sheet or the point of sale's
// push-to-talk) just changed, for the cart to mark it.
class PosVoiceChangedLineNotifier final : public StateNotifier<PosVoiceChangedLine> {
 public:
  PosVoiceChangedLineNotifier() : StateNotifier<PosVoiceChangedLine>({}) {}

  void mark(const QString& productId) { setState({productId, state().serial + 1}); }
};

}  // namespace tallora
