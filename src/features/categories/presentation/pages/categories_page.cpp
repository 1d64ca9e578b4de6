/*
 * Builds the category screen once, as four stacked views under its own narrow header, and then
 * redraws it from the notifier's state. The first show that finds a provider container runs
 * attach(), which ties render() to the list and the session and queues the first load. From then
 * on render() chooses the view on each state change, show and resize. Buttons and paging start
 * detached coroutines, and what these do to the list comes back through the same state. Create
 * controls sit in role gates that render() feeds with the session's role. The detail page just
 * hands its texts and back navigation to its base class.
 */
#include "features/categories/presentation/pages/categories_page.h"

#include "core/async/detached.h"
#include "core/auth/session_providers.h"
#include "core/network/user_message.h"
#include "core/providers/provider_container.h"
#include "core/providers/provider_scope.h"
#include "features/categories/presentation/providers/category_providers.h"
#include "features/categories/presentation/views/categories_desktop_view.h"
#include "features/categories/presentation/widgets/category_form.h"
#include "presentation/layout/breakpoints.h"
#include "presentation/navigation/app_navigator.h"
#include "presentation/shell/app_mobile_app_bar.h"
#include "presentation/shell/desktop_app_layout.h"
#include "presentation/theme/app_theme.h"
#include "presentation/theme/material_icons.h"
#include "presentation/theme/text_style.h"
#include "presentation/title_bar/app_page_title_resolver.h"
#include "presentation/title_bar/page_actions.h"
#include "presentation/widgets/app_toast.h"
#include "presentation/widgets/load_state_view.h"
#include "presentation/widgets/progress_ring.h"
#include "presentation/widgets/role_gated.h"

#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QStackedWidget>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

