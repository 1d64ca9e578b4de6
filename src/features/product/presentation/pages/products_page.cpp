/*
 * Keeps the product catalogue on screen in step with three shared notifiers: products,
 * establishments and session. The first show attaches the page to its provider container, and from
 * then on each state change passes through one render step that pushes the state into the widgets.
 * User actions travel the other way, as detached coroutines that call the notifiers, whose new
 * state comes back through render. Those coroutines hold the page by QPointer and the notifiers by
 * shared pointer, because the page can be destroyed while they are suspended. Searches made during
 * a list request are parked and replayed when the list is idle again.
 */
#include "features/product/presentation/pages/products_page.h"

#include "core/async/detached.h"
#include "core/auth/session_notifier.h"
#include "core/auth/session_providers.h"
#include "core/network/user_message.h"
#include "core/providers/provider_scope.h"
#include "core/time/clock_provider.h"
#include "features/product/application/product_form_catalogs.h"
#include "features/product/presentation/providers/product_providers.h"
#include "features/product/presentation/views/products_content.h"
#include "features/product/presentation/widgets/product_delete_confirmation.h"
#include "features/product/presentation/widgets/product_establishment_mobile_selector.h"
#include "features/product/presentation/widgets/product_form.h"
#include "features/product/presentation/widgets/product_platform.h"
#include "features/taxpayer/presentation/providers/establishment_providers.h"
#include "presentation/layout/breakpoints.h"
#include "presentation/navigation/app_navigator.h"
#include "presentation/shell/app_mobile_app_bar.h"
#include "presentation/theme/app_theme.h"
#include "presentation/theme/material_icons.h"
#include "presentation/theme/text_style.h"
#include "presentation/title_bar/page_actions.h"
#include "presentation/widgets/app_bottom_sheet.h"
#include "presentation/widgets/app_toast.h"
#include "presentation/widgets/barrier_dialog.h"
#include "presentation/widgets/desktop_table_search_field.h"
#include "presentation/widgets/overlay_host.h"
#include "presentation/widgets/role_gated.h"

#include <QApplication>
#include <QDialog>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScopeGuard>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

namespace tallora {
namespace {

const QString kNoEstablishment = QStringLiteral("Selecciona un establecimiento antes de crear un producto.");
const QString kNoCategories = QStringLiteral("No existen categorías disponibles para registrar el producto.");
const QString kCategoriesUnavailable = QStringLiteral("No fue posible obtener las categorías disponibles.");
const QString kNoIva = QStringLiteral("No existen tarifas de IVA disponibles para registrar el producto.");

// Lets a sheet run on its own; its result is not used.
QCoro::Task<> awaitSheet(QCoro::Task<QVariant> sheet) { co_await std::move(sheet); }

// A search may start only when all three flags are down, so it waits for a load, a refresh and a
// page change alike. A creation in progress is not looked at here and does not hold a search back.
bool listIdle(const ProductsState& s) { return !s.isLoading && !s.isRefreshing && !s.isChangingPage; }

}  // namespace

// Builds the widgets only. No provider is read here, so the callbacks below test products_ before
// using it: it stays null until attach() succeeds.
ProductsPage::ProductsPage(QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("ProductsPage"));
  AppMobileAppBar::declarePageBar(this, Breakpoints::kNarrowPage);
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(0);

  ProductListActions actions;
  actions.refresh = [this] {
    if (products_ && selectedEstablishmentId()) runDetached(products_->refresh());
  };
  // Retry reloads the selected establishment from its id instead of calling refresh(). It passes
  // true to load(), as the change of establishment does, while the first load in initialize()
  // leaves that argument at its default.
  actions.retry = [this] {
    if (const auto id = selectedEstablishmentId(); products_ && id) runDetached(products_->load(*id, true));
  };
  actions.clearSearch = [this] { clearSearch(); };
  actions.open = [this](const ProductSummary& row) { openProduct(row); };
  // Editing happens on the detail page.
  actions.edit = [this](const ProductSummary& row) { openProduct(row); };
  actions.remove = [this](const ProductSummary& row) { deleteProduct(row); };
  actions.goToPage = [this](int page) {
    if (products_) runDetached(products_->goToPage(page));
  };
  content_ = new ProductsContent(actions, this);
  column->addWidget(content_, 1);

