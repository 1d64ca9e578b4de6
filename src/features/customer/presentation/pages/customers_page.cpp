/*
 * Shows the shared customer list as one of several stacked screens: loading, error, empty, or a
 * list view for wide or narrow windows. The constructor builds the fixed screens; the first show
 * attaches the page to the customers provider, and from then on each state change runs render,
 * which picks the screen and creates the list view it needs. The page keeps its own search text in
 * query_ and compares it with the shared state, because other screens can search the same list.
 * Creating, editing and deleting go through presenters started as detached coroutines.
 */
#include "features/customer/presentation/pages/customers_page.h"

#include "core/async/detached.h"
#include "core/providers/provider_scope.h"
#include "features/customer/presentation/providers/customer_providers.h"
#include "features/customer/presentation/views/customers_desktop_view.h"
#include "features/customer/presentation/views/customers_mobile_view.h"
#include "features/customer/presentation/widgets/customer_delete_confirmation.h"
#include "features/customer/presentation/widgets/customer_form.h"
#include "presentation/layout/breakpoints.h"
#include "presentation/navigation/app_navigator.h"
#include "presentation/shell/app_mobile_app_bar.h"
#include "presentation/theme/app_theme.h"
#include "presentation/theme/material_icons.h"
#include "presentation/widgets/load_state_view.h"

#include <QLabel>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTimer>
#include <QVBoxLayout>