namespace tallora {
namespace {

// A centred column at most `maxWidth` wide that scrolls when short of room.
QWidget* centredScroll(QWidget* content, int maxWidth) {
  auto* scroll = new QScrollArea;
  scroll->setFrameShape(QFrame::NoFrame);
  // Lets the holder grow to the viewport, which gives the two stretches room to centre the content
  // vertically. When the content is taller, the stretches shrink to nothing and the area scrolls.
  scroll->setWidgetResizable(true);
  scroll->viewport()->setAutoFillBackground(false);
  auto* holder = new QWidget;
  holder->setAttribute(Qt::WA_TranslucentBackground);
  auto* column = new QVBoxLayout(holder);
  column->addStretch(1);
  content->setMaximumWidth(maxWidth);
  column->addWidget(content, 0, Qt::AlignHCenter);
  column->addStretch(1);
  scroll->setWidget(holder);
  return scroll;
}

QLabel* tintedBadge(char16_t glyph, ColorRole colour) {
  auto* icon = new QLabel(MaterialIcons::glyph(glyph));
  icon->setFont(MaterialIcons::font(32));
  icon->setFixedSize(72, 72);
  icon->setAlignment(Qt::AlignCenter);
  // The radius is half of the 72-pixel side, which makes the square label a circle. Colours go in
  // as role names, not as fixed values.
  AppTheme::setThemedStyleSheet(icon, QStringLiteral("color: %1; background: %2; border-radius: 36px;")
                                          .arg(roleName(colour), roleName(softRoleOf(colour))));
  return icon;
}

const TextLook kStateTitle{TextStyle::title};
const TextLook kStateLine{TextStyle::body, std::nullopt, ColorRole::onSurfaceVariant};

// A state's line, centred and broken over lines on a narrow window.
QLabel* centred(QLabel* label) {
  label->setAlignment(Qt::AlignCenter);
  label->setWordWrap(true);
  return label;
}

std::optional<Session> sessionOf(const QWidget* widget) {
  // A widget outside any provider scope and a scope with nobody signed in both give an empty
  // result, so callers need one test.
  ProviderContainer* container = ProviderScope::maybeOf(widget);
  if (!container) return std::nullopt;
  return container->read(sessionProvider)->state().session;
}

}  // namespace

CategoriesPage::CategoriesPage(QWidget* parent)
    : QWidget(parent), stack_(new QStackedWidget(this)), desktop_(new CategoriesDesktopView) {
  setObjectName(QStringLiteral("CategoriesPage"));
  AppMobileAppBar::declarePageBar(this, Breakpoints::kNarrowPage);
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(0);

  // The narrow header's create button, disabled while busy.
  RoleGated* narrowAction = gated([this](QWidget* parent) -> QWidget* {
    auto* button = new QToolButton(parent);
    button->setObjectName(QStringLiteral("CategoriesNarrowCreate"));
    button->setProperty("variant", "icon");
    button->setToolTip(QStringLiteral("Nueva categoría"));
    button->setIcon(MaterialIcons::icon(MaterialIcons::add, ColorRole::accentText));
    button->setIconSize(QSize(22, 22));
    // The gate calls this builder when it wants the button, which may be in the middle of a load,
    // so the starting state is worked out here. Later changes come from render().
    button->setEnabled(!isBusy());
    connect(button, &QToolButton::clicked, this, &CategoriesPage::createCategory);
    // A weak pointer, since the button belongs to the parent the gate passes in and can go before
    // the page does.
    narrowCreate_ = button;
    return button;
  });
  AppMobileAppBar::Settings settings;
  settings.title = QStringLiteral("Categorías");
  settings.subtitle = QStringLiteral("Organización de productos");
  settings.actions = {narrowAction};
  settings.canPop = AppNavigator::canPopFrom(this);
  settings.pop = AppNavigator::popFrom(this);
  appBar_ = new AppMobileAppBar(settings, systemClock(), this);
  // Hidden until render() has measured the window.
  appBar_->hide();
  column->addWidget(appBar_);
  column->addWidget(stack_, 1);

  auto* loading = new QWidget;
  auto* loadingColumn = new QVBoxLayout(loading);
  loadingColumn->setSpacing(14);
  loadingColumn->addWidget(new ProgressRing(36, AppTheme::accent(), loading), 0, Qt::AlignHCenter);
  loadingColumn->addWidget(centred(textLabel(QStringLiteral("Cargando categorías..."), kStateLine, loading)));
  loading_ = centredScroll(loading, 440);
  loading_->setObjectName(QStringLiteral("CategoryLoadingState"));

  auto* error = new QWidget;
  auto* errorColumn = new QVBoxLayout(error);
  errorColumn->setSpacing(12);
  errorColumn->addWidget(tintedBadge(MaterialIcons::errorOutline, ColorRole::error), 0, Qt::AlignHCenter);
  errorColumn->addWidget(centred(textLabel(QStringLiteral("No pudimos cargar las categorías"), kStateTitle, error)));
  // Starts empty; render() writes the failure's text before it raises this view.
  errorMessage_ = centred(textLabel(QString(), kStateLine, error));
  errorMessage_->setObjectName(QStringLiteral("CategoryErrorMessage"));
  errorColumn->addWidget(errorMessage_);
  QPushButton* retry = LoadStateView::makeRetryButton(error, "filled");
  retry->setObjectName(QStringLiteral("CategoryRetry"));
  errorColumn->addWidget(retry, 0, Qt::AlignHCenter);
  error_ = centredScroll(error, 440);
  error_->setObjectName(QStringLiteral("CategoryErrorState"));
  connect(retry, &QPushButton::clicked, this, [this] {
    // The list is looked up at the click, not captured, so after a change of company the retry
    // goes to the new one. Without an argument it asks for the current page again.
    if (categories_) runDetached(categories_->loadCategories());
  });

  auto* empty = new QWidget;
  auto* emptyColumn = new QVBoxLayout(empty);
  emptyColumn->setSpacing(12);
  emptyColumn->addWidget(tintedBadge(MaterialIcons::category, ColorRole::accentText), 0, Qt::AlignHCenter);
  emptyColumn->addWidget(centred(textLabel(QStringLiteral("Aún no tienes categorías"), kStateTitle, empty)));
  emptyColumn->addWidget(
      centred(textLabel(QStringLiteral("Crea categorías para organizar y clasificar los productos de tu inventario."),
                        kStateLine, empty)));
  emptyColumn->addWidget(gated([this](QWidget* parent) -> QWidget* {
                           auto* create = new QPushButton(QStringLiteral("Crear categoría"), parent);
                           create->setObjectName(QStringLiteral("CategoryEmptyCreate"));
                           create->setProperty("variant", "filled");
                           create->setIcon(MaterialIcons::icon(MaterialIcons::add, ColorRole::onAccent));
                           // Set here for a button built while busy, then kept up by render()
                           // through emptyCreate_.
                           create->setEnabled(!isBusy());
                           // From the empty view: no message follows, whatever the form returns.
                           connect(create, &QPushButton::clicked, this,
                                   [this] { runDetached(runCreate(this, false)); });
                           emptyCreate_ = create;
                           return create;
                         }),
                         0, Qt::AlignHCenter);
  empty_ = centredScroll(empty, 440);
  empty_->setObjectName(QStringLiteral("CategoryEmptyState"));

  // The stack takes ownership of the four views, which had no parent until now. The cast is there
  // because the braces need one common pointer type.
  for (QWidget* content : {loading_, error_, empty_, static_cast<QWidget*>(desktop_)}) stack_->addWidget(content);
  stack_->setCurrentWidget(loading_);
  connect(desktop_, &CategoriesDesktopView::pageChangeRequested, this, [this](int page) {
    // The view just asks for a page; goToPage drops requests that are out of range or come during
    // a load, so no check is repeated here.
    if (categories_) runDetached(categories_->goToPage(page));
  });
  connect(desktop_, &CategoriesDesktopView::categoryUpdated, this, [this](const Category& category) {
    AppToast::show(this, category.name + QStringLiteral(" actualizada correctamente."));
  });
  connect(desktop_, &CategoriesDesktopView::categoryDeleted, this, [this](const Category& category) {
    AppToast::show(this, category.name + QStringLiteral(" eliminada correctamente."));
  });

  titleBarAction_ = gated([this](QWidget* parent) -> QWidget* {
    auto* button = new QPushButton(QStringLiteral("Nueva categoría"), parent);
    button->setObjectName(QStringLiteral("CategoriesCreateButton"));
    button->setProperty("variant", "filled");
    button->setIcon(MaterialIcons::icon(MaterialIcons::add, ColorRole::onAccent));
    // Never disabled: the create flow ignores presses while busy.
    connect(button, &QPushButton::clicked, this, &CategoriesPage::createCategory);
    return button;
  });
  // Owned by the page until the title bar shows it: a page covered before its
  // actions are placed never hands them over.
  titleBarAction_->setParent(this);
  titleBarAction_->hide();
}

CategoriesPage::~CategoriesPage() {
  // Actions are taken back by a page that placed them; one that never got that far has none to
  // clear.
  if (actionsRegistered_) clearPageActions(this);
}

RoleGated* CategoriesPage::gated(const std::function<QWidget*(QWidget*)>& build) {
  // The builder is captured by copy, because the gate can call it long after the reference passed
  // to gated() has ended. For a role that is not allowed, a null widget stands for no control at
  // all.
  auto* gate = new RoleGated([build](QWidget* parent, bool allowed) -> QWidget* {
    if (!allowed) return nullptr;
    return build(parent);
  });
  // Listed so that render() can pass on the role. The entries are weak because a gate may be
  // handed to a bar and deleted there.
  gates_ << gate;
  return gate;
}

std::optional<QString> CategoriesPage::sessionRole() const {
  const std::optional<Session> session = sessionOf(this);
  if (!session) return std::nullopt;
  return session->normalizedRole();
}

// An empty role equals no string, so this is false when nobody is signed in.
bool CategoriesPage::isCashier() const { return sessionRole() == QStringLiteral("CASHIER"); }

// Measures the whole window, not the page's own width. A window exactly kNarrowPage wide counts as
// wide.
bool CategoriesPage::isNarrow() const { return window()->width() < Breakpoints::kNarrowPage; }

QWidget* CategoriesPage::currentContent() const { return stack_->currentWidget(); }

QString CategoriesPage::errorText() const { return errorMessage_->text(); }

bool CategoriesPage::isBusy() const {
  // Before attach() has found a list nothing can be running. createCategory() tests for the list
  // separately.
  if (!categories_) return false;
  const CategoriesState& state = categories_->state();
  return state.isLoading || state.isRefreshing || state.isMutating;
}

QString CategoriesPage::failureMessage(std::exception_ptr error) {
  // The server's message or plain Spanish; technical text forms stay in logs.
  return userMessageOr(error, QStringLiteral("No fue posible cargar las categorías."));
}

void CategoriesPage::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  // Tried again at each show until it succeeds, so a page first shown outside a scope, or before
  // the client could be built, can still connect later.
  if (!categories_) attach();
  render();
}