  // The desktop title-bar actions, owned by the page while not shown.
  establishmentButton_ = makeEstablishmentButton();
  search_ = new DesktopTableSearchField(QStringLiteral("Buscar productos"), this);
  search_->setObjectName(QStringLiteral("ProductsSearchField"));
  search_->setFixedWidth(320);
  connect(search_, &DesktopTableSearchField::changed, this, [this](const QString& text) { search(text); });
  connect(search_, &DesktopTableSearchField::clearRequested, this, [this] {
    search_->clear();
    clearSearch();
  });
  // The gate calls this builder with the outcome of its role check. Returning nullptr leaves it
  // without content, which is why createButton() can return null and its callers have to test for
  // that.
  createGate_ = new RoleGated(
      [this](QWidget* parent, bool allowed) -> QWidget* {
        if (!allowed) return nullptr;
        auto* button = new QPushButton(QStringLiteral("Nuevo producto"), parent);
        button->setObjectName(QStringLiteral("CreateProductButton"));
        button->setProperty("variant", "filled");
        button->setIcon(MaterialIcons::icon(MaterialIcons::add, ColorRole::onAccent));
        connect(button, &QPushButton::clicked, this, &ProductsPage::create);
        return button;
      },
      this);
  // These are children of the page but sit in none of its layouts. Without an explicit hide, Qt
  // would show them together with the page, drawn over the content at its top-left corner.
  for (QWidget* action : {static_cast<QWidget*>(establishmentButton_), static_cast<QWidget*>(search_),
                          static_cast<QWidget*>(createGate_)}) {
    action->hide();
  }
}

ProductsPage::~ProductsPage() {
  // The title bar is touched only if this page ever handed its actions over. A page that stayed
  // narrow, or was never shown, has nothing there to withdraw.
  if (actionsRegistered_) clearPageActions(this);
}

// Called once for the desktop button and once more for the narrow header, so each button has its
// own dot. renderEstablishmentButton() later finds that dot by its object name, which must stay
// the same in both places.
QToolButton* ProductsPage::makeEstablishmentButton() {
  auto* button = new QToolButton(this);
  button->setObjectName(QStringLiteral("ProductsEstablishmentButton"));
  button->setProperty("variant", "icon");
  button->setToolTip(QStringLiteral("Cambiar establecimiento"));
  button->setFixedSize(44, 44);
  button->setIconSize(QSize(22, 22));
  // The dot that marks a selected establishment.
  auto* dot = new QLabel(button);
  dot->setObjectName(QStringLiteral("SelectionDot"));
  dot->setFixedSize(12, 12);
  // A 12 pixel dot at 26 reaches to 38 in the 44 pixel button, so it sits in the lower right
  // corner with 6 pixels to spare on both sides.
  dot->move(26, 26);
  dot->setStyleSheet(AppTheme::resolveStyleSheet(
      QStringLiteral("background: @accent; border: 2px solid @surfaceLowest; border-radius: 6px;"),
      AppTheme::themeOf(this)));
  // The dot lies on top of the button. Without this attribute, a press on those pixels would go to
  // the label first instead of straight to the button.
  dot->setAttribute(Qt::WA_TransparentForMouseEvents);
  connect(button, &QToolButton::clicked, this, &ProductsPage::showEstablishmentSelector);
  return button;
}

QPushButton* ProductsPage::createButton() const {
  return createGate_->content() ? qobject_cast<QPushButton*>(createGate_->content()) : nullptr;
}

QToolButton* ProductsPage::narrowCreateButton() const {
  return narrowCreateGate_ && narrowCreateGate_->content() ? qobject_cast<QToolButton*>(narrowCreateGate_->content())
                                                           : nullptr;
}