namespace tallora {
namespace {

// Equal stretches above and below keep the content in the vertical middle. The holder has no
// parent yet; the stack takes ownership when it is added at the end of the constructor.
QWidget* centredColumn(QWidget* content, int maxWidth) {
  auto* holder = new QWidget;
  auto* column = new QVBoxLayout(holder);
  column->addStretch(1);
  content->setMaximumWidth(maxWidth);
  column->addWidget(content, 0, Qt::AlignHCenter);
  column->addStretch(1);
  return holder;
}

QLabel* glyphBadge(char16_t glyph, ColorRole colour) {
  auto* icon = new QLabel(MaterialIcons::glyph(glyph));
  icon->setFont(MaterialIcons::font(32));
  icon->setFixedSize(72, 72);
  icon->setAlignment(Qt::AlignCenter);
  // A radius of 36 on a 72 pixel square makes the background a circle. Roles are passed by name,
  // which leaves the actual colours to the theme.
  AppTheme::setThemedStyleSheet(icon, QStringLiteral("color: %1; background: %2; border-radius: 36px;")
                                          .arg(roleName(colour), roleName(softRoleOf(colour))));
  return icon;
}

}  // namespace

CustomersPage::CustomersPage(QWidget* parent)
    : QWidget(parent),
      stack_(new QStackedWidget(this)),
      narrowTitle_(new AppMobileAppBar({.title = QStringLiteral("Clientes")}, systemClock(), this)),
      fab_(new QPushButton(this)) {
  setObjectName(QStringLiteral("CustomersPage"));
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(0);
  // The narrow layout's own header; in wide windows the shell's title bar
  // carries the title.
  AppMobileAppBar::declarePageBar(this, Breakpoints::kNarrowPage);
  renderNarrowTitle();
  narrowTitle_->setLocationPath(QStringLiteral("/customers"));
  narrowTitle_->hide();
  column->addWidget(narrowTitle_);
  column->addWidget(stack_);

  // The narrow layout's floating create button, kept clear of the pager.
  fab_->setObjectName(QStringLiteral("CustomersCreateFab"));
  fab_->setIcon(MaterialIcons::icon(MaterialIcons::personAdd, ColorRole::onAccent));
  fab_->setIconSize(QSize(22, 22));
  fab_->setCursor(Qt::PointingHandCursor);
  fab_->hide();
  connect(fab_, &QPushButton::clicked, this, &CustomersPage::createCustomer);
  setCreateExtended(true);

  auto* loading = new QWidget;
  auto* loadingColumn = new QVBoxLayout(loading);
  QProgressBar* ring = LoadStateView::busyLine(loading, 4);
  ring->setFixedWidth(160);
  auto* loadingText = new QLabel(QStringLiteral("Cargando clientes..."), loading);
  loadingText->setProperty("textRole", "muted");
  loadingColumn->addWidget(ring, 0, Qt::AlignHCenter);
  loadingColumn->addWidget(loadingText, 0, Qt::AlignHCenter);
  loading_ = centredColumn(loading, 300);
  loading_->setObjectName(QStringLiteral("CustomerLoadingState"));

  auto* error = new QWidget;
  auto* errorColumn = new QVBoxLayout(error);
  errorColumn->setSpacing(12);
  errorColumn->addWidget(
      glyphBadge(MaterialIcons::errorOutline, ColorRole::error), 0,
      Qt::AlignHCenter);
  auto* errorTitle = new QLabel(QStringLiteral("No pudimos cargar los clientes"), error);
  errorTitle->setProperty("textRole", "title");
  errorMessage_ = new QLabel(error);
  errorMessage_->setProperty("textRole", "muted");
  errorMessage_->setWordWrap(true);
  errorMessage_->setAlignment(Qt::AlignCenter);
  QPushButton* retry = LoadStateView::makeRetryButton(error, "tonal");
  errorColumn->addWidget(errorTitle, 0, Qt::AlignHCenter);
  errorColumn->addWidget(errorMessage_);
  errorColumn->addWidget(retry, 0, Qt::AlignHCenter);
  error_ = centredColumn(error, 440);
  error_->setObjectName(QStringLiteral("CustomerErrorState"));
  // customers_ is examined at the click, as it is still null while the constructor runs. loadPage
  // is used because loadInitial does nothing when rows from an earlier load are still held.
  connect(retry, &QPushButton::clicked, this, [this] {
    if (customers_) runDetached(customers_->loadPage(0));
  });

  auto* empty = new QWidget;
  auto* emptyColumn = new QVBoxLayout(empty);
  emptyColumn->setSpacing(12);
  emptyColumn->addWidget(
      glyphBadge(MaterialIcons::groups, ColorRole::accentText), 0,
      Qt::AlignHCenter);
  auto* emptyTitle = new QLabel(QStringLiteral("Aún no hay clientes"), empty);
  emptyTitle->setProperty("textRole", "title");
  auto* emptyText =
      new QLabel(QStringLiteral("Agrega tu primer cliente para comenzar a utilizarlo en facturación."), empty);
  emptyText->setProperty("textRole", "muted");
  emptyText->setWordWrap(true);
  emptyText->setAlignment(Qt::AlignCenter);
  auto* create = new QPushButton(QStringLiteral("Crear cliente"), empty);
  create->setProperty("variant", "filled");
  create->setIcon(MaterialIcons::icon(MaterialIcons::personAdd, ColorRole::onAccent));
  emptyColumn->addWidget(emptyTitle, 0, Qt::AlignHCenter);
  emptyColumn->addWidget(emptyText);
  emptyColumn->addWidget(create, 0, Qt::AlignHCenter);
  empty_ = centredColumn(empty, 420);
  empty_->setObjectName(QStringLiteral("CustomerEmptyState"));
  connect(create, &QPushButton::clicked, this, &CustomersPage::createCustomer);

  // The two list views are missing here on purpose: they need the notifier, so render adds them
  // later.
  for (QWidget* content : {loading_, error_, empty_}) stack_->addWidget(content);
}

void CustomersPage::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  // True on the first show and again after an attach that failed, so showing the page once more is
  // a new attempt.
  if (!customers_) {
    attach();
  } else {
    reclaimSearch();
  }
}

// Runs on each narrow render, so the search field follows query_ and the back button follows what
// the navigator allows at that moment.
void CustomersPage::renderNarrowTitle() {
  AppMobileAppBarSearch search;
  search.query = query_;
  search.hintText = QStringLiteral("Buscar clientes");
  search.onSearch = [this](std::optional<QString> text) { searchFor(text.value_or(QString())); };
  search.onClear = [this] { searchFor(QString()); };
  narrowTitle_->setSettings({.title = QStringLiteral("Clientes"),
                             .search = search,
                             .canPop = AppNavigator::canPopFrom(this),
                             .pop = AppNavigator::popFrom(this)});
}

void CustomersPage::searchFor(const QString& text) {
  // Stored even without a list: attach later finds that query_ differs from the state's search and
  // starts the search then.
  query_ = text.trimmed();
  if (!customers_) return;
  if (query_.isEmpty()) {
    runDetached(customers_->clearSearch());
  } else {
    runDetached(customers_->search(query_));
  }
}