void CategoriesPage::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  render();
}

void CategoriesPage::attach() {
  ProviderContainer* container = ProviderScope::maybeOf(this);
  if (!container) return;
  try {
    // Reading the provider may build the whole chain down to the API client, which is where it can
    // throw.
    categories_ = container->read(categoriesProvider);
  } catch (const std::exception& error) {
    // No usable API client (no configuration): the page stays as it is
    // rather than failing inside an event handler.
    categories_.reset();
    qWarning("[CATEGORIES] %s", error.what());
    return;
  }
  // Subscribed before the load is queued, so its first change, isLoading turning true, is already
  // drawn.
  connect(categories_.get(), &StateNotifierBase::changed, this, &CategoriesPage::render);
  // A change of company or role: the gated controls follow the new role.
  connect(container->read(sessionProvider).get(), &StateNotifierBase::changed, this, &CategoriesPage::render);
  const QPointer<CategoriesPage> self(this);
  // Waits for the event loop, so the load does not change state, and call render(), from within
  // showEvent.
  QTimer::singleShot(0, this, [self] {
    if (!self || !self->categories_) return;
    const CategoriesState& state = self->categories_->state();
    // The notifier outlives the page and may already hold rows or be loading, in which case no
    // request is made.
    if (!state.isLoading && !state.hasItems()) runDetached(self->categories_->loadCategories());
  });
  QTimer::singleShot(0, this, [self] {
    // The page may have been covered before the timer fired; it then keeps its button and
    // registers nothing. The flag tells the destructor that there is something to clear.
    if (!self || !self->isVisible()) return;
    self->actionsRegistered_ = true;
    setPageActions(self, {self->titleBarAction_});
  });
}

