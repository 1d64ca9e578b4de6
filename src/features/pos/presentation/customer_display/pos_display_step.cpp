/*
 * Holds the state of one display step and replaces its whole content widget when the state, size
 * class or theme changes. setState(), resizeEvent() and changeEvent() lead to rebuild(), which
 * discards content_, notes the sizes and theme in use, and calls the derived build(). The built…
 * fields are what later events compare against.
 */
#include "features/pos/presentation/customer_display/pos_display_step.h"

#include "presentation/theme/app_theme.h"

#include <QEvent>
#include <QGraphicsOpacityEffect>
#include <QPointer>
#include <QPropertyAnimation>
#include <QPainter>
#include <QTimer>
#include <QVBoxLayout>

namespace tallora {

PosDisplayStep::PosDisplayStep(const QString& key, PosCustomerDisplayState state, QWidget* parent)
    : QWidget(parent), state_(std::move(state)) {
  // No content yet: build() is pure virtual here, so the derived constructor must call rebuild().
  setObjectName(key);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
}

void PosDisplayStep::setState(const PosCustomerDisplayState& state) {
  if (state == state_) return;
  // Asked before state_ is overwritten, since it compares old with new.
  const int fade = fadeInMs(state_, state);
  state_ = state;
  rebuild();
  if (fade <= 0) return;
  auto* opacity = new QGraphicsOpacityEffect(content_);
  opacity->setOpacity(0.0);
  content_->setGraphicsEffect(opacity);
  // A child of content_, so it cannot outlive the widget it fades.
  auto* animation = new QPropertyAnimation(opacity, "opacity", content_);
  contentFade_ = animation;
  animation->setDuration(fade);
  animation->setStartValue(0.0);
  animation->setEndValue(1.0);
  animation->setEasingCurve(QEasingCurve::OutCubic);
  const QPointer<QWidget> content(content_);
  connect(animation, &QPropertyAnimation::finished, content_, [content] {
    // Removing the effect ends the offscreen drawing it costs once the content is opaque.
    if (content) content->setGraphicsEffect(nullptr);
  });
  animation->start(QAbstractAnimation::DeleteWhenStopped);
}

void PosDisplayStep::rebuild() {
  // Stopped before its effect goes with the old content.
  if (contentFade_) contentFade_->stop();
  if (content_) {
    // Out of the tree at once, so nothing finds the old content before it goes.
    content_->hide();
    content_->setParent(nullptr);
    content_->deleteLater();
  }
  content_ = new QWidget(this);
  auto* layout = new QVBoxLayout(content_);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  const PosDisplayColors colors = PosDisplayColors::of(this);
  // Recorded before build(), so a later resize rebuilds only on crossing a limit, not for each
  // pixel.
  builtCompact_ = compact();
  builtWide_ = wide();
  builtDark_ = colors.dark;
  build(layout, colors);
  static_cast<QVBoxLayout*>(this->layout())->addWidget(content_);
  content_->show();
}

void PosDisplayStep::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  if (content_ && (compact() != builtCompact_ || wide() != builtWide_)) rebuild();
}

void PosDisplayStep::changeEvent(QEvent* event) {
  QWidget::changeEvent(event);
  // Built after the change has gone through the whole tree: widgets made
  // while it propagates would miss their own style sheets.
  if (event->type() == QEvent::PaletteChange && content_ && !rebuildQueued_) {
    // Several palette changes in one turn lead to a single check.
    rebuildQueued_ = true;
    QTimer::singleShot(0, this, [this] {
      rebuildQueued_ = false;
      if (AppTheme::themeOf(this).dark != builtDark_) rebuild();
    });
  }
}

void PosDisplayStep::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.fillRect(rect(), PosDisplayColors::of(this).background);
}

}  // namespace tallora