bool ProductsPage::isNarrow() const { return ProductPlatform::isNarrow(this); }

void ProductsPage::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  // A set container_ means an earlier show already attached the page, so a later show only
  // restores the search. If no provider scope was found, container_ is still null and the next
  // show tries again.
  if (container_) {
    reclaimSearch();
    return;
  }
  attach();
  // The first load starts once the page has been drawn.
  QTimer::singleShot(0, this, [self = QPointer<ProductsPage>(this)] {
    if (self) runDetached(initialize(self));
  });
}

void ProductsPage::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  // Resizing renders only when the width crosses the narrow limit. render() records the side it
  // drew in lastNarrow_, so dragging a window within one side costs nothing here.
  if (container_ && isNarrow() != lastNarrow_) render();
}

void ProductsPage::attach() {
  container_ = ProviderScope::maybeOf(this);
  if (!container_) return;
  try {
    products_ = container_->read(productsProvider);
    establishments_ = container_->read(establishmentsProvider);
    session_ = container_->read(sessionProvider);
    // Rendering comes first, so the widgets show the finished request before a parked search is
    // considered. The flush runs on each product state change and does nothing until the list is
    // idle.
    productsSubscription_ = container_->listenState(productsProvider, [this](const ProductsState&) {
      render();
      flushPendingSearch();
    });
    establishmentsSubscription_ =
        container_->listenState(establishmentsProvider, [this](const EstablishmentsState&) { render(); });
    sessionSubscription_ = container_->listenState(sessionProvider, [this](const SessionState&) { render(); });
  } catch (const std::exception& error) {
    // No usable API client (no configuration): the page stays empty rather
    // than failing inside an event handler.
    products_.reset();
    establishments_.reset();
    qWarning("[PRODUCTS] %s", error.what());
    return;
  }
  // Draws the state the notifiers already hold, so the page does not have to wait for the next
  // change to show it.
  render();
}

// Static, with the page passed as a QPointer, so that nothing reaches the page through a bare this
// after a suspension. self is tested again after each co_await that is followed by a use of the
// page, and the local shared pointers keep the notifiers alive in between.
QCoro::Task<> ProductsPage::initialize(QPointer<ProductsPage> self) {
  if (!self || !self->establishments_ || !self->products_) co_return;
  const auto establishments = self->establishments_;
  // A list loaded earlier, here or by the point of sale, is used as it is.
  if (establishments->state().establishments.isEmpty() && !establishments->state().isLoading) {
    co_await establishments->load();
  }
  if (!self) co_return;
  // The selection is read only after the establishments have been awaited, because loading them
  // may be what sets it. With none selected, no products are requested.
  if (const auto id = self->selectedEstablishmentId()) {
    const auto products = self->products_;
    co_await products->load(*id);
  }
  if (self) self->reclaimSearch();
}

// Another screen may have searched the shared list while this page was away.
void ProductsPage::reclaimSearch() {
  if (!products_ || !selectedEstablishmentId()) return;
  // The list's search is compared with the normalised form of query_, not with the raw text, so a
  // difference that normalising removes does not cause another search. When the two agree, the
  // shared list is left as it is.
  if (products_->state().search == ProductsNotifier::_normalizeSearch(query_)) return;
  search(query_);
}

// Gives the trimmed id, or nothing when the notifier is missing, no id is set, or the id is only
// spaces. An id of "  7 " comes out as "7", which matters because callers compare this result with
// other trimmed ids.
std::optional<QString> ProductsPage::selectedEstablishmentId() const {
  if (!establishments_) return std::nullopt;
  const auto& id = establishments_->state().selectedEstablishmentId;
  if (!id || id->trimmed().isEmpty()) return std::nullopt;
  return id->trimmed();
}

