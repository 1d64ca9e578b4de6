/*
 * Draws a glowing border over the parent widget and fades it in and out. A change through
 * setListening sets the flag, runs the fade from the current opacity and lets updateMotion start
 * or stop the turning. The two animations each write one number, opacity_ or turn_, and ask for a
 * repaint; paintEvent derives the picture from those numbers and the theme. An event filter on the
 * parent keeps the frame at the parent's size and above its other children.
 */
#include "features/pos/presentation/widgets/pos_voice_listening_frame.h"

#include "presentation/theme/app_theme.h"
#include "presentation/theme/colors.h"
#include "presentation/theme/theme_cross_fade.h"

#include <QConicalGradient>
#include <QEvent>
#include <QPainter>
#include <QVariantAnimation>

#include <cmath>
#include <numbers>

namespace tallora {
namespace {

// Forces the blend back to full opacity, whatever alpha the two theme colours carry.
QColor mixed(const QColor& from, const QColor& to, double amount) {
  return withAlpha(mix(from, to, amount), 1.0);
}

}  // namespace

PosVoiceListeningFrame::PosVoiceListeningFrame(QWidget* parent)
    : QWidget(parent), fade_(new QVariantAnimation(this)), motion_(new QVariantAnimation(this)) {
  setObjectName(QStringLiteral("PosVoiceListeningFrame"));
  setAttribute(Qt::WA_TransparentForMouseEvents);
  setAttribute(Qt::WA_NoSystemBackground);
  setFocusPolicy(Qt::NoFocus);
  // Decoration only: nothing for a screen reader to say.
  setAccessibleName(QString());
  fade_->setDuration(kFadeMs);
  connect(fade_, &QVariantAnimation::valueChanged, this, [this](const QVariant& value) {
    opacity_ = value.toDouble();
    update();
  });
  // Hides the frame once a fade out has run through; after a fade in listening_ is true and it
  // stays shown.
  connect(fade_, &QVariantAnimation::finished, this, [this] {
    if (!listening_) hide();
  });
  motion_->setStartValue(0.0);
  motion_->setEndValue(1.0);
  motion_->setDuration(kTurnMs);
  motion_->setLoopCount(-1);
  connect(motion_, &QVariantAnimation::valueChanged, this, [this](const QVariant& value) {
    turn_ = value.toDouble();
    update();
  });
  // The parent must not be null: it is dereferenced here, and eventFilter learns of its resizes
  // and new children through this call.
  parent->installEventFilter(this);
  setGeometry(parent->rect());
  hide();
}

bool PosVoiceListeningFrame::animationsAllowed() { return !interfaceMotionReduced(); }

bool PosVoiceListeningFrame::isTurning() const { return motion_->state() == QAbstractAnimation::Running; }

void PosVoiceListeningFrame::setListening(bool listening) {
  if (listening == listening_) return;
  listening_ = listening;
  fade_->stop();
  const double target = listening ? 1.0 : 0.0;
  if (listening) {
    setGeometry(parentWidget()->rect());
    show();
    raise();
  }
  if (animationsAllowed()) {
    // Starting from the current opacity keeps a reversal smooth: stopped at 0.4 on the way in, the
    // fade out runs from 0.4 to 0, still over the full kFadeMs.
    fade_->setStartValue(opacity_);
    fade_->setEndValue(target);
    fade_->start();
  } else {
    // Without a fade no finished signal comes, so the end state is set and the frame hidden right
    // here.
    opacity_ = target;
    if (!listening) hide();
    update();
  }
  updateMotion();
}

void PosVoiceListeningFrame::updateMotion() {
  if (listening_ && animationsAllowed()) {
    if (!isTurning()) motion_->start();
  } else {
    motion_->stop();
    // The turning stops as soon as listening ends, so the border stands still at angle 0 while it
    // fades out.
    turn_ = 0;
  }
}

bool PosVoiceListeningFrame::eventFilter(QObject* watched, QEvent* event) {
  if (watched == parentWidget() && event->type() == QEvent::Resize) setGeometry(parentWidget()->rect());
  // Widgets added later would stack above the frame: keep it on top.
  if (watched == parentWidget() && event->type() == QEvent::ChildAdded && isVisible()) raise();
  return QWidget::eventFilter(watched, event);
}

void PosVoiceListeningFrame::changeEvent(QEvent* event) {
  QWidget::changeEvent(event);
  // The motion setting is looked at again on a style change, so a turn can stop or start in the
  // middle of listening.
  if (event->type() == QEvent::StyleChange) updateMotion();
}

void PosVoiceListeningFrame::paintEvent(QPaintEvent*) {
  if (opacity_ <= 0) return;
  const AppThemeData& theme = AppTheme::themeOf(this);
  const QColor primary = roleColor(ColorRole::accentText, theme);
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setOpacity(opacity_);
  painter.setBrush(Qt::NoBrush);
  const double s = std::sin(2 * std::numbers::pi * turn_);
  // Maps the sine from -1..1 to 0..1, so the glow swells once per turn: at turn_ 0.25 it is 7 wide
  // with alpha 0.24, at 0.75 it is 5 wide with alpha 0.16.
  const double swell = s * 0.5 + 0.5;

  // The glow: a soft band along the edge, its blur (sigma 5) built from many
  // thin passes that overlap most at the edge.
  const double glowWidth = 5 + 2 * swell;
  const double glowAlpha = 0.16 + 0.08 * swell;
  const QRectF area = QRectF(rect());
  constexpr int kPasses = 12;
  // Insetting each rectangle by half its pen width puts the stroke's outer side on the widget's
  // edge, so the passes share the outermost strip and fewer reach further in. With glowWidth 5 the
  // widths run from 21.5 down to 5.
  for (int pass = kPasses - 1; pass >= 0; --pass) {
    const double width = glowWidth + pass * 1.5;
    painter.setPen(QPen(withAlpha(primary, glowAlpha / 6), width));
    painter.drawRect(area.adjusted(width / 2, width / 2, -width / 2, -width / 2));
  }

  // The border: a sweep of the primary colour turned by the motion.
  QConicalGradient sweep(area.center(), -360.0 * turn_);
  // The same colour at 0 and 1 closes the sweep without a seam.
  sweep.setColorAt(0, primary);
  sweep.setColorAt(0.35, mixed(primary, roleColor(ColorRole::surfaceBase, theme), 0.55));
  sweep.setColorAt(0.7, withAlpha(primary, 0.45));
  sweep.setColorAt(1, primary);
  painter.setPen(QPen(QBrush(sweep), 2.5));
  painter.drawRect(area.adjusted(1.25, 1.25, -1.25, -1.25));
}

}  // namespace tallora
