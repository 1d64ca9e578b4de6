/*
 * Shows one centred line of text under a mobile app bar that is visible in narrow windows only.
 * The constructor makes the bar hidden; showing or resizing the page then runs refreshHeader(),
 * which measures the window, refills the bar's settings when it is narrow and sets its visibility.
 */
#include "presentation/shell/detail_stand_in_page.h"

#include "core/auth/session_providers.h"
#include "core/providers/provider_container.h"
#include "core/providers/provider_scope.h"
#include "core/time/clock.h"
#include "presentation/layout/breakpoints.h"
#include "presentation/shell/desktop_app_layout.h"
#include "presentation/title_bar/app_page_title_resolver.h"

#include <QLabel>
#include <QVBoxLayout>

namespace tallora {
namespace {

// Without a container there is no session, and the title falls back to the name firstName() gives
// for that case.
std::optional<Session> sessionOf(const QWidget* widget) {
  ProviderContainer* container = ProviderScope::maybeOf(widget);
  if (!container) return std::nullopt;
  return container->read(sessionProvider)->state().session;
}

}  // namespace

DetailStandInPage::DetailStandInPage(Content content, BackNavigation back, QWidget* parent)
    : QWidget(parent), location_(std::move(content.location)), back_(std::move(back)) {
  setObjectName(content.pageName);
  AppMobileAppBar::declarePageBar(this, Breakpoints::kNarrowPage);
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  AppMobileAppBar::Settings settings;
  if (back_) back_(this, settings);
  appBar_ = new AppMobileAppBar(settings, systemClock(), this);
  appBar_->hide();
  column->addWidget(appBar_);
  auto* body = new QLabel(content.text, this);
  body->setObjectName(content.textName);
  body->setAlignment(Qt::AlignCenter);
  body->setWordWrap(true);
  column->addWidget(body, 1);
}

void DetailStandInPage::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  refreshHeader();
}

void DetailStandInPage::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  refreshHeader();
}

void DetailStandInPage::refreshHeader() {
  // The window's width decides, not the page's: a sidebar beside the page must not switch the bar
  // on.
  const bool narrow = window()->width() < Breakpoints::kNarrowPage;
  if (narrow) {
    AppMobileAppBar::Settings settings;
    settings.title = AppPageTitleResolver::resolve(location_, DesktopAppLayout::firstName(sessionOf(this)));
    // The settings start empty on each pass, so the way back has to be filled in again.
    if (back_) back_(this, settings);
    appBar_->setSettings(settings);
  }
  appBar_->setVisible(narrow);
}

}  // namespace tallora
