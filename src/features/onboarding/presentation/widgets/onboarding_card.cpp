/*
 * Lays out one step in a vertical scroll area and sizes its artwork from the window. The
 * constructor builds the fixed structure; applyWindowSize, called by the page on resize and show,
 * sets the artwork's size and settles the layout at once.
 */
#include "features/onboarding/presentation/widgets/onboarding_card.h"

#include "features/onboarding/presentation/widgets/world_graphic.h"

#include <QCoreApplication>
#include <QEvent>
#include <QLabel>
#include <QScrollArea>
#include <QVBoxLayout>

namespace tallora {

OnboardingCard::OnboardingCard(OnboardingItem item, QWidget* parent)
    : QWidget(parent), item_(std::move(item)) {
  setObjectName(QStringLiteral("OnboardingCard"));
  auto* outer = new QVBoxLayout(this);
  outer->setContentsMargins(0, 0, 0, 0);
  auto* scroll = new QScrollArea(this);
  scroll->setWidgetResizable(true);
  scroll->setFrameShape(QFrame::NoFrame);
  scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  outer->addWidget(scroll);

  auto* content = new QWidget(scroll);
  auto* column = new QVBoxLayout(content);
  column->setContentsMargins(8, 0, 8, 0);
  column->setSpacing(0);
  // This stretch and the one at the end centre the content while there is spare height; when there
  // is none, the area scrolls.
  column->addStretch(1);
  // The constructor's argument has been moved from, so the texts and image are read from item_.
  graphic_ = new WorldGraphic(item_.imageAsset, content);
  column->addWidget(graphic_, 0, Qt::AlignHCenter);
  column->addSpacing(28);
  title_ = new QLabel(item_.title, content);
  title_->setObjectName(QStringLiteral("OnboardingTitle"));
  title_->setProperty("textRole", "heading");
  title_->setAlignment(Qt::AlignCenter);
  title_->setWordWrap(true);
  column->addWidget(title_);
  column->addSpacing(12);
  description_ = new QLabel(item_.description, content);
  description_->setObjectName(QStringLiteral("OnboardingDescription"));
  description_->setProperty("textRole", "subheading");
  description_->setAlignment(Qt::AlignCenter);
  description_->setWordWrap(true);
  column->addWidget(description_);
  column->addStretch(1);
  scroll->setWidget(content);
}

// Fractions are cut off: a window of 1024 by 768 gives 420 by 291, from 291.84.
OnboardingCard::Layout OnboardingCard::layoutFor(const QSize& window) {
  if (window.width() >= 1200) return {500, static_cast<int>(window.height() * 0.42)};
  if (window.width() >= 700) return {420, static_cast<int>(window.height() * 0.38)};
  return {static_cast<int>(window.width() * 0.8), static_cast<int>(window.height() * 0.32)};
}

void OnboardingCard::applyWindowSize(const QSize& window, int availableWidth) {
  const Layout layout = layoutFor(window);
  // The 16 is the column's side margins, 8 each, and the inner max keeps the width from going
  // negative. In a window 1280 wide with only 352 available, the artwork is 336 wide instead of
  // 500.
  graphic_->setFixedSize(std::min(layout.graphicWidth, std::max(0, availableWidth - 16)), layout.graphicHeight);
  // The scroll area takes the content's new size at once: left to the next
  // layout pass, the first frame would show a scrollbar that then goes away.
  auto* scroll = findChild<QScrollArea*>(QString(), Qt::FindDirectChildrenOnly);
  if (!scroll || !scroll->widget() || !scroll->widget()->layout()) return;
  // The content's layout must settle first, because the scroll area works out its scrollbars from
  // it. sendEvent then delivers the request before returning.
  scroll->widget()->layout()->activate();
  QEvent request(QEvent::LayoutRequest);
  QCoreApplication::sendEvent(scroll, &request);
}

}  // namespace tallora
