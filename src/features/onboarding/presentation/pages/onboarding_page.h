#pragma once

#include "features/onboarding/domain/onboarding_item.h"
#include "presentation/layout/breakpoints.h"

#include <QList>
#include <QWidget>

class QPushButton;
class QVBoxLayout;

namespace tallora {

class OnboardingButton;
class OnboardingCard;
class OnboardingIndicator;
class OnboardingPager;

// The welcome carousel for visitors who are not signed in: three steps, then
// the sign-in screen. Every way out ("Omitir", "Ya tengo una cuenta",
// "Comenzar") replaces the location with the route "login"; nothing is stored.
// Keys: Left and Right move between steps, Enter presses the main button.
class OnboardingPage : public QWidget {
  Q_OBJECT

 public:
  static constexpr int kWideFrom = Breakpoints::kWideShell;

  explicit OnboardingPage(QWidget* parent = nullptr);

  int currentIndex() const { return currentIndex_; }
  bool isLastPage() const { return currentIndex_ + 1 == static_cast<int>(pages_.size()); }
  // The content column's width limit for a window this wide: 700 from 900 up, else 500.
  static int contentLimitFor(int windowWidth) { return windowWidth >= kWideFrom ? 700 : 500; }

  OnboardingPager* pager() const { return pager_; }
  OnboardingButton* mainButton() const { return button_; }
  QPushButton* skipButton() const { return skip_; }
  QPushButton* haveAccountButton() const { return haveAccount_; }
  QList<OnboardingCard*> cards() const { return cards_; }

  void nextPage();
  void skip();

 protected:
  void resizeEvent(QResizeEvent* event) override;
  void showEvent(QShowEvent* event) override;

 private:
  void setCurrentIndex(int index);
  void goToLogin();
  void applyWindowSize();

  QList<OnboardingItem> pages_;
  int currentIndex_ = 0;
  QWidget* background_;
  QWidget* column_;
  OnboardingPager* pager_;
  OnboardingIndicator* indicator_;
  OnboardingButton* button_;
  QPushButton* skip_;
  QPushButton* haveAccount_;
  QList<OnboardingCard*> cards_;
};

}  // namespace tallora