void CategoriesPage::render() {
  ProviderContainer* container = ProviderScope::maybeOf(this);
  if (container && categories_) {
    // A new company brings a new list.
    const auto current = container->read(categoriesProvider);
    // The provider gives another notifier after a change of company, so the pointers are compared
    // at each redraw.
    if (current != categories_) {
      // Without this the old list would go on calling render() for as long as something else kept
      // it alive. It has to come before the assignment, which may drop the last reference to it.
      disconnect(categories_.get(), nullptr, this, nullptr);
      categories_ = current;
      connect(categories_.get(), &StateNotifierBase::changed, this, &CategoriesPage::render);
    }
  }
  const std::optional<QString> role = sessionRole();
  // Gates and header are updated ahead of the return below, so they follow role and width even
  // when there is no list.
  for (const QPointer<RoleGated>& gate : gates_) {
    if (gate) gate->setSessionRole(role);
  }
  const bool narrow = isNarrow();
  appBar_->setVisible(narrow);
  // Without a list the stack stays on the loading view chosen in the constructor.
  if (!categories_) return;
  const CategoriesState& state = categories_->state();
  const bool busy = isBusy();
  if (narrowCreate_) narrowCreate_->setEnabled(!busy);
  if (emptyCreate_) emptyCreate_->setEnabled(!busy);
  // Rows take precedence over both flag and error: a reload or a failed reload with rows present
  // keeps the table up. The loading and error views are for a list with nothing to show, and the
  // empty view is what remains.
  if (state.isLoading && !state.hasItems()) {
    stack_->setCurrentWidget(loading_);
  } else if (state.error && !state.hasItems()) {
    errorMessage_->setText(failureMessage(state.error));
    stack_->setCurrentWidget(error_);
  } else if (state.hasItems()) {
    CategoriesDesktopView::Data data;
    data.categories = state.categories;
    data.currentPage = state.currentPage;
    data.totalPages = state.totalPages;
    data.totalElements = state.totalElements;
    data.isFirstPage = state.currentPage <= 0;
    // With 3 pages, page 2 is the last one, as 2 >= 3 - 1. A total of 0 also counts as last, so
    // there is no next page to offer.
    data.isLastPage = state.totalPages <= 0 || state.currentPage >= state.totalPages - 1;
    data.isLoading = state.isLoading || state.isRefreshing;
    // Paging and row actions are held back separately: a load sets isLoading, and just a running
    // mutation turns the actions off.
    data.actionsEnabled = !state.isMutating;
    data.showActions = role != QStringLiteral("CASHIER");
    // Filled before it is raised, so the view does not come up with the previous page's rows.
    desktop_->setData(data);
    stack_->setCurrentWidget(desktop_);
  } else {
    stack_->setCurrentWidget(empty_);
  }
}

void CategoriesPage::createCategory() {
  // The title bar button stays enabled, so a press during a load or a mutation ends here.
  if (!categories_ || isBusy()) return;
  runDetached(runCreate(this, true));
}

// Static, with the page passed as a weak pointer held in the coroutine's frame: the form can stay
// open after the page is gone, and a member coroutine would be left with a dangling this.
QCoro::Task<> CategoriesPage::runCreate(QPointer<CategoriesPage> self, bool announce) {
  if (!self) co_return;
  const std::optional<Category> created = co_await CategoryFormPresenter::show(self);
  // An empty result means the form closed without creating a category, so there is nothing to
  // announce.
  if (!self || !created || !announce) co_return;
  AppToast::show(self, created->name + QStringLiteral(" creada correctamente."));
}

// ---- detail ----

CategoryDetailPage::CategoryDetailPage(const QString& categoryId, QWidget* parent)
    : DetailStandInPage({.pageName = QStringLiteral("CategoryDetailPage"),
                         .textName = QStringLiteral("CategoryDetailText"),
                         .text = QStringLiteral("Detalle de categoría: ") + categoryId,
                         .location = QStringLiteral("/categories/") + categoryId},
                        [](QWidget* page, AppMobileAppBar::Settings& settings) {
                          // Works on the page it is given because the callback goes to the base
                          // constructor, which runs before this class's own members exist.
                          settings.canPop = AppNavigator::canPopFrom(page);
                          settings.pop = AppNavigator::popFrom(page);
                        },
                        parent),
      categoryId_(categoryId) {}

}  // namespace tallora
