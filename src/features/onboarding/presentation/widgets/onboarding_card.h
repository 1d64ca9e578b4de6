#pragma once

#include "features/onboarding/domain/onboarding_item.h"

#include <QWidget>

class QLabel;

namespace tallora {

class WorldGraphic;

// One step: its artwork, title and description, centred and scrollable. Sizes
// follow the window: from 1200 wide the artwork is 500 wide and 42 % of the
// window's height, from 700 it is 420 wide and 38 %, below that 80 % of the
// width and 32 %.
class OnboardingCard : public QWidget {
  Q_OBJECT

 public:
  struct Layout {
    int graphicWidth;
    int graphicHeight;
  };

  explicit OnboardingCard(OnboardingItem item, QWidget* parent = nullptr);

  static Layout layoutFor(const QSize& window);
  // The artwork never gets wider than the room the card has.
  void applyWindowSize(const QSize& window, int availableWidth);

  const OnboardingItem& item() const { return item_; }
  WorldGraphic* graphic() const { return graphic_; }

 private:
  OnboardingItem item_;
  WorldGraphic* graphic_;
  QLabel* title_;
  QLabel* description_;
};

}  // namespace tallora
