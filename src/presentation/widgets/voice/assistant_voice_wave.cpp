/*
 * Draws the row of bars that VoiceWaveBars lays out for the current state, level, size and bar
 * count. The setters store their value and request a repaint, and the layout is computed anew for
 * each frame.
 */
#include "presentation/widgets/voice/assistant_voice_wave.h"

#include "presentation/theme/app_theme.h"
#include "presentation/widgets/voice/voice_wave_bars.h"

#include <QPainter>

#include <algorithm>
#include <cmath>

namespace tallora {

AssistantVoiceWave::AssistantVoiceWave(VoiceTicker* ticker, QWidget* parent)
    : VoiceAnimatedWidget(ticker, VoiceWaveBars::cycle(AssistantVoiceOrbState::idle), parent) {
  setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
  setWaveHeight(44);
}

void AssistantVoiceWave::setState(AssistantVoiceOrbState state) {
  if (state == state_) return;
  state_ = state;
  // The animation keeps its current value, so the motion continues from there at the new pace.
  setAnimationCycle(VoiceWaveBars::cycle(state));
  update();
}

void AssistantVoiceWave::setLevel(double level) {
  if (level == level_) return;
  // Stored in every state, so a later switch to listening starts from the latest level.
  level_ = level;
  // Only the listening bars follow the level.
  if (state_ == AssistantVoiceOrbState::listening) update();
}

void AssistantVoiceWave::setWaveHeight(double height) {
  // Rounded to the nearest pixel, 43.6 becoming 44; negative heights become 0.
  setFixedHeight(std::max(0, static_cast<int>(std::lround(height))));
  update();
}

void AssistantVoiceWave::setBarCount(int count) {
  if (count == barCount_) return;
  barCount_ = count;
  update();
}

void AssistantVoiceWave::paintFrame(QPainter& painter, double t) const {
  const auto colors = VoiceColors::of(AppTheme::themeOf(this));
  const auto bars = VoiceWaveBars::layout(state_, t, level_, QSizeF(size()), barCount_, colors);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setPen(Qt::NoPen);
  for (const VoiceWaveBar& bar : bars) {
    painter.setBrush(bar.color);
    // Half the width as corner radius rounds a bar's ends into semicircles when it is at least as
    // high as wide.
    const double radius = bar.rect.width() / 2;
    painter.drawRoundedRect(bar.rect, radius, radius);
  }
}

}  // namespace tallora