// Only the role CASHIER is refused. With no session notifier or no session the answer is yes, so
// this decides what the page offers and is not a check of the user's rights.
bool ProductsPage::mayManage() const {
  if (!session_) return true;
  const auto& session = session_->state().session;
  return !(session && session->normalizedRole() == QStringLiteral("CASHIER"));
}

bool ProductsPage::createEnabled() const {
  return products_ && selectedEstablishmentId() && !products_->state().isBusy();
}

void ProductsPage::renderEstablishmentButton(QToolButton* button, bool enabled, bool selected) {
  if (!button) return;
  button->setEnabled(enabled);
  button->setIcon(MaterialIcons::icon(MaterialIcons::storefront, ColorRole::onSurfaceVariant));
  if (auto* dot = button->findChild<QLabel*>(QStringLiteral("SelectionDot"))) dot->setVisible(selected);
}

// The single place where state reaches the widgets. It runs for changes in any of the three
// notifiers and when the width crosses the narrow limit, so it must be repeatable: it sets
// everything from the current state and creates the narrow header only once.
void ProductsPage::render() {
  if (!products_ || !establishments_) return;
  const ProductsState& state = products_->state();
  const EstablishmentsState& places = establishments_->state();
  const bool narrow = isNarrow();
  lastNarrow_ = narrow;
  const bool selected = selectedEstablishmentId().has_value();
  // The selector is blocked only while loading with nothing to show. Loading with three known
  // establishments leaves it enabled, and so does a finished load that returned none, which lets
  // the user open it and refresh.
  const bool placesEnabled = !places.isLoading || !places.establishments.isEmpty();
  const std::optional<QString> role =
      session_ && session_->state().session ? std::optional<QString>(session_->state().session->normalizedRole())
                                            : std::nullopt;
  // The gate gets the role before createButton() is asked for its button, because the role decides
  // whether there is a button to enable at all.
  createGate_->setSessionRole(role);
  renderEstablishmentButton(establishmentButton_, placesEnabled, selected);
  if (QPushButton* create = createButton()) {
    create->setEnabled(createEnabled());
    create->setIcon(MaterialIcons::icon(state.isCreating ? MaterialIcons::schedule : MaterialIcons::add, ColorRole::onAccent));
  }
  // The box follows the list's search unless the user is typing in it.
  const QString current = state.search.value_or(QString());
  if (!search_->hasFocus() && search_->text() != current) {
    search_->setText(current);
    search_->setCursorPosition(static_cast<int>(current.size()));
  }
  // Only a load disables the box. During a refresh or a page change the user can go on typing, and
  // those are the searches that search() has to park.
  search_->setEnabled(!state.isLoading);

  if (narrow) {
    // The header, its establishment button and its create gate are built on the first narrow
    // render and then kept. Going back to the wide layout only hides the header, so this block
    // must not run twice.
    if (!appBar_) {
      narrowEstablishmentButton_ = makeEstablishmentButton();
      narrowCreateGate_ = new RoleGated(
          [this](QWidget* parent, bool allowed) -> QWidget* {
            if (!allowed) return nullptr;
            auto* button = new QToolButton(parent);
            button->setObjectName(QStringLiteral("CreateProductIconButton"));
            button->setToolTip(QStringLiteral("Crear producto"));
            button->setFixedSize(40, 40);
            button->setIcon(MaterialIcons::icon(MaterialIcons::add, ColorRole::onAccent));
            button->setIconSize(QSize(22, 22));
            AppTheme::setThemedStyleSheet(button, QStringLiteral("QToolButton { background: @accent; border: none; border-radius: 20px; }"
                                                                 "QToolButton:disabled { background: @onSurfaceDisabled; }"));
            connect(button, &QToolButton::clicked, this, &ProductsPage::create);
            return button;
          },
          this);
      Clock* clock = container_ ? container_->read(clockProvider) : &systemClock();
      appBar_ = new AppMobileAppBar(AppMobileAppBar::Settings{}, *clock, this);
      // The content already fills the column, so the header goes in at index 0 to sit above it.
      // The cast relies on the QVBoxLayout installed by the constructor.
      static_cast<QVBoxLayout*>(layout())->insertWidget(0, appBar_);
    }
    narrowCreateGate_->setSessionRole(role);
    renderEstablishmentButton(narrowEstablishmentButton_, placesEnabled, selected);
    if (QToolButton* create = narrowCreateButton()) {
      create->setEnabled(createEnabled());
      create->setIcon(MaterialIcons::icon(state.isCreating ? MaterialIcons::schedule : MaterialIcons::add, ColorRole::onAccent));
    }
    AppMobileAppBar::Settings settings;
    settings.title = QStringLiteral("Productos");
    settings.translucent = false;
    settings.actions = {narrowEstablishmentButton_, narrowCreateGate_};
    settings.canPop = AppNavigator::canPopFrom(this);
    settings.pop = AppNavigator::popFrom(this);
    AppMobileAppBarSearch searchSettings;
    searchSettings.query = state.search;
    searchSettings.hintText = QStringLiteral("Buscar productos");
    searchSettings.enabled = !state.isLoading;
    searchSettings.debounce = std::chrono::milliseconds(450);
    searchSettings.onSearch = [this](std::optional<QString> text) { search(text); };
    searchSettings.onClear = [this] { clearSearch(); };
    settings.search = searchSettings;
    appBar_->setSettings(settings);
    appBar_->show();
  } else if (appBar_) {
    appBar_->hide();
  }
  content_->present(state, places, mayManage(), narrow);
  // selector_ is set while the dialog or sheet exists and, being a QPointer, turns null when the
  // selector is destroyed. An open selector therefore receives refreshed or newly loaded
  // establishments from here.
  if (selector_) selector_->present(places);
  if (!narrow) registerActions();
}