// Another screen may have searched the shared list while this page was away.
void CustomersPage::reclaimSearch() {
  // A list that already has this text is left alone, so coming back to the page does not reload
  // it.
  if (customers_ && customers_->state().search != query_) searchFor(query_);
}

void CustomersPage::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  // The last part of the condition below covers screens without a list view, such as the empty
  // one: the layout is out of step when the window is narrow and the title hidden, or wide and the
  // title not hidden.
  const bool narrow = isNarrow();
  // Crossing the breakpoint swaps the list view; the list itself stays loaded.
  if (customers_ && ((narrow && desktop_) || (!narrow && mobile_) || narrow == narrowTitle_->isHidden())) render();
  placeCreateButton();
}

// Measures the window and not the page, whose own width can be smaller.
bool CustomersPage::isNarrow() const { return window()->width() < Breakpoints::kNarrowPage; }

void CustomersPage::setCreateExtended(bool extended) {
  fabExtended_ = extended;
  fab_->setText(extended ? QStringLiteral("Nuevo cliente") : QString());
  fab_->setToolTip(extended ? QString() : QStringLiteral("Nuevo cliente"));
  AppTheme::setThemedStyleSheet(fab_, QStringLiteral("QPushButton { background: @accent; color: @onAccent; border: none; font-weight: 600;"
                                                     " border-radius: 28px; padding: 0 %1px; }"
                                                     "QPushButton:disabled { background: @onSurfaceDisabled; }")
                                          .arg(extended ? 20 : 0));
  // Extended, the width is the label plus 22 for the icon and 56 for spacing: a label of 90 pixels
  // gives 168. Folded, it is a 56 pixel square that the radius of 28 turns into a circle. Both
  // forms have the same height, but the width changes, so the button must be placed again to keep
  // its right margin.
  fab_->setFixedSize(extended ? fab_->fontMetrics().horizontalAdvance(fab_->text()) + 22 + 56 : 56, 56);
  placeCreateButton();
}

void CustomersPage::placeCreateButton() {
  // Leaves 16 pixels at the right and 80 at the bottom. On a page of 400 by 700 the folded button
  // stands at 328, 564. It belongs to no layout, so each change of size has to come through here.
  fab_->move(width() - fab_->width() - 16, height() - fab_->height() - 16 - 64);
  fab_->raise();
}

void CustomersPage::attach() {
  ProviderContainer* container = ProviderScope::maybeOf(this);
  // Without a container customers_ stays null, and the handlers that need the list return early.
  if (!container) return;
  try {
    customers_ = container->read(customersProvider);
    // A change of company brings a new list: follow it.
    subscription_ = container->listenState(customersProvider, [this](const CustomersState&) { render(); });
  } catch (const std::exception& error) {
    // No usable API client (no configuration): the page stays empty rather
    // than failing inside an event handler.
    customers_.reset();
    qWarning("[CUSTOMERS] %s", error.what());
    return;
  }
  render();
  // Runs from the event loop, when the page may be gone or its list reset, hence both checks. A
  // text entered before attaching, or one left in the shared list by another screen, calls for a
  // search; otherwise loadInitial reads the first page unless rows are already there.
  QTimer::singleShot(0, this, [self = QPointer<CustomersPage>(this)] {
    if (!self || !self->customers_) return;
    if (self->customers_->state().search != self->query_) {
      self->reclaimSearch();
    } else {
      runDetached(self->customers_->loadInitial());
    }
  });
}

bool CustomersPage::isBusy() const { return customers_ && customers_->state().isBusy(); }

