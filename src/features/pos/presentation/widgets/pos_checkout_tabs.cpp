#include "features/pos/presentation/widgets/pos_checkout_tabs.h"

#include "features/pos/presentation/widgets/pos_checkout_tab.h"
#include "presentation/theme/app_theme.h"

#include <QEvent>
#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QStackedWidget>
#include <QVBoxLayout>
#include <QVariantAnimation>

namespace tallora {
namespace {

// Glyphs of the icon font.
constexpr char16_t kCalculateIcon = 0xea5f;
constexpr char16_t kTuneIcon = 0xe429;

}  // namespace

PosCheckoutTabs::PosCheckoutTabs(QWidget* summary, QWidget* configuration, QWidget* parent)
    : QWidget(parent),
      totals_(new PosCheckoutTab(kCalculateIcon, QStringLiteral("Totales"), this)),
      extra_(new PosCheckoutTab(kTuneIcon, QStringLiteral("Configuración extra"), this)),
      stack_(new QStackedWidget(this)),
      ghost_(new QLabel(stack_)),
      fade_(new QVariantAnimation(this)) {
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(0);

  auto* bar = new QWidget(this);
  bar->setObjectName(QStringLiteral("PosCheckoutTabBar"));
  bar->setFixedHeight(kBarHeight);
  bar->setAttribute(Qt::WA_StyledBackground, true);
  AppTheme::setThemedStyleSheet(bar, QStringLiteral("#PosCheckoutTabBar { border-bottom: 1px solid @cardBorder; }"));
  auto* row = new QHBoxLayout(bar);
  row->setContentsMargins(0, 0, 0, 0);
  row->setSpacing(0);
  row->addWidget(totals_, 1);
  row->addWidget(extra_, 1);
  column->addWidget(bar);
  column->addSpacing(14);

  stack_->addWidget(summary);
  stack_->addWidget(configuration);
  column->addWidget(stack_, 1);
  ghost_->setAttribute(Qt::WA_TransparentForMouseEvents);
  ghost_->hide();
  totals_->setSelected(true);
  for (PosCheckoutTab* tab : {totals_, extra_}) tab->installEventFilter(this);
  setTabOrder(totals_, extra_);

  connect(totals_, &PosCheckoutTab::tapped, this, [this] { setCurrentIndex(0); });
  connect(extra_, &PosCheckoutTab::tapped, this, [this] { setCurrentIndex(1); });
  fade_->setDuration(kFadeMs);
  fade_->setStartValue(0.0);
  fade_->setEndValue(1.0);
  fade_->setEasingCurve(QEasingCurve::InOutQuad);
  connect(fade_, &QVariantAnimation::valueChanged, this, [this](const QVariant& value) {
    const double t = value.toDouble();
    if (auto* effect = qobject_cast<QGraphicsOpacityEffect*>(ghost_->graphicsEffect())) effect->setOpacity(1 - t);
    if (auto* effect = qobject_cast<QGraphicsOpacityEffect*>(stack_->currentWidget()->graphicsEffect())) {
      effect->setOpacity(t);
    }
  });
  connect(fade_, &QVariantAnimation::finished, this, &PosCheckoutTabs::finishFade);
}

QWidget* PosCheckoutTabs::currentView() const { return stack_->currentWidget(); }

bool PosCheckoutTabs::isFading() const { return ghost_->isVisible(); }

void PosCheckoutTabs::setCurrentIndex(int index) {
  if (index < 0 || index > 1 || index == index_) return;
  const bool animate = isVisible() && stack_->currentWidget()->isVisible();
  if (fade_->state() == QAbstractAnimation::Running) {
    fade_->stop();
    finishFade();
  }
  if (animate) {
    ghost_->setPixmap(stack_->currentWidget()->grab());
    ghost_->setGeometry(stack_->currentWidget()->geometry());
    auto* ghostFade = new QGraphicsOpacityEffect(ghost_);
    ghostFade->setOpacity(1);
    ghost_->setGraphicsEffect(ghostFade);
  }
  index_ = index;
  totals_->setSelected(index == 0);
  extra_->setSelected(index == 1);
  stack_->setCurrentIndex(index);
  if (animate) {
    auto* fadeIn = new QGraphicsOpacityEffect(stack_->currentWidget());
    fadeIn->setOpacity(0);
    stack_->currentWidget()->setGraphicsEffect(fadeIn);
    ghost_->show();
    ghost_->raise();
    fade_->start();
  }
  emit currentChanged(index);
}

void PosCheckoutTabs::finishFade() {
  ghost_->hide();
  ghost_->setGraphicsEffect(nullptr);
  ghost_->setPixmap(QPixmap());
  for (int i = 0; i < stack_->count(); ++i) stack_->widget(i)->setGraphicsEffect(nullptr);
}

bool PosCheckoutTabs::eventFilter(QObject* watched, QEvent* event) {
  // Left and right move between the two tabs, as in any tab bar.
  if ((watched == totals_ || watched == extra_) && event->type() == QEvent::KeyPress) {
    const int key = static_cast<QKeyEvent*>(event)->key();
    if (key == Qt::Key_Left || key == Qt::Key_Right) {
      const int next = key == Qt::Key_Left ? 0 : 1;
      setCurrentIndex(next);
      tab(next)->setFocus(Qt::TabFocusReason);
      return true;
    }
  }
  return QWidget::eventFilter(watched, event);
}

}  // namespace tallora
