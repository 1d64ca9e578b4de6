/*
 * Draws a round button whose glow, turning gradient and icon follow the assistant's state. The
 * first show that finds a provider container subscribes to that state; from then on showState()
 * turns it into an icon, an activity flag and texts. Three endless animations write turn_, pulse_
 * and spin_, which paintEvent() reads to place the gradient, size the sparkle and rotate the
 * spinner. They run only while the widget is visible: hideEvent() stops them and showEvent()
 * starts those the current icon needs.
 */
#include "features/assistant/presentation/widgets/assistant_button.h"

#include "core/providers/provider_container.h"
#include "core/providers/provider_scope.h"
#include "features/assistant/presentation/providers/assistant_providers.h"
#include "features/assistant/presentation/state/assistant_activity.h"
#include "features/assistant/presentation/widgets/assistant_icons.h"
#include "presentation/theme/artwork_colors.h"
#include "presentation/theme/colors.h"
#include "presentation/theme/material_icons.h"
#include "presentation/theme/theme_roles.h"

#include <QPainter>
#include <QVariantAnimation>

#include <cmath>
#include <numbers>

namespace tallora {

using namespace Qt::StringLiterals;

namespace {

// Builds a stopped animation that runs from 0 to 1 without end (-1 loops) once started. The parent
// owns it and is also the connection's context, so onValue may capture the parent.
QVariantAnimation* loop(QObject* parent, int durationMs, std::function<void(double)> onValue) {
  auto* animation = new QVariantAnimation(parent);
  animation->setStartValue(0.0);
  animation->setEndValue(1.0);
  animation->setDuration(durationMs);
  animation->setLoopCount(-1);
  QObject::connect(animation, &QVariantAnimation::valueChanged, parent,
                   [onValue = std::move(onValue)](const QVariant& value) { onValue(value.toDouble()); });
  return animation;
}

}  // namespace

AssistantButton::AssistantButton(Options options, std::function<void()> onPressed, QWidget* parent)
    : QAbstractButton(parent), options_(options) {
  setObjectName(u"AssistantButton"_s);
  setCursor(Qt::PointingHandCursor);
  setFocusPolicy(Qt::TabFocus);
  // Room for the glow around the disc.
  setFixedSize(sizeHint());
  turning_ = loop(this, periodFor(false), [this](double t) {
    turn_ = t;
    update();
  });
  // The sparkle swings 0.88 → 1.08 → 0.88, 700 ms each way.
  pulsing_ = loop(this, 1400, [this](double t) {
    pulse_ = t;
    update();
  });
  spinning_ = loop(this, 1000, [this](double t) {
    spin_ = t;
    update();
  });
  // The check matters because calling an empty std::function throws.
  connect(this, &QAbstractButton::clicked, this, [onPressed = std::move(onPressed)] {
    if (onPressed) onPressed();
  });
  // Gives icon, texts and flag a value before the first subscription. The widget is not visible
  // yet, so no animation starts here.
  showState(AssistantState{});
}

// Adds 6 px on each side of the resting disc: a size of 33 makes a widget of 45 by 45.
QSize AssistantButton::sizeHint() const { return {options_.size + 12, options_.size + 12}; }

// The first match wins, so the order is the priority: initializing hides an error, and an error
// hides processing, speaking and listening. With an error while listening the icon is the warning
// but the tooltip still says "Escuchando".
AssistantButton::Icon AssistantButton::iconFor(const AssistantState& state) {
  if (state.isInitializing) return Icon::spinner;
  if (state.hasError()) return Icon::warning;
  if (state.isProcessing) return Icon::spinner;
  if (state.isSpeaking) return Icon::speaker;
  if (state.isListening) return Icon::pulsingSparkle;
  return Icon::sparkle;
}

QString AssistantButton::tooltipFor(const AssistantState& state) {
  if (state.isInitializing) return u"Inicializando asistente"_s;
  if (state.isListening) return u"Escuchando"_s;
  if (state.isProcessing) return u"Procesando"_s;
  if (state.isSpeaking) return u"Tallora está hablando"_s;
  if (state.hasError()) return u"Asistente"_s;
  return u"Asistente de Tallora"_s;
}

QString AssistantButton::semanticLabelFor(const AssistantState& state) {
  if (state.isInitializing) return u"Inicializando asistente"_s;
  if (state.isListening) return u"El asistente está escuchando"_s;
  if (state.isProcessing) return u"El asistente está procesando la solicitud"_s;
  if (state.isSpeaking) return u"El asistente está respondiendo"_s;
  if (state.hasError()) return u"El asistente presenta un error"_s;
  return u"Abrir asistente de Tallora"_s;
}

// Gives 0 while the gradient stands still, otherwise the period of the turn under way, which can
// differ from periodFor(active_) after a state change.
int AssistantButton::runningPeriod() const {
  return turning_->state() == QAbstractAnimation::Running ? turning_->duration() : 0;
}

void AssistantButton::showEvent(QShowEvent* event) {
  QAbstractButton::showEvent(event);
  attach();
  startTurning();
  // A state shown from within attach() may have started these already; start() does nothing on a
  // running animation.
  if (icon_ == Icon::pulsingSparkle) pulsing_->start();
  if (icon_ == Icon::spinner) spinning_->start();
}

void AssistantButton::hideEvent(QHideEvent* event) {
  QAbstractButton::hideEvent(event);
  turning_->stop();
  pulsing_->stop();
  spinning_->stop();
}

// Subscribes at most once. Without a container attached_ stays false, so the next show tries
// again.
void AssistantButton::attach() {
  if (attached_) return;
  ProviderContainer* container = ProviderScope::maybeOf(this);
  if (!container) return;
  attached_ = true;
  watch_ = container->listenState(
      assistantProvider, [this](const AssistantState& state) { showState(state); }, true);
}

// A running turn keeps the period it started with; a stopped one starts with the new one.
void AssistantButton::startTurning() {
  if (turning_->state() == QAbstractAnimation::Running || !isVisible()) return;
  turning_->setDuration(periodFor(active_));
  turning_->start();
}

// Icon and flag are stored even while hidden, since showEvent() reads them to decide which
// animations to start and at what period.
void AssistantButton::showState(const AssistantState& state) {
  icon_ = iconFor(state);
  active_ = AssistantActivity::isActive(state);
  setToolTip(options_.showTooltip ? tooltipFor(state) : QString());
  setAccessibleName(semanticLabelFor(state));
  if (isVisible()) {
    startTurning();
    if (icon_ == Icon::pulsingSparkle) {
      if (pulsing_->state() != QAbstractAnimation::Running) pulsing_->start();
    } else {
      pulsing_->stop();
    }
    if (icon_ == Icon::spinner) {
      if (spinning_->state() != QAbstractAnimation::Running) spinning_->start();
    } else {
      spinning_->stop();
    }
  }
  update();
}

// Only the resting disc takes clicks. With a size of 33 the radius is 16.5, so a press 18 px from
// the centre, on the glow, is ignored.
bool AssistantButton::hitButton(const QPoint& pos) const {
  const QPointF offset = QPointF(pos) - QRectF(rect()).center();
  const double radius = options_.size / 2.0;
  return QPointF::dotProduct(offset, offset) <= radius * radius;
}

void AssistantButton::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  const QPointF centre = QRectF(rect()).center();
  const double theta = 2 * std::numbers::pi * turn_;
  // Maps the sine from -1..1 to a scale of 1 to 1.025, one breath per turn of the gradient. At
  // turn_ 0.25 the sine is 1 and a radius of 16.5 grows to about 16.9.
  const double scale = active_ ? 1 + 0.025 * (std::sin(theta) + 1) / 2 : 1.0;
  const double radius = options_.size / 2.0 * scale;

