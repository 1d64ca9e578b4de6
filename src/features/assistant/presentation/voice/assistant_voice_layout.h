#pragma once

#include <QString>

#include <optional>

namespace tallora {

// The voice view's sizes for the space it gets: compact (short), regular
// (medium or narrow), comfortable (tall) or spacious (very tall and wide).
struct AssistantVoiceLayout {
  QString name;
  double sideMargin = 0;
  double topMargin = 0;
  double bottomMargin = 0;
  double orbSize = 0;
  double waveHeight = 0;
  double waveMaxWidth = 0;
  int waveBarCount = 0;
  double gapStatusToOrb = 0;
  double gapOrbToText = 0;
  double gapTextToWave = 0;
  double gapWaveToControls = 0;
  // The available height less the top and bottom margins, never below 0.
  double minimumHeight = 0;

  // No height (unbounded) counts as 720.
  static AssistantVoiceLayout fromConstraints(double width, std::optional<double> height);

  bool operator==(const AssistantVoiceLayout&) const = default;
};

}  // namespace tallora
