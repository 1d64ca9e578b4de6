/*
 * Builds a scrollable page with one centred card and adapts its own app bar to the window. The
 * constructor creates the bar hidden; each show and resize event then calls updateAppBar, which
 * compares the window's width with kNarrowBelow and refreshes the bar's settings before showing
 * it.
 */
#include "app/router/pages/private_placeholder_page.h"

#include "app/router/app_router.h"
#include "presentation/navigation/app_bottom_navigation_config.h"
#include "presentation/navigation/app_navigator.h"
#include "presentation/shell/app_mobile_app_bar.h"
#include "presentation/theme/material_icons.h"

#include <QFrame>
#include <QLabel>
#include <QPointer>
#include <QScrollArea>
#include <QVBoxLayout>

namespace tallora {

PrivatePlaceholderPage::PrivatePlaceholderPage(const QString& title, const QString& message, char16_t icon,
                                               const Arguments& arguments, QWidget* parent)
    : QWidget(parent), title_(title), arguments_(arguments) {
  auto* outer = new QVBoxLayout(this);
  outer->setContentsMargins(0, 0, 0, 0);
  outer->setSpacing(0);
  AppMobileAppBar::declarePageBar(this, kNarrowBelow);
  appBar_ = new AppMobileAppBar({.title = title, .translucent = false}, systemClock(), this);
  // Stays hidden until the first show or resize event, as the window's width is not known here.
  appBar_->hide();
  outer->addWidget(appBar_);
  auto* scroll = new QScrollArea(this);
  scroll->setWidgetResizable(true);
  scroll->setFrameShape(QFrame::NoFrame);
  outer->addWidget(scroll);

  auto* canvas = new QWidget;
  auto* centre = new QVBoxLayout(canvas);
  centre_ = centre;
  centre->setContentsMargins(24, 24, 24, 24);
  centre->addStretch(1);

  auto* card = new QFrame(canvas);
  card->setProperty("card", true);
  // With the canvas margins of 24 on each side, the content needs at least 420 + 48 = 468 in
  // width; a narrower viewport scrolls sideways.
  card->setMinimumWidth(420);
  card->setMaximumWidth(520);
  card->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Maximum);
  auto* column = new QVBoxLayout(card);
  column->setContentsMargins(32, 32, 32, 32);
  column->setSpacing(12);

  auto* tile = new QLabel(MaterialIcons::glyph(icon), card);
  tile->setProperty("textRole", "iconTile");
  tile->setFont(MaterialIcons::font(32));
  tile->setFixedSize(64, 64);
  tile->setAlignment(Qt::AlignCenter);
  column->addWidget(tile, 0, Qt::AlignHCenter);

  auto* heading = new QLabel(title, card);
  heading->setObjectName(QStringLiteral("PlaceholderTitle"));
  heading->setProperty("textRole", "title");
  heading->setAlignment(Qt::AlignCenter);
  column->addWidget(heading);

  auto* text = new QLabel(message, card);
  text->setProperty("textRole", "muted");
  text->setAlignment(Qt::AlignCenter);
  text->setWordWrap(true);
  column->addWidget(text);

  for (const auto& [name, value] : arguments) {
    // An empty value shows as a dash, so the name is not left with nothing after it.
    auto* argument = new QLabel(name + QStringLiteral(": ") + (value.isEmpty() ? QStringLiteral("—") : value), card);
    argument->setProperty("textRole", "muted");
    argument->setAlignment(Qt::AlignCenter);
    argument->setTextFormat(Qt::PlainText);
    argument->setTextInteractionFlags(Qt::TextSelectableByMouse);
    argument->setWordWrap(true);
    column->addWidget(argument);
  }

  auto* pill = new QLabel(QStringLiteral("Próximamente"), card);
  pill->setProperty("textRole", "pill");
  column->addSpacing(4);
  column->addWidget(pill, 0, Qt::AlignHCenter);

  centre->addWidget(card, 0, Qt::AlignHCenter);
  centre->addStretch(1);
  // Set last, when the canvas has its layout and content; the scroll area then owns the canvas,
  // which was created without a parent.
  scroll->setWidget(canvas);
}

void PrivatePlaceholderPage::addBelowCard(QWidget* widget) {
  widget->setMinimumWidth(560);
  widget->setMaximumWidth(640);
  // The last item is the closing stretch, so the widget goes just before it. With stretch, card,
  // stretch the count is 3 and the index 2; a second widget lands at 3, under the first.
  centre_->insertWidget(centre_->count() - 1, widget, 0, Qt::AlignHCenter);
}

void PrivatePlaceholderPage::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  updateAppBar();
}

void PrivatePlaceholderPage::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  updateAppBar();
}

// The four sections of the tabs are first pages: their bar offers no way back.
void PrivatePlaceholderPage::updateAppBar() {
  // Measures the window and not the page, because a sidebar beside the page would make the page
  // narrower than the window.
  const bool narrow = window()->width() < kNarrowBelow;
  if (narrow) {
    // The bar keeps the callbacks below, so they hold a QPointer: once the router is gone, canPop
    // answers false and pop does nothing. Outside a router the path is empty.
    const QPointer<AppRouter> router(AppRouter::of(this));
    const QString path = router ? router->currentState().location.path() : QString();
    appBar_->setSettings({.title = title_,
                          .showBackButton = !AppBottomNavigationConfig::isBottomNavigationRoute(path),
                          .translucent = false,
                          .canPop = [router] { return router && AppNavigator::canGoBack(*router); },
                          .pop = [router] {
                            if (router) AppNavigator::goBack(*router);
                          }});
    appBar_->setLocationPath(path);
  }
  appBar_->setVisible(narrow);
}

}  // namespace tallora
