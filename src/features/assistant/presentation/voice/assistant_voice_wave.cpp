/*
 * Paints a row of rounded bars whose geometry and colours are computed afresh for each frame. The
 * setters store state, level and bar count, the animation supplies the time value and triggers
 * repaints, and paintFrame passes all of these to AssistantVoiceWaveBars::layout. The animation is
 * switched on when the widget is shown and off when it is hidden.
 */
#include "features/assistant/presentation/voice/assistant_voice_wave.h"

#include "features/assistant/presentation/voice/assistant_voice_animation.h"
#include "features/assistant/presentation/voice/assistant_voice_wave_bars.h"
#include "presentation/theme/app_theme.h"

#include <QEvent>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace tallora {

AssistantVoiceWave::AssistantVoiceWave(AssistantVoiceTicker* ticker, QWidget* parent)
    : QWidget(parent),
      animation_(new AssistantVoiceAnimation(ticker, AssistantVoiceWaveBars::cycle(AssistantVoiceOrbState::idle), this)) {
  setAttribute(Qt::WA_TransparentForMouseEvents);
  setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
  // QWidget::update has several overloads; the empty qOverload selects the one without arguments,
  // which repaints the whole widget.
  connect(animation_, &AssistantVoiceAnimation::valueChanged, this, qOverload<>(&QWidget::update));
  setWaveHeight(44);
}

AssistantVoiceWave::~AssistantVoiceWave() = default;

void AssistantVoiceWave::setState(AssistantVoiceOrbState state) {
  if (state == state_) return;
  state_ = state;
  // The cycle depends on the state, so both must change together or the bars of one state would
  // move at another's pace.
  animation_->setCycle(AssistantVoiceWaveBars::cycle(state));
  update();
}

void AssistantVoiceWave::setLevel(double level) {
  if (level == level_) return;
  // Stored in other states too, so the latest level is at hand once listening begins.
  level_ = level;
  // Only the listening bars follow the level.
  if (state_ == AssistantVoiceOrbState::listening) update();
}

void AssistantVoiceWave::setWaveHeight(double height) {
  // Rounds to whole pixels and stops at 0: 36.6 becomes 37, and a negative height becomes 0.
  setFixedHeight(std::max(0, static_cast<int>(std::lround(height))));
  update();
}

void AssistantVoiceWave::setBarCount(int count) {
  if (count == barCount_) return;
  barCount_ = count;
  update();
}

double AssistantVoiceWave::animationValue() const { return animation_->value(); }

std::chrono::milliseconds AssistantVoiceWave::animationCycle() const { return animation_->cycle(); }

void AssistantVoiceWave::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  paintFrame(painter, animation_->value());
}

// Takes the time as an argument instead of reading the animation, so a frame can be drawn for a
// chosen `t` on any painter.
void AssistantVoiceWave::paintFrame(QPainter& painter, double t) const {
  const auto colors = AssistantVoiceColors::fromScheme(AppTheme::themeOf(this).scheme);
  const auto bars = AssistantVoiceWaveBars::layout(state_, t, level_, QSizeF(size()), barCount_, colors);
  painter.setRenderHint(QPainter::Antialiasing);
  // Without this, the painter's default pen would outline the bars and make them wider than
  // computed.
  painter.setPen(Qt::NoPen);
  for (const AssistantVoiceWaveBar& bar : bars) {
    painter.setBrush(bar.color);
    // Half the width rounds the ends into semicircles: a bar 4 wide gets a radius of 2.
    const double radius = bar.rect.width() / 2;
    painter.drawRoundedRect(bar.rect, radius, radius);
  }
}

void AssistantVoiceWave::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  animation_->setRunning(true);
}

void AssistantVoiceWave::hideEvent(QHideEvent* event) {
  // Stops the ticks while nothing can be seen; showEvent turns them on again.
  animation_->setRunning(false);
  QWidget::hideEvent(event);
}

void AssistantVoiceWave::changeEvent(QEvent* event) {
  // Colours are looked up from the theme in paintFrame, so a repaint is enough to pick up a new
  // one.
  if (event->type() == QEvent::PaletteChange) update();
  QWidget::changeEvent(event);
}

}  // namespace tallora
