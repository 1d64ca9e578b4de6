/*
 * Puts the welcome steps in a pager and keeps the indicator, the main button's text and the card
 * artwork in step with it. Buttons and keys only ask the pager to move; the pager reports the
 * nearest page through currentChanged, and setCurrentIndex updates the rest. Leaving goes through
 * goToLogin. Sizes are worked out again on each resize and show.
 */
#include "features/onboarding/presentation/pages/onboarding_page.h"

#include "core/logging/debug_console.h"
#include "features/auth/presentation/theme/signin_style.h"
#include "features/onboarding/presentation/widgets/onboarding_background.h"
#include "features/onboarding/presentation/widgets/onboarding_button.h"
#include "features/onboarding/presentation/widgets/onboarding_card.h"
#include "features/onboarding/presentation/widgets/onboarding_indicator.h"
#include "features/onboarding/presentation/widgets/onboarding_pager.h"
#include "features/onboarding/presentation/widgets/world_graphic.h"
#include "presentation/navigation/app_navigator.h"
#include "presentation/theme/app_theme.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QShortcut>
#include <QVBoxLayout>

namespace tallora {

// The initialisers rely on the order of the members in the class: pages_ must exist before
// indicator_ counts it, and column_ before the widgets that take it as parent.
OnboardingPage::OnboardingPage(QWidget* parent)
    : QWidget(parent),
      pages_(OnboardingItem::defaults()),
      background_(new OnboardingBackground(this)),
      column_(new QWidget(this)),
      pager_(new OnboardingPager(column_)),
      indicator_(new OnboardingIndicator(static_cast<int>(pages_.size()), AppTheme::accent(), column_)),
      button_(new OnboardingButton(QStringLiteral("Continuar"), column_)),
      skip_(new QPushButton(QStringLiteral("Omitir"), column_)),
      haveAccount_(new QPushButton(QStringLiteral("Ya tengo una cuenta"), column_)) {
  setObjectName(QStringLiteral("OnboardingPage"));
  setFocusPolicy(Qt::StrongFocus);
  SigninStyle::install(this);

  auto* outer = new QHBoxLayout(this);
  outer->setContentsMargins(24, 16, 24, 24);
  outer->addStretch(1);
  // The column takes nearly all the width until it reaches its maximum; from there the two equal
  // stretches centre it.
  outer->addWidget(column_, 100);
  outer->addStretch(1);

  auto* column = new QVBoxLayout(column_);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(0);
  skip_->setObjectName(QStringLiteral("OnboardingSkip"));
  skip_->setProperty("variant", "text");
  skip_->setCursor(Qt::PointingHandCursor);
  column->addWidget(skip_, 0, Qt::AlignRight);
  for (const OnboardingItem& item : pages_) {
    auto* card = new OnboardingCard(item);
    pager_->addPage(card);
    cards_.append(card);
  }
  column->addWidget(pager_, 1);
  column->addSpacing(20);
  column->addWidget(indicator_, 0, Qt::AlignHCenter);
  column->addSpacing(28);
  column->addWidget(button_);
  column->addSpacing(8);
  haveAccount_->setObjectName(QStringLiteral("OnboardingHaveAccount"));
  haveAccount_->setProperty("variant", "text");
  haveAccount_->setCursor(Qt::PointingHandCursor);
  column->addWidget(haveAccount_, 0, Qt::AlignHCenter);

  // The focus goes from the main button to the account link and last to skip_, although skip_
  // stands at the top.
  setTabOrder(button_, haveAccount_);
  setTabOrder(haveAccount_, skip_);
  background_->lower();

  // The keys work wherever the focus is on the page.
  const auto shortcut = [this](QKeySequence key, auto action) {
    auto* shortcut = new QShortcut(key, this);
    shortcut->setContext(Qt::WidgetWithChildrenShortcut);
    connect(shortcut, &QShortcut::activated, this, action);
  };
  // The pager clamps the target, so Left on the first step asks for -1 and gets 0.
  shortcut(QKeySequence(Qt::Key_Left), [this] { pager_->animateToPage(currentIndex_ - 1); });
  shortcut(QKeySequence(Qt::Key_Right), [this] { pager_->animateToPage(currentIndex_ + 1); });
  shortcut(QKeySequence(Qt::Key_Return), [this] { nextPage(); });
  // Qt tells the main Return key from the keypad's Enter, so both are bound.
  shortcut(QKeySequence(Qt::Key_Enter), [this] { nextPage(); });

  // This connection is the one way currentIndex_ changes, whether the move came from a swipe, a
  // key or the button.
  connect(pager_, &OnboardingPager::currentChanged, this, &OnboardingPage::setCurrentIndex);
  connect(button_, &QPushButton::clicked, this, &OnboardingPage::nextPage);
  connect(skip_, &QPushButton::clicked, this, &OnboardingPage::skip);
  connect(haveAccount_, &QPushButton::clicked, this, &OnboardingPage::goToLogin);
}

void OnboardingPage::nextPage() {
  if (isLastPage()) {
    goToLogin();
  } else {
    // currentIndex_ changes only half-way through the slide, so a second press before that asks
    // for the same page again.
    pager_->animateToPage(currentIndex_ + 1);
  }
}

void OnboardingPage::skip() { goToLogin(); }

void OnboardingPage::goToLogin() {
  // Without a navigator above the page, the request is only logged and the page stays.
  if (AppNavigator* router = AppNavigator::of(this)) {
    router->goNamed(QStringLiteral("login"));
  } else {
    debugLog(QStringLiteral("[ONBOARDING] Sin enrutador para abrir el inicio de sesión"));
  }
}

void OnboardingPage::setCurrentIndex(int index) {
  if (index == currentIndex_) return;
  currentIndex_ = index;
  indicator_->setCurrentIndex(index);
  button_->setText(isLastPage() ? QStringLiteral("Comenzar") : QStringLiteral("Continuar"));
  // The first card is not revealed from here at the start, because index 0 is already current and
  // returns early.
  cards_.at(index)->graphic()->playReveal();
}

void OnboardingPage::applyWindowSize() {
  const QSize window = this->window()->size();
  column_->setMaximumWidth(contentLimitFor(window.width()));
  // The 48 is the outer layout's left and right margins, 24 each. In a window 400 wide filled by
  // the page, the room is min(500, 352) = 352.
  const int available = std::min(contentLimitFor(window.width()), width() - 48);
  for (OnboardingCard* card : cards_) card->applyWindowSize(window, available);
  // The new limits take effect before the next frame, not one frame later.
  if (isVisible()) layout()->activate();
}

void OnboardingPage::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  // The background is in no layout, so its geometry is set by hand.
  background_->setGeometry(rect());
  applyWindowSize();
}

void OnboardingPage::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  // A resize while hidden skips the layout activation, so the sizes are applied again now that the
  // page is visible.
  applyWindowSize();
  button_->setFocus(Qt::OtherFocusReason);
}


}  // namespace tallora
