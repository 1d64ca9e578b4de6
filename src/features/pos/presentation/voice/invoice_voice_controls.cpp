/*
 * Draws the microphone disc and turns mouse presses on it into calls of the start and stop
 * actions. An event filter on the disc feeds pointerDown() and pointerUp(), which decide from the
 * turn's state and the time held whether to start, end or leave the turn. The listening, busy and
 * enabled flags come in through setValues(), while the pressed and pending flags are kept here.
 * Both kinds feed the disc's painting, so a change to them is followed by refresh().
 */
#include "features/pos/presentation/voice/invoice_voice_controls.h"

#include "core/async/detached.h"
#include "core/time/clock.h"
#include "presentation/theme/app_theme.h"
#include "presentation/theme/colors.h"
#include "presentation/theme/material_icons.h"
#include "presentation/widgets/progress_ring.h"

#include <QEasingCurve>
#include <QHBoxLayout>
#include <QLinearGradient>
#include <QMouseEvent>
#include <QPainter>
#include <QVariantAnimation>

#include <utility>

namespace tallora {
namespace {

constexpr char16_t kEqualizer = 0xe01d;

// The disc itself; the controls tell it how to look.
class MicButton final : public QWidget {
 public:
  // Both pointers are borrowed from the parent and read afresh at every paint, so whoever changes
  // those values has to call update().
  explicit MicButton(const InvoiceVoiceControls* controls, const double* scale, QWidget* parent)
      : QWidget(parent), controls_(controls), scale_(scale) {
    setObjectName(QStringLiteral("InvoiceVoiceMicButton"));
    // The widget is 72 + 24 = 96 wide. At scale 1 the outermost halo has radius 36 + 4 × 2.5 = 46
    // and sits 2 lower, so it just reaches the bottom edge at 48.
    setFixedSize(InvoiceVoiceControls::kButton + 24, InvoiceVoiceControls::kButton + 24);
    setCursor(Qt::PointingHandCursor);
    setAccessibleName(QStringLiteral("Toca el micrófono para hablar"));
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    const QPointF centre(width() / 2.0, height() / 2.0);
    // With the origin in the centre, the scale grows the disc evenly instead of pushing it away
    // from the top left corner.
    painter.translate(centre);
    painter.scale(*scale_, *scale_);
    const double radius = InvoiceVoiceControls::kButton / 2.0;
    const bool usable = controls_->canInteract();
    const bool active = controls_->isActive();
    if (usable) {
      // Largest ring first, so the alphas add up towards the disc. When active they run from 0.04
      // at the outside to 0.16 next to it.
      for (int ring = 4; ring >= 1; --ring) {
        painter.setBrush(withAlpha(AppTheme::accent(), (active ? 0.16 : 0.08) / ring));
        painter.drawEllipse(QPointF(0, 2), radius + ring * 2.5, radius + ring * 2.5);
      }
      QLinearGradient fill(QPointF(-radius, -radius), QPointF(radius, radius));
      fill.setColorAt(0, AppTheme::accent());
      fill.setColorAt(1, withAlpha(AppTheme::accent(), active ? 0.70 : 0.88));
      painter.setBrush(fill);
      painter.setPen(QPen(withAlpha(roleColor(ColorRole::onAccent, this), 0.55), 1));
    } else {
      painter.setBrush(withAlpha(roleColor(ColorRole::onSurface, this), 0.10));
    }
    painter.drawEllipse(QPointF(0, 0), radius, radius);
    // The progress ring takes the glyph's place while busy.
    if (controls_->isBusyShown()) return;
    const QColor glyph = roleColor(usable ? ColorRole::onAccent : ColorRole::onSurfaceDisabled, this);
    MaterialIcons::paint(painter, QRectF(-15, -15, 30, 30), active ? kEqualizer : MaterialIcons::mic, glyph);
  }