void ProductsPage::registerActions() {
  // Several renders can happen before the event loop runs again. The flag folds them into one
  // timer, so three state changes in a row hand the actions over once.
  if (actionsScheduled_) return;
  actionsScheduled_ = true;
  // After the frame, so the title bar carries the actions of the latest state.
  QTimer::singleShot(0, this, [this] {
    actionsScheduled_ = false;
    // The page may have been hidden or narrowed since the timer was set, so both are checked
    // again. Otherwise a page no longer in view would put its buttons into the title bar.
    if (!isVisible() || isNarrow()) return;
    actionsRegistered_ = true;
    setPageActions(this, {establishmentButton_, search_, createGate_});
  });
}

void ProductsPage::showMessage(const QString& message) {
  lastMessage_ = message;
  AppToast::show(this, message);
  emit messageShown(message);
}

// ---- search ----

void ProductsPage::search(const std::optional<QString>& text) {
  // Recorded before any early return, so query_ holds what the user last asked for even if the
  // search is parked or no notifier exists yet. reclaimSearch() depends on that.
  query_ = text;
  if (!products_) return;
  // The list ignores a search while a request runs; keep the text and search
  // it as soon as that request ends, so nothing typed is lost.
  if (!listIdle(products_->state())) {
    // pendingSearch_ is an optional inside an optional: the outer one says that something is
    // waiting, the inner one what it is. A later text overwrites an earlier one, so typing "ca"
    // and then "cafe" during one request searches only "cafe".
    pendingSearch_ = text;
    return;
  }
  pendingSearch_.reset();
  runDetached(products_->search(text));
}

void ProductsPage::clearSearch() {
  query_.reset();
  if (!products_) return;
  if (!listIdle(products_->state())) {
    // An outer value holding an empty inner one means "clear the search", which differs from
    // nothing waiting. Plain std::nullopt would empty the outer optional and the clear would be
    // lost.
    pendingSearch_ = std::optional<QString>();
    return;
  }
  pendingSearch_.reset();
  runDetached(products_->clearSearch());
}