void CustomersPage::render() {
  ProviderContainer* container = ProviderScope::maybeOf(this);
  if (container && customers_) {
    const auto current = container->read(customersProvider);
    // The list views were built with the previous notifier and would go on showing its rows, so
    // both are deleted and the code below creates the one needed for the new notifier.
    if (current != customers_) {
      customers_ = current;
      delete desktop_;
      desktop_ = nullptr;
      delete mobile_;
      mobile_ = nullptr;
    }
  }
  if (!customers_) return;
  const bool narrow = isNarrow();
  if (narrow) renderNarrowTitle();
  narrowTitle_->setVisible(narrow);
  fab_->setVisible(narrow);
  const CustomersState& state = customers_->state();
  fab_->setEnabled(!state.isBusy());
  placeCreateButton();
  // During a search the list view stays up even with no rows, so a search without hits does not
  // show the screen that invites the user to create a first customer.
  const bool searching = !state.search.trimmed().isEmpty();
  // The order of these branches matters: a first load without rows comes before an error, and an
  // error comes before any rows.
  if (state.isLoading && state.customers.isEmpty() && !searching) {
    stack_->setCurrentWidget(loading_);
  } else if (state.loadError) {
    // The rows still held are those of an earlier load: after a failure they
    // are never shown as if they were the list.
    errorMessage_->setText(*state.loadError);
    stack_->setCurrentWidget(error_);
  } else if (!state.customers.isEmpty() || searching) {
    if (narrow) {
      // At most one list view exists at a time. resizeEvent relies on that, reading from the two
      // pointers which layout is on screen.
      delete desktop_;
      desktop_ = nullptr;
      if (!mobile_) {
        // Tapping a row does nothing here; only editing and deleting are wired.
        mobile_ = new CustomersMobileView(
            customers_, [](const Customer&) {}, [this](const Customer& c) { editCustomer(c); },
            [this](const Customer& c) { deleteCustomer(c); });
        QScrollBar* bar = mobile_->list()->verticalScrollBar();
        lastScroll_ = bar->value();
        connect(bar, &QScrollBar::valueChanged, this, [this](int value) {
          // Scrolling towards later rows folds the button; back up, or at the
          // top, it unfolds.
          if (value > lastScroll_ && fabExtended_) setCreateExtended(false);
          else if ((value < lastScroll_ || value <= 0) && !fabExtended_) setCreateExtended(true);
          // Updated on each change, so the direction is judged against the previous position: 120
          // to 150 folds the button, and 150 to 140 unfolds it.
          lastScroll_ = value;
        });
        stack_->addWidget(mobile_);
      }
      stack_->setCurrentWidget(mobile_);
    } else {
      delete mobile_;
      mobile_ = nullptr;
      if (!desktop_) {
        desktop_ = new CustomersDesktopView(
            customers_, [this] { createCustomer(); }, [this](const Customer& c) { editCustomer(c); },
            [this](const Customer& c) { deleteCustomer(c); });
        // Only records the text and starts no search. Without it query_ would keep an older text,
        // which reclaimSearch would search again at the next show and which the narrow title would
        // display.
        connect(desktop_, &CustomersDesktopView::searched, this, [this](const QString& text) { query_ = text; });
        stack_->addWidget(desktop_);
      }
      stack_->setCurrentWidget(desktop_);
    }
  } else {
    stack_->setCurrentWidget(empty_);
  }
}

void CustomersPage::createCustomer() {
  // The check is needed besides the disabled floating button, because the empty screen and the
  // desktop view call this too and are not disabled here.
  if (!customers_ || isBusy()) return;
  runDetached(openForm(this, std::nullopt));
}

void CustomersPage::editCustomer(const Customer& customer) {
  if (!customers_ || !customer.canEdit() || isBusy()) return;
  // The customer goes into the coroutine by value: the reference belongs to a row that a reload
  // may replace while the form is open.
  runDetached(openForm(this, customer));
}

void CustomersPage::deleteCustomer(const Customer& customer) {
  if (!customers_ || !customer.canDelete() || isBusy()) return;
  runDetached(openDelete(this, customer));
}

// Takes the page as a QPointer parameter and not through this, so the coroutine's frame holds a
// pointer that becomes null when the page is destroyed.
QCoro::Task<> CustomersPage::openForm(QPointer<CustomersPage> self, std::optional<Customer> customer) {
  if (!self) co_return;
  co_await CustomerFormPresenter::show(self, std::move(customer));
}

QCoro::Task<> CustomersPage::openDelete(QPointer<CustomersPage> self, Customer customer) {
  // As in openForm, the page is tested before the presenter gets it, and the customer is moved on
  // from the frame's own copy.
  if (!self) co_return;
  co_await CustomerDeletePresenter::show(self, std::move(customer));
}

}  // namespace tallora