  // The glow: a soft ring of the violet fading outwards.
  const double glowReach = active_ ? 6.0 : 4.0;
  QRadialGradient glow(centre, radius + glowReach);
  const QColor inner = withAlpha(BrandGradient::assistantGlow(), active_ ? 0.30 : 0.16);
  const QColor outer = withAlpha(BrandGradient::assistantGlow(), 0);
  // The fade starts at the disc's edge: idle with a radius of 16.5 that is 16.5 / 20.5, about
  // 0.80. Further in the gradient keeps the inner colour, which the disc then covers.
  glow.setColorAt(radius / (radius + glowReach), inner);
  glow.setColorAt(1, outer);
  painter.setPen(Qt::NoPen);
  painter.setBrush(glow);
  painter.drawEllipse(centre, radius + glowReach, radius + glowReach);

  // The disc: the gradient runs from (cos θ, sin θ) to the opposite point.
  const QPointF along(std::cos(theta) * radius, std::sin(theta) * radius);
  // As y grows downwards, the start point moves clockwise: at the right edge for turn_ 0, at the
  // bottom for 0.25.
  QLinearGradient disc(centre + along, centre - along);
  disc.setStops(BrandGradient::assistantDisc());
  painter.setBrush(disc);
  painter.drawEllipse(centre, radius, radius);
  if (isDown()) {
    painter.setBrush(withAlpha(roleColor(ColorRole::onAccent, this), 50 / 255.0));
    painter.drawEllipse(centre, radius, radius);
  }

  const double size = options_.iconSize;
  if (icon_ == Icon::spinner) {
    // Half of the 2 px pen falls outside the box, so the box is 1 px smaller on each side: an icon
    // size of 21 gives a box of 19 and an arc 21 wide.
    const QRectF box(centre - QPointF(size / 2 - 1, size / 2 - 1), QSizeF(size - 2, size - 2));
    painter.setPen(QPen(roleColor(ColorRole::onAccent, this), 2, Qt::SolidLine, Qt::RoundCap));
    painter.setBrush(Qt::NoBrush);
    // Qt counts arc angles in sixteenths of a degree, counter-clockwise, so the minus sign turns
    // the three-quarter arc clockwise. A spin_ of 0.25 starts it at -90 degrees.
    painter.drawArc(box, int(-spin_ * 360 * 16), 270 * 16);
    return;
  }
  double iconSize = size;
  if (icon_ == Icon::pulsingSparkle) {
    const double swing = pulse_ < 0.5 ? pulse_ * 2 : (1 - pulse_) * 2;  // 0 → 1 → 0
    const double eased = (1 - std::cos(swing * std::numbers::pi)) / 2;  // ease in and out
    // At pulse_ 0.25 swing and eased are both 0.5, so the factor is 0.98 and a 21 px icon is drawn
    // at 20.58.
    iconSize = size * (0.88 + 0.20 * eased);
  }
  // The pulsing and the resting sparkle share one glyph and differ only in size.
  const char16_t glyph = icon_ == Icon::warning   ? AssistantIcons::warning
                         : icon_ == Icon::speaker ? AssistantIcons::speaker
                                                  : AssistantIcons::sparkle;
  MaterialIcons::paint(painter, QRectF(centre - QPointF(iconSize / 2, iconSize / 2), QSizeF(iconSize, iconSize)), glyph,
                       roleColor(ColorRole::onAccent, this));
}

}  // namespace tallora