void ProductsPage::flushPendingSearch() {
  if (!pendingSearch_ || !products_ || !listIdle(products_->state())) return;
  const std::optional<QString> text = *pendingSearch_;
  // Emptied before the timer is set, so a further state change does not schedule the same text
  // twice. If another request has begun when the timer fires, search() parks the text again.
  pendingSearch_.reset();
  // Deferred: the list is still publishing the state that ended the request.
  QTimer::singleShot(0, this, [self = QPointer<ProductsPage>(this), text] {
    if (self) self->search(text);
  });
}

// ---- open ----

void ProductsPage::openProduct(const ProductSummary& product) {
  const QString id = product.id.trimmed();
  if (id.isEmpty()) return;
  // The signal goes out before navigation and does not depend on it: listeners hear of the product
  // even when the page has no navigator above it.
  emit productOpened(id);
  if (AppNavigator* router = AppNavigator::of(this)) {
    router->pushNamed(QStringLiteral("product-detail"), {{QStringLiteral("productId"), id}});
  }
}

// ---- establishments ----

void ProductsPage::showEstablishmentSelector() {
  if (!establishments_) return;
  const auto onSelected = [self = QPointer<ProductsPage>(this)](const Establishment& establishment) {
    if (!self) return;
    // The selector is held by QPointer, since closing its host can destroy it. A dialog stored in
    // its "dialog" property marks the desktop form; the sheet sets no such property, so the cast
    // gives null and the sheet is closed instead.
    if (QPointer<ProductEstablishmentMobileSelector> selector = self->selector_) {
      // Close the dialog or sheet first, then change the selection.
      if (auto* dialog = qobject_cast<QDialog*>(selector->property("dialog").value<QObject*>())) {
        dialog->accept();
      } else {
        AppBottomSheet::close(selector);
      }
    }
    self->selectEstablishment(establishment);
  };
  const auto onRefresh = [self = QPointer<ProductsPage>(this)] {
    if (self) self->refreshEstablishments();
  };
  const auto onLoadMore = [self = QPointer<ProductsPage>(this)] {
    if (self && self->establishments_) runDetached(self->establishments_->loadMore());
  };
  if (isNarrow()) {
    if (QWidget* focus = QApplication::focusWidget()) focus->clearFocus();
    const auto places = establishments_;
    auto sheet = AppBottomSheet::show(this, [this, onSelected, onRefresh, onLoadMore, places]() -> QWidget* {
      auto* body = new QFrame;
      body->setObjectName(QStringLiteral("AppDialogPanel"));
      auto* column = new QVBoxLayout(body);
      // The overlay gives the sheet its drag handle.
      column->setContentsMargins(16, 4, 16, 16);
      auto* header = new QHBoxLayout;
      auto* titles = new QVBoxLayout;
      auto* title = new QLabel(QStringLiteral("Establecimiento"), body);
      setTextStyle(title, TextStyle::title);
      auto* line = new QLabel(QStringLiteral("Selecciona el catálogo que deseas consultar"), body);
      line->setProperty("textRole", "muted");
      titles->addWidget(title);
      titles->addWidget(line);
      auto* close = new QToolButton(body);
      close->setProperty("variant", "icon");
      close->setToolTip(QStringLiteral("Cerrar"));
      close->setText(MaterialIcons::glyph(MaterialIcons::close));
      close->setFont(MaterialIcons::font(20));
      connect(close, &QToolButton::clicked, body, [body] { AppBottomSheet::close(body); });
      header->addLayout(titles, 1);
      header->addWidget(close, 0, Qt::AlignTop);
      column->addLayout(header);
      auto* selector = new ProductEstablishmentMobileSelector(onSelected, onRefresh, onLoadMore, body);
      selector->present(places->state());
      column->addWidget(selector, 1);
      // Limits the sheet to 78 percent of the overlay host's height, so a host 800 pixels high
      // allows 624. With no host found, no limit is set.
      if (QWidget* host = OverlayHost::of(this)) body->setMaximumHeight(int(host->height() * 0.78));
      selector_ = selector;
      return body;
    });
    runDetached(awaitSheet(std::move(sheet)));
    return;
  }
  auto* panel = new QFrame;
  panel->setObjectName(QStringLiteral("AppDialogPanel"));
  auto* column = new QVBoxLayout(panel);
  column->setContentsMargins(20, 20, 20, 20);
  column->setSpacing(12);
  auto* title = new QLabel(QStringLiteral("Seleccionar establecimiento"), panel);
  setTextStyle(title, TextStyle::title);
  column->addWidget(title);
  auto* selector = new ProductEstablishmentMobileSelector(onSelected, onRefresh, onLoadMore, panel);
  selector->setFixedWidth(360);
  selector->setMinimumHeight(320);
  column->addWidget(selector, 1);
  auto* dialog = new BarrierDialog(OverlayHost::of(this), panel, true);
  dialog->setObjectName(QStringLiteral("ProductEstablishmentDialog"));
  dialog->setPanelSize(400, 480);
  // This property is how onSelected finds the dialog to close. It has to be set before the dialog
  // opens, or a selection would be treated as coming from a bottom sheet.
  selector->setProperty("dialog", QVariant::fromValue(static_cast<QObject*>(dialog)));
  // The dialog is created anew for each opening and opened without blocking, so it must delete
  // itself once finished, whether accepted or dismissed.
  connect(dialog, &QDialog::finished, dialog, &QObject::deleteLater);
  selector->present(establishments_->state());
  selector_ = selector;
  dialog->open();
}

