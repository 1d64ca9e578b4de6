/*
 * Keeps the chosen tax type and joins the notifier of that type to the view. The actions given to
 * TaxesContent call back into the page, which starts the notifier's work as detached coroutines;
 * the notifier's `changed` signal then runs render(), which presents the new state. The notifier
 * is looked up through the provider scope at each use, and each use copes with finding none. The
 * first load waits for the first show event.
 */
#include "features/tax/presentation/pages/taxes_page.h"

#include "core/async/detached.h"
#include "core/providers/provider_container.h"
#include "core/providers/provider_scope.h"
#include "core/time/clock.h"
#include "features/tax/presentation/providers/tax_providers.h"
#include "features/tax/presentation/views/taxes_content.h"
#include "features/tax/presentation/widgets/tax_form.h"
#include "presentation/layout/breakpoints.h"
#include "presentation/navigation/app_navigator.h"
#include "presentation/shell/app_mobile_app_bar.h"
#include "presentation/theme/app_theme.h"
#include "presentation/theme/material_icons.h"

#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

namespace tallora {
namespace {


}  // namespace


TaxesPage::TaxesPage(QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("TaxesPage"));
  AppMobileAppBar::declarePageBar(this, Breakpoints::kNarrowPage);
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(0);
  auto* create = new QToolButton;
  create->setObjectName(QStringLiteral("TaxesNarrowCreate"));
  create->setToolTip(QStringLiteral("Nuevo impuesto"));
  create->setIcon(MaterialIcons::icon(MaterialIcons::add, ColorRole::onAccent));
  create->setIconSize(QSize(20, 20));
  create->setFixedSize(36, 36);
  AppTheme::setThemedStyleSheet(
      create, QStringLiteral("QToolButton { background: @accent; border: none; border-radius: 18px; }"));
  connect(create, &QToolButton::clicked, this, &TaxesPage::createTax);
  AppMobileAppBar::Settings settings;
  settings.title = QStringLiteral("Impuestos");
  settings.subtitle = QStringLiteral("IVA, ICE e IRBPNR");
  settings.actions = {create};
  settings.canPop = AppNavigator::canPopFrom(this);
  settings.pop = AppNavigator::popFrom(this);
  appBar_ = new AppMobileAppBar(settings, systemClock(), this);
  appBar_->hide();
  column->addWidget(appBar_);
  TaxesContent::Actions actions;
  actions.selectType = [this](TaxType type) { selectType(type); };
  // Looks the notifier up when the action runs, so it refreshes the type chosen by then and not
  // the one chosen at construction.
  actions.refresh = [this] {
    if (auto taxes = notifier(type_)) runDetached(taxes->refresh());
  };
  actions.retry = [this] {
    // Forced, because a plain load does nothing while rows are held.
    if (auto taxes = notifier(type_)) runDetached(taxes->load(true));
  };
  actions.create = [this] { createTax(); };
  actions.edit = [this](const Tax& tax) { editTax(tax); };
  content_ = new TaxesContent(std::move(actions), this);
  column->addWidget(content_, 1);
}

// Measures the window and not the page, so a side menu beside the page does not count here;
// TaxesContent goes by its own width.
bool TaxesPage::isNarrow() const { return window()->width() < Breakpoints::kNarrowPage; }

// Gives null both when no scope encloses the page and when building the notifier throws, so
// callers must test the result.
std::shared_ptr<TaxesNotifier> TaxesPage::notifier(TaxType type) const {
  ProviderContainer* container = ProviderScope::maybeOf(this);
  if (!container) return nullptr;
  try {
    return container->read(taxesProvider(type));
  } catch (const std::exception& error) {
    // No usable API client (no configuration): nothing to show.
    qWarning("[TAXES] %s", error.what());
    return nullptr;
  }
}

void TaxesPage::watch() {
  std::shared_ptr<TaxesNotifier> taxes = notifier(type_);
  // Stopping here for the same notifier keeps a second connection from being made, which would
  // render twice per change. `watched_` shares ownership, so the connected notifier lives as long
  // as the page listens to it.
  if (taxes == watched_) return;
  if (watched_) disconnect(watched_.get(), nullptr, this, nullptr);
  watched_ = taxes;
  if (watched_) connect(watched_.get(), &StateNotifierBase::changed, this, &TaxesPage::render);
}

void TaxesPage::render() {
  appBar_->setVisible(isNarrow());
  // Comes before the state is read, so that after a change of type the rows presented belong to
  // the new type.
  watch();
  content_->present(type_, watched_ ? watched_->state() : TaxesState{});
}

void TaxesPage::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  render();
  if (started_) return;
  started_ = true;
  // Starts the load from the event loop, once the show event is over; the page may be gone or
  // hidden by then.
  QTimer::singleShot(0, this, [self = QPointer<TaxesPage>(this)] {
    if (!self || !self->isVisible()) return;
    if (auto taxes = self->notifier(self->type_)) runDetached(taxes->load());
  });
}

void TaxesPage::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  appBar_->setVisible(isNarrow());
}

void TaxesPage::selectType(TaxType type) {
  if (type == type_) return;
  type_ = type;
  // Draws what the new type already holds before the load, which leaves held rows alone.
  render();
  if (auto taxes = notifier(type)) runDetached(taxes->load());
}

void TaxesPage::createTax() {
  if (auto taxes = notifier(type_)) taxes->clearMutationErrors();
  runDetached(runForm(this, type_, std::nullopt));
}

void TaxesPage::editTax(const Tax& tax) {
  if (auto taxes = notifier(type_)) taxes->clearMutationErrors();
  runDetached(runForm(this, type_, tax));
}

// Static, with its arguments by value: the coroutine's frame keeps its own copies, so nothing
// dangles if the page or the caller's tax goes while the form is open.
QCoro::Task<> TaxesPage::runForm(QPointer<TaxesPage> self, TaxType type, std::optional<Tax> tax) {
  if (!self) co_return;
  co_await TaxFormPresenter::show(self, type, std::move(tax));
}

}  // namespace tallora