 private:
  const InvoiceVoiceControls* controls_;
  const double* scale_;
};

}  // namespace

InvoiceVoiceControls::InvoiceVoiceControls(QWidget* parent)
    : QWidget(parent), ring_(new ProgressRing(25, ColorRole::onAccent)), grow_(new QVariantAnimation(this)) {
  setObjectName(QStringLiteral("InvoiceVoiceControls"));
  auto* row = new QHBoxLayout(this);
  row->setContentsMargins(20, 8, 20, 16);
  mic_ = new MicButton(this, &scale_, this);
  row->addWidget(mic_, 0, Qt::AlignHCenter);
  // As a child of the disc, the ring is drawn over it, centred at (96 - 25) / 2 = 35.
  ring_->setParent(mic_);
  ring_->setGeometry((mic_->width() - 25) / 2, (mic_->height() - 25) / 2, 25, 25);
  // Without this a press on the ring would not reach the disc, and the filter would miss it.
  ring_->setAttribute(Qt::WA_TransparentForMouseEvents);
  ring_->hide();
  mic_->installEventFilter(this);
  grow_->setDuration(160);
  grow_->setEasingCurve(QEasingCurve::OutBack);
  // OutBack overshoots its end value, so the scale briefly passes 1.1 before it settles.
  connect(grow_, &QVariantAnimation::valueChanged, this, [this](const QVariant& value) {
    scale_ = value.toDouble();
    mic_->update();
  });
  refresh();
}

void InvoiceVoiceControls::setActions(Action start, Action stop) {
  start_ = std::move(start);
  stop_ = std::move(stop);
}

void InvoiceVoiceControls::setValues(bool listening, bool busy, bool enabled) {
  // Taken before the flags change, so that only a flip of the active state animates. Repeated
  // calls with the same values leave a running animation alone.
  const bool wasActive = isActive();
  listening_ = listening;
  busy_ = busy;
  enabled_ = enabled;
  refresh();
  if (wasActive != isActive()) animateGrowth();
}

void InvoiceVoiceControls::animateGrowth() {
  grow_->stop();
  // Starting from the present scale avoids a jump when a release reverses a growth halfway.
  grow_->setStartValue(scale_);
  grow_->setEndValue(isActive() ? 1.1 : 1.0);
  grow_->start();
}

void InvoiceVoiceControls::refresh() {
  ring_->setVisible(busy_);
  mic_->update();
}

bool InvoiceVoiceControls::eventFilter(QObject* watched, QEvent* event) {
  if (watched == mic_) {
    // Only a mouse event is read as one: the filter sees every event of the button.
    const auto leftButton = [event] { return static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton; };
    switch (event->type()) {
      case QEvent::MouseButtonPress:
        if (leftButton()) pointerDown();
        return true;
      case QEvent::MouseButtonRelease:
        if (leftButton()) pointerUp();
        return true;
      // The pointer is taken away (the sheet hides): as a release.
      case QEvent::Hide: pointerUp(); break;
      default: break;
    }
  }
  return QWidget::eventFilter(watched, event);
}

void InvoiceVoiceControls::pointerDown() {
  if (!canInteract() || pressed_) return;
  pressed_ = true;
  pressedAt_ = (clock_ ? *clock_ : systemClock()).now();
  refresh();
  animateGrowth();
  // A press while a turn is open or opening is the second tap: it ends the turn.
  endingPress_ = listening_ || pending_;
  if (endingPress_) {
    runDetached(stopListening(QPointer<InvoiceVoiceControls>(this)));
    return;
  }
  runDetached(startListening(QPointer<InvoiceVoiceControls>(this)));
}

// Static, with a guarded pointer, because the sheet may be destroyed while the action is awaited.
// pending_ covers the time until the action completes, so a second start cannot overlap it, and it
// is cleared after a failure too.
QCoro::Task<> InvoiceVoiceControls::startListening(QPointer<InvoiceVoiceControls> self) {
  if (!self->canInteract() || self->pending_ || self->listening_ || !self->start_) co_return;
  self->pending_ = true;
  // The copy keeps the callable alive across the await, even if the controls go away or get new
  // actions.
  const Action start = self->start_;
  try {
    co_await start();
  } catch (const std::exception& error) {
    qWarning("[InvoiceVoice] start: %s", error.what());
  }
  if (self) self->pending_ = false;
}

// Does not ask canInteract(): a hold has to be able to end after the controls became busy. A hide
// without a press under way returns at once.
void InvoiceVoiceControls::pointerUp() {
  if (!pressed_) return;
  pressed_ = false;
  refresh();
  animateGrowth();
  // The press already asked for the stop, so its release must not ask again.
  if (std::exchange(endingPress_, false)) return;
  const qint64 heldMs = pressedAt_.msecsTo((clock_ ? *clock_ : systemClock()).now());
  // A tap leaves the turn open; the release of a hold ends it, also one
  // still starting (the sheet then opens none).
  if (heldMs < kTapMs) return;
  runDetached(stopListening(QPointer<InvoiceVoiceControls>(this)));
}

QCoro::Task<> InvoiceVoiceControls::stopListening(QPointer<InvoiceVoiceControls> self) {
  if (!self->stop_) co_return;
  const Action stop = self->stop_;
  try {
    co_await stop();
  } catch (const std::exception& error) {
    qWarning("[InvoiceVoice] stop: %s", error.what());
  }
}

}  // namespace tallora