void ProductsPage::selectEstablishment(const Establishment& establishment) {
  const QString id = establishment.id.trimmed();
  // Choosing the establishment that is already selected does nothing, which keeps the current
  // search and page. An empty id is ignored as well.
  if (id.isEmpty() || id == selectedEstablishmentId()) return;
  runDetached(runSelectEstablishment(this, id));
}

QCoro::Task<> ProductsPage::runSelectEstablishment(QPointer<ProductsPage> self, QString establishmentId) {
  if (!self || !self->establishments_ || !self->products_) co_return;
  self->establishments_->selectEstablishment(establishmentId);
  // The selection is read back from the shared state. If the notifier does not hold the requested
  // id, the coroutine ends before the search is dropped or any products are loaded.
  if (self->selectedEstablishmentId() != establishmentId) co_return;
  const auto products = self->products_;
  // Both the parked and the remembered search belong to the previous establishment. Left in place,
  // flushPendingSearch() or reclaimSearch() could apply them to the new catalogue.
  self->pendingSearch_.reset();
  self->query_.reset();
  runDetached(products->clearSearch());
  co_await products->load(establishmentId, true);
}

void ProductsPage::refreshEstablishments() { runDetached(runRefreshEstablishments(this)); }

QCoro::Task<> ProductsPage::runRefreshEstablishments(QPointer<ProductsPage> self) {
  if (!self || !self->establishments_) co_return;
  // The selection is noted before the refresh because the refresh may change it. Going from "A" to
  // "B" loads the products of "B"; staying on "A", or ending with no selection, loads nothing.
  const std::optional<QString> before = self->selectedEstablishmentId();
  const auto establishments = self->establishments_;
  co_await establishments->refresh();
  if (!self || !self->products_) co_return;
  const std::optional<QString> now = self->selectedEstablishmentId();
  if (now && now != before) {
    const auto products = self->products_;
    co_await products->load(*now, true);
  }
}

// ---- create ----

void ProductsPage::create() { runDetached(runCreate(this)); }

