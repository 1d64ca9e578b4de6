/*
 * Draws the row of pills and animates the change from one step to the next. setCurrentIndex
 * remembers the step being left and restarts the progress, and each progress value triggers a
 * repaint in which one pill shrinks as the other grows.
 */
#include "features/onboarding/presentation/widgets/onboarding_indicator.h"

#include "features/auth/presentation/theme/signin_style.h"
#include "presentation/theme/app_theme.h"
#include "presentation/theme/colors.h"

#include <QPainter>
#include <QVariantAnimation>

namespace tallora {

namespace {
constexpr int kDot = 8;
constexpr int kActive = 28;
constexpr int kDotGap = 8;
}  // namespace

OnboardingIndicator::OnboardingIndicator(int count, QColor activeColor, QWidget* parent)
    : QWidget(parent), count_(count), active_(std::move(activeColor)), progress_(new QVariantAnimation(this)) {
  setObjectName(QStringLiteral("OnboardingIndicator"));
  // The count is set once, so the size can be fixed.
  setFixedSize(sizeHint());
  progress_->setStartValue(0.0);
  progress_->setEndValue(1.0);
  progress_->setDuration(250);
  progress_->setEasingCurve(QEasingCurve::OutCubic);
  connect(progress_, &QVariantAnimation::valueChanged, this, qOverload<>(&QWidget::update));
}

// One long pill plus a dot and a gap for each other step: three steps give 28 + 2 * 16 = 60.
QSize OnboardingIndicator::sizeHint() const { return {kActive + (count_ - 1) * (kDot + kDotGap), kDot}; }

void OnboardingIndicator::setCurrentIndex(int index) {
  if (index == current_) return;
  previous_ = current_;
  current_ = index;
  // start() does nothing on a running animation, so it is stopped first.
  progress_->stop();
  progress_->start();
}

void OnboardingIndicator::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setPen(Qt::NoPen);
  // With no animation running, the current pill has its full length, also before the first change.
  const double t = progress_->state() == QAbstractAnimation::Running ? progress_->currentValue().toDouble() : 1.0;
  const QColor outline = roleColor(ColorRole::outlineVariant, SigninStyle::themeOf(this));
  double x = 0;
  for (int i = 0; i < count_; ++i) {
    double grow = i == current_ ? t : (i == previous_ && previous_ != current_ ? 1.0 - t : 0.0);
    // The two moving pills add up to 36 throughout, such as 13 and 23 at t = 0.25, so the row
    // keeps its width.
    const double width = kDot + (kActive - kDot) * grow;
    painter.setBrush(grow > 0 ? mix(outline, active_, grow) : outline);
    painter.drawRoundedRect(QRectF(x, 0, width, kDot), kDot / 2.0, kDot / 2.0);
    x += width + kDotGap;
  }
}

}  // namespace tallora