QCoro::Task<> ProductsPage::runCreate(QPointer<ProductsPage> self) {
  if (!self || !self->products_) co_return;
  // The product is created in the establishment selected now, whatever is
  // selected while the form is open.
  const std::optional<QString> establishmentId = self->selectedEstablishmentId();
  if (!establishmentId) {
    self->showMessage(kNoEstablishment);
    co_return;
  }
  // The two tests cover different times. isBusy() reflects work in the shared list, while
  // creating_ also covers the loading of the catalogues and the open form, when the list itself
  // can be idle.
  if (self->products_->state().isBusy() || self->creating_) co_return;
  self->creating_ = true;
  // The guard lives in the coroutine frame, so it lowers creating_ on each way out, including the
  // early returns and an exception. It captures the QPointer by value because the page may be gone
  // by then.
  const auto created = qScopeGuard([self] {
    if (self) self->creating_ = false;
  });
  ProviderContainer* container = self->container_;
  const ProductFormCatalogs catalogs = co_await loadProductFormCatalogs(container);
  if (!self) co_return;
  // Both catalogues must have entries before the form opens. Categories are checked first, so when
  // both are empty the user sees only the message about categories.
  if (catalogs.categories.isEmpty()) {
    // A company without categories is told so; a read that failed says that
    // in the server's words, or in this page's own when it gave none.
    self->showMessage(catalogs.categoriesFailure
                          ? serverMessageOf(catalogs.categoriesFailure).value_or(kCategoriesUnavailable)
                          : kNoCategories);
    co_return;
  }
  if (catalogs.ivaTaxes.isEmpty()) {
    self->showMessage(kNoIva);
    co_return;
  }
  const auto products = self->products_;
  const QString id = *establishmentId;
  // The callback captures the notifier and the fixed id but not the page. A submission under way
  // can therefore finish after the page is destroyed, and still goes to the establishment chosen
  // at the start.
  ProductFormSubmit submit = [products, id](ProductFormData data) { return submitCreate(products, id, data); };
  QCoro::Task<std::optional<ProductFormData>> form =
      ProductFormPresenter::show(self, ProductFormChoices::from(catalogs), submit);
  // The form's result is not needed, but awaiting it is: the coroutine stays suspended while the
  // form is open, and that keeps creating_ raised.
  co_await std::move(form);
}

QCoro::Task<ProductFormSubmitResult> ProductsPage::submitCreate(std::shared_ptr<ProductsNotifier> products,
                                                                QString establishmentId, ProductFormData data) {
  const CreateProductParams params = productParamsOf(data, establishmentId);
  const std::optional<Product> created = co_await products->createProduct(params);
  ProductFormSubmitResult result;
  if (created) {
    result.success = true;
    co_return result;
  }
  // A failed creation is explained by the notifier's state, read right after the await: its error
  // text, or a general sentence when there is none, along with the errors for single fields.
  result.message = products->state().mutationError.value_or(QStringLiteral("No fue posible crear el producto."));
  result.fieldErrors = products->state().fieldErrors;
  co_return result;
}

// ---- delete ----

void ProductsPage::deleteProduct(const ProductSummary& product) { runDetached(runDelete(this, product)); }

// The product is taken by value because the coroutine outlives the call that started it. A
// reference to the caller's row could dangle after the first suspension.
QCoro::Task<> ProductsPage::runDelete(QPointer<ProductsPage> self, ProductSummary product) {
  if (!self || !self->products_) co_return;
  const auto products = self->products_;
  const QString id = product.id;
  // The presenter gets the deletion as a callback, so this coroutine does not delete anything
  // itself. As in runCreate(), the callback holds the notifier and the id, not the page.
  ProductDeleteAction action = [products, id] { return deleteAction(products, id); };
  QCoro::Task<bool> confirmation = ProductDeletePresenter::show(self, action, product);
  co_await std::move(confirmation);
}

// The result reads the opposite way to a success flag: an empty optional means the product was
// deleted, and a text is the reason it was not.
QCoro::Task<std::optional<QString>> ProductsPage::deleteAction(std::shared_ptr<ProductsNotifier> products,
                                                               QString productId) {
  const bool deleted = co_await products->deleteProduct(productId);
  if (deleted) co_return std::nullopt;
  co_return products->state().mutationError.value_or(QStringLiteral("No fue posible eliminar el producto."));
}

}  // namespace tallora
