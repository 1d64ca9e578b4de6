/*
 * Lists documents of one kind page by page, as a table in wide windows and as tiles in narrow
 * ones. The constructor builds the widgets of both layouts without data; the first show inside a
 * provider scope creates the notifier in list_ and asks it for page 0. From then on searches, page
 * changes and refreshes go to list_, whose changed signal leads back to render(), which redraws
 * the page from the notifier's state. Until that first show list_ is null, so the widget handlers
 * test it. Creating a document runs as a coroutine that allows for the page or the company going
 * away meanwhile.
 */
#include "features/documents/presentation/pages/electronic_documents_page.h"

#include "core/async/detached.h"
#include "core/async/settle.h"
#include "core/auth/session_providers.h"
#include "core/errors/app_errors.h"
#include "core/providers/provider_scope.h"
#include "core/time/clock_provider.h"
#include "features/billing/invoice/presentation/providers/invoice_providers.h"
#include "features/documents/data/document_error.h"
#include "features/documents/presentation/notifiers/documents_list_notifier.h"
#include "features/documents/presentation/pages/document_create_page.h"
#include "features/documents/presentation/pages/session_tenant.h"
#include "features/documents/presentation/providers/document_providers.h"
#include "features/documents/presentation/views/document_list_desktop_table.h"
#include "features/documents/presentation/views/document_mobile_tile.h"
#include "features/documents/presentation/widgets/document_glyphs.h"
#include "features/documents/presentation/widgets/invoice_document_actions.h"
#include "presentation/layout/breakpoints.h"
#include "presentation/navigation/app_navigator.h"
#include "presentation/shell/app_mobile_app_bar.h"
#include "presentation/theme/app_theme.h"
#include "presentation/theme/material_icons.h"
#include "presentation/title_bar/page_actions.h"
#include "presentation/widgets/app_toast.h"
#include "presentation/widgets/desktop_table_search_field.h"
#include "presentation/widgets/load_state_view.h"
#include "presentation/widgets/refresh_scroll_area.h"
#include "presentation/widgets/paging_bar.h"

#include <QFrame>
#include <QKeyEvent>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QStackedWidget>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

namespace tallora {
namespace {

// Feeds only the range text in render(); it must equal the page size that list_ reads with, or the
// range would name the wrong rows.
constexpr int kPageSize = 20;
// Scroll offset in pixels up to which the floating button keeps its label: at 24 it is extended,
// at 25 it shrinks to the icon.
constexpr int kScrolledOffset = 24;

// The narrow list's pull: the current page again.
QCoro::Task<> reloadList(std::shared_ptr<DocumentsListNotifier> list) {
  // The pointer is null when the user pulls before attach() has run. Taken by value, it also keeps
  // the notifier alive until the reload ends, even if the page is destroyed first.
  if (list) co_await list->reload();
}

LoadStateView* failureView() {
  auto* view = new LoadStateView;
  view->setFailureIcon(MaterialIcons::cloudOff);
  return view;
}

}  // namespace

// Members are initialised in the order the header declares them: kind_ comes before search_, whose
// hint calls pluralLower(), and desktopList_ before the progress line and the table that become
// its children. No data is read here, because the provider scope is looked up only once the page
// is shown.
ElectronicDocumentsPage::ElectronicDocumentsPage(ElectronicDocumentKind kind, std::optional<QString> invoiceId,
                                                 QWidget* parent)
    : QWidget(parent),
      kind_(kind),
      invoiceId_(std::move(invoiceId)),
      column_(new QVBoxLayout(this)),
      body_(new QStackedWidget(this)),
      spinner_(new LoadStateView),
      failure_(failureView()),
      empty_(new LoadStateView),
      desktopList_(new QWidget),
      progressLine_(LoadStateView::busyLine(desktopList_)),
      table_(new DocumentListDesktopTable(desktopList_)),
      narrowList_(new RefreshScrollArea([this] { return reloadList(list_); })),
      tiles_(new QFrame),
      desktopPager_(new PagingBar(PagingBar::Style::desktop, this)),
      narrowPager_(new PagingBar(PagingBar::Style::narrow, this)),
      search_(new DesktopTableSearchField(QStringLiteral("Buscar ") + pluralLower(), this)),
      refresh_(new QToolButton(this)) {
  setObjectName(QStringLiteral("ElectronicDocumentsPage"));
  setFocusPolicy(Qt::StrongFocus);
  column_->setContentsMargins(0, 0, 0, 0);
  column_->setSpacing(0);
  AppMobileAppBar::declarePageBar(this, Breakpoints::kNarrowPage);

  auto* listColumn = new QVBoxLayout(desktopList_);
  listColumn->setContentsMargins(16, 16, 16, 0);
  listColumn->setSpacing(0);
  progressLine_->setObjectName(QStringLiteral("DocumentsProgressLine"));
  listColumn->addWidget(progressLine_);
  listColumn->addWidget(table_, 1);
  connect(table_, &DocumentListDesktopTable::opened, this, &ElectronicDocumentsPage::open);

  tiles_->setObjectName(QStringLiteral("DocumentTiles"));
  AppTheme::setThemedStyleSheet(tiles_, QStringLiteral("#DocumentTiles { background: @surfaceLowest;"
                                                       " border: 1px solid @cardBorder; border-radius: 16px; }"
                                                       "#DocumentTileDivider { background: @divider; }"));
  auto* listHolder = new QWidget;
  auto* holderColumn = new QVBoxLayout(listHolder);
  holderColumn->setContentsMargins(12, 12, 12, 120);
  holderColumn->addWidget(tiles_);
  holderColumn->addStretch(1);
  // The layout installs itself on tiles_, which owns it; renderTiles() fetches it back through
  // layout().
  new QVBoxLayout(tiles_);
  tiles_->layout()->setContentsMargins(0, 4, 0, 4);
  tiles_->layout()->setSpacing(0);
  narrowList_->setObjectName(QStringLiteral("DocumentsNarrowList"));
  narrowList_->setWidget(listHolder);
  connect(narrowList_->verticalScrollBar(), &QScrollBar::valueChanged, this,
          [this](int offset) { setCreateExtended(offset <= kScrolledOffset); });

  // These five were created without a parent. The stack takes ownership of them here, and render()
  // picks which one is visible.
  for (QWidget* content :
       std::initializer_list<QWidget*>{spinner_, failure_, empty_, desktopList_, narrowList_}) {
    body_->addWidget(content);
  }
  column_->addWidget(body_, 1);
  column_->addWidget(desktopPager_);
  column_->addWidget(narrowPager_);
  // Both pagers drive the same notifier, so the page number survives a switch between the wide and
  // the narrow layout.
  for (PagingBar* pager : {desktopPager_, narrowPager_}) {
    connect(pager, &PagingBar::pageRequested, this, [this](int page) {
      if (list_) runDetached(list_->load(page));
    });
  }

  // The title bar's actions: built here, placed there once the wide layout shows.
  search_->setObjectName(QStringLiteral("DocumentsSearchField"));
  search_->setFixedWidth(550);
  connect(search_, &DesktopTableSearchField::changed, this, [this](const QString& text) {
    if (list_) list_->changed(text);
  });
  connect(search_, &DesktopTableSearchField::clearRequested, this, [this] {
    search_->clear();
    if (list_) list_->changed(QString());
  });
  refresh_->setObjectName(QStringLiteral("DocumentsRefreshButton"));
  refresh_->setProperty("variant", "icon");
  refresh_->setToolTip(QStringLiteral("Actualizar documentos"));
  refresh_->setFixedSize(44, 44);
  connect(refresh_, &QToolButton::clicked, this, [this] {
    if (list_) runDetached(list_->reload());
  });
  QList<QWidget*> actions{search_, refresh_};
  // Without an invoice createAction_ and fab_ stay null, which is why the methods that use them
  // test them first.
  if (invoiceId_) {
    createAction_ = new QPushButton(QStringLiteral("Crear ") + documentKindSingular(kind_).toLower(), this);
    createAction_->setObjectName(QStringLiteral("DocumentsCreateButton"));
    createAction_->setProperty("variant", "filled");
    createAction_->setIcon(MaterialIcons::icon(MaterialIcons::add, ColorRole::onAccent));
    connect(createAction_, &QPushButton::clicked, this, &ElectronicDocumentsPage::create);
    actions << createAction_;

    fab_ = new QPushButton(this);
    fab_->setObjectName(QStringLiteral("DocumentsCreateFab"));
    fab_->setIconSize(QSize(22, 22));
    fab_->setCursor(Qt::PointingHandCursor);
    fab_->hide();
    connect(fab_, &QPushButton::clicked, this, &ElectronicDocumentsPage::create);
    setCreateExtended(true);
  }
  // The actions are children of the page but in none of its layouts, so if visible they would be
  // drawn over its top left corner until the title bar takes them.
  for (QWidget* action : actions) action->hide();
  // With list_ still null this draws the loading state, so the page has defined content before its
  // first show.
  render();
}

// The title bar may still hold this page's buttons, so they are withdrawn before the page deletes
// its children.
ElectronicDocumentsPage::~ElectronicDocumentsPage() {
  if (actionsSet_) clearPageActions(this);
}

QString ElectronicDocumentsPage::pluralLower() const { return documentKindPlural(kind_).toLower(); }

// Measures the whole window, not the page: a side menu that takes width from the page does not
// switch the layout by itself.
bool ElectronicDocumentsPage::isNarrow() const { return window()->width() < Breakpoints::kNarrowPage; }

// The first show attaches the page to its providers; if no scope is found, list_ stays null and
// the next show tries again. Taking the focus lets keyPressEvent() receive the reload shortcut
// without a click first.
void ElectronicDocumentsPage::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  setFocus();
  if (!list_) {
    attach();
  } else if (reloadOnReturn_) {
    // Back from a document's detail: its status may have moved on.
    reloadOnReturn_ = false;
    runDetached(list_->reload());
  }
  render();
}

// Crossing the breakpoint changes the visible header, pager, body and actions, and the floating
// button is placed by hand, so a new size needs a full render().
void ElectronicDocumentsPage::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  render();
}

// Reloads on Ctrl+R or Meta+R. Accepting the event keeps it from travelling on to the parent
// widgets; other keys take the default path.
void ElectronicDocumentsPage::keyPressEvent(QKeyEvent* event) {
  const bool command = event->modifiers() & (Qt::ControlModifier | Qt::MetaModifier);
  if (command && event->key() == Qt::Key_R) {
    if (list_) runDetached(list_->reload());
    event->accept();
    return;
  }
  QWidget::keyPressEvent(event);
}

// Runs until it first succeeds, and the order matters: the changed signal is connected before
// load(0) so that the first read's states are drawn, and tenantId_ is set before the session
// listener that compares against it.
void ElectronicDocumentsPage::attach() {
  ProviderContainer* container = ProviderScope::maybeOf(this);
  if (!container) return;
  const QPointer<ElectronicDocumentsPage> guard(this);
  // The client of the moment: a company switch brings another.
  DocumentsListNotifier::ApiSource api = [guard]() -> std::shared_ptr<ElectronicDocumentsApi> {
    // Looked up at each call through the guarded pointer, so a notifier that outlives the page, as
    // it can during a running coroutine, gets a StateError instead of touching a destroyed widget.
    ProviderContainer* scope = guard ? ProviderScope::maybeOf(guard.data()) : nullptr;
    if (!scope) throw StateError(QStringLiteral("La sesión ha terminado."));
    return scope->read(electronicDocumentsApiProvider);
  };
  Clock& clock = *container->read(clockProvider);
  list_ = std::make_shared<DocumentsListNotifier>(kind_, invoiceId_, std::move(api), clock);
  connect(list_.get(), &StateNotifierBase::changed, this, &ElectronicDocumentsPage::render);

  narrowTitle_ = new AppMobileAppBar({.title = documentKindPlural(kind_)}, clock, this);
  narrowTitle_->setObjectName(QStringLiteral("DocumentsNarrowHeader"));
  // The header needs the clock from the container, so it is created only now and inserted at index
  // 0, above the body that the constructor already added.
  column_->insertWidget(0, narrowTitle_);
  setNarrowSearch();

  tenantId_ = tenantOf(container->read(sessionProvider)->state());
  session_ = container->listenState(sessionProvider, [this](const SessionState& state) {
    const std::optional<QString> tenant = tenantOf(state);
    // A session change that keeps the same company must not throw away the user's page and search.
    // Signing out gives an empty tenant, which counts as a change.
    if (tenant == tenantId_) return;
    tenantId_ = tenant;
    // Another company: its own documents, from the first page, unfiltered.
    search_->clear();
    list_->restart();
  });
  // Pages count from zero, so this is the first page.
  runDetached(list_->load(0));
}

// Hands the header a complete new set of settings. narrowSearchEnabled_ remembers the enabled flag
// given last, so render() calls this again only when loading has started or ended since then.
void ElectronicDocumentsPage::setNarrowSearch() {
  if (!narrowTitle_) return;
  const DocumentsListState* state = list_ ? &list_->state() : nullptr;
  narrowSearchEnabled_ = !state || !state->loading;
  AppMobileAppBarSearch search{
      .query = state && !state->search.isEmpty() ? std::optional(state->search) : std::nullopt,
      .hintText = QStringLiteral("Buscar ") + pluralLower(),
      .enabled = *narrowSearchEnabled_,
      .onSearch =
          [this](std::optional<QString> text) {
            // Text equal to the current search is ignored, with a missing text counting as empty,
            // so confirming the same words does not start another read.
            if (list_ && text.value_or(QString()) != list_->state().search) list_->searchNow(text);
          },
      .onClear = [this] { if (list_) list_->searchNow(std::nullopt); },
  };
  narrowTitle_->setSettings({.title = documentKindPlural(kind_),
                             .search = std::move(search),
                             .canPop = AppNavigator::canPopFrom(this),
                             .pop = AppNavigator::popFrom(this)});
}

// The single place that turns the notifier's state into widgets; it runs on every change of state,
// resize and show, so it must give the same result when repeated. Without a notifier it draws a
// loading state.
void ElectronicDocumentsPage::render() {
  const bool narrow = isNarrow();
  const DocumentsListState state = list_ ? list_->state() : DocumentsListState{.loading = true};
  const bool rows = !state.documents.isEmpty();

  if (narrowTitle_) {
    // The flag starts empty, and an empty optional differs from both true and false, so the first
    // comparison would also refresh the header.
    narrowTitle_->setVisible(narrow);
    // The header's search is disabled while loading.
    if (narrow && narrowSearchEnabled_ != !state.loading) setNarrowSearch();
  }
  desktopPager_->setVisible(!narrow);
  narrowPager_->setVisible(narrow);
  placeActions();

  // Rows already read stay on screen during a later read or after a failed one. The spinner and
  // the failure view therefore appear only when there are no rows, and the table reports a running
  // read through its progress line.
  if (state.loading && !rows) {
    body_->setCurrentWidget(spinner_);
  } else if (state.error && !rows) {
    failure_->showFailure(QStringLiteral("No se pudieron cargar los documentos"), *state.error, [this] {
      if (list_) runDetached(list_->reload());
    });
    body_->setCurrentWidget(failure_);
  } else if (rows) {
    if (narrow) {
      // renderTiles() reads list_ without a test, so it may be called only from here, where rows
      // exist.
      renderTiles();
      body_->setCurrentWidget(narrowList_);
    } else {
      progressLine_->setVisible(state.loading);
      table_->present(state.documents);
      body_->setCurrentWidget(desktopList_);
    }
  } else {
    // A search of blanks alone counts as no search. The wording about missing results is used only
    // in the narrow layout; the wide one keeps the general text.
    const bool searched = !state.search.trimmed().isEmpty();
    empty_->showEmpty(MaterialIcons::description, QStringLiteral("No hay ") + pluralLower(),
                      narrow && searched ? QStringLiteral("No existen resultados para esta búsqueda.")
                                         : QStringLiteral("Los documentos emitidos aparecerán aquí."));
    body_->setCurrentWidget(empty_);
  }

  // The range counts from 1 while pages count from 0. Page 2 with 7 documents out of 47 gives
  // first = 2 * 20 + 1 = 41 and last = 41 + 7 - 1 = 47, shown as "41-47 de 47 documentos"; an
  // empty list gives 0-0.
  const int first = state.totalElements == 0 ? 0 : state.page * kPageSize + 1;
  const int last = state.totalElements == 0 ? 0 : first + static_cast<int>(state.documents.size()) - 1;
  desktopPager_->present({.page = state.page, .totalPages = state.totalPages, .hasPrevious = state.hasPrevious(),
                          .hasNext = state.hasNext(), .loading = state.loading},
                         QStringLiteral("%1-%2 de %3 documentos").arg(first).arg(last).arg(state.totalElements));
  // Without rows the spinner already fills the body, so the narrow pager reports loading only
  // while rows are visible.
  narrowPager_->present({.page = state.page, .totalPages = state.totalPages, .hasPrevious = state.hasPrevious(),
                         .hasNext = state.hasNext(), .loading = state.loading && rows});
  refresh_->setIcon(MaterialIcons::icon(MaterialIcons::refresh, ColorRole::onSurfaceVariant));
  if (createAction_) createAction_->setEnabled(!state.loading);
  if (fab_) {
    fab_->setVisible(narrow);
    fab_->setEnabled(!state.loading);
    placeCreateButton();
  }
}

void ElectronicDocumentsPage::renderTiles() {
  QLayout* layout = tiles_->layout();
  while (QLayoutItem* item = layout->takeAt(0)) {
    delete item->widget();
    delete item;
  }
  const QList<ElectronicDocument>& documents = list_->state().documents;
  // Dividers go between tiles, not before the first: three documents give three tiles and two
  // dividers.
  for (qsizetype i = 0; i < documents.size(); ++i) {
    if (i > 0) {
      auto* divider = new QFrame(tiles_);
      divider->setObjectName(QStringLiteral("DocumentTileDivider"));
      divider->setFixedHeight(1);
      layout->addWidget(divider);
      divider->show();
    }
    auto* tile = new DocumentMobileTile(documents[i], kind_, tiles_);
    connect(tile, &DocumentMobileTile::tapped, this, &ElectronicDocumentsPage::open);
    layout->addWidget(tile);
    tile->show();
  }
}

// Called from every render(), so actionsSet_ makes the registration happen once per stay in the
// wide layout. Going narrow withdraws the actions and resets the flag; being hidden does neither.
void ElectronicDocumentsPage::placeActions() {
  if (!list_ || isNarrow() || !isVisible()) {
    if (actionsSet_ && isNarrow()) {
      clearPageActions(this);
      actionsSet_ = false;
    }
    return;
  }
  if (actionsSet_) return;
  actionsSet_ = true;
  // After the frame: the title bar takes actions only from the page on top.
  QTimer::singleShot(0, this, [this] {
    QList<QWidget*> actions{search_, refresh_};
    if (createAction_) actions << createAction_;
    setPageActions(this, actions);
  });
}

void ElectronicDocumentsPage::setCreateExtended(bool extended) {
  // The text is compared as well as the flag because createExtended_ starts as true while the new
  // button has no label yet; on the flag alone, the constructor's call would return without
  // styling anything.
  if (!fab_ || (extended == createExtended_ && !fab_->text().isEmpty() == extended)) return;
  createExtended_ = extended;
  const QString label = QStringLiteral("Crear ") + documentKindSingular(kind_).toLower();
  fab_->setIcon(MaterialIcons::icon(MaterialIcons::edit, ColorRole::onAccent));
  fab_->setText(extended ? label : QString());
  fab_->setToolTip(extended ? QString() : label);
  // The radius is half the button's height in both forms, 28 of 56 and 20 of 40, which gives a
  // pill with the label and a circle without it.
  AppTheme::setThemedStyleSheet(fab_, QStringLiteral("QPushButton { background: @accent; color: @onAccent; border: none;"
                                                     " font-weight: 600; border-radius: %1px; padding: 0 %2px; }"
                                                     "QPushButton:disabled { background: @onSurfaceDisabled; }")
                                          .arg(extended ? 28 : 20)
                                          .arg(extended ? 20 : 0));
  if (extended) {
    // The label's width plus the 22 px icon plus 56, of which the two 20 px paddings take 40. A
    // label 100 px wide gives a button of 178 by 56.
    fab_->setFixedSize(fab_->fontMetrics().horizontalAdvance(label) + 22 + 56, 56);
  } else {
    fab_->setFixedSize(40, 40);
  }
  placeCreateButton();
}

// The button floats outside the layouts, 16 px from the right edge and 104 px from the bottom, so
// it must be moved whenever the page or the button changes size. On a 400 by 800 page a 178 by 56
// button lands at x = 206, y = 640. Raising it keeps it above the body.
void ElectronicDocumentsPage::placeCreateButton() {
  if (!fab_) return;
  fab_->move(width() - fab_->width() - 16, height() - fab_->height() - 104);
  fab_->raise();
}

void ElectronicDocumentsPage::open(const ElectronicDocument& document) {
  const QString invoiceId = document.invoiceId;
  if (invoiceId.isEmpty()) {
    // With rows on screen the list shows no error text: say it as a notice too.
    const QString reason = QStringLiteral("No se encontró la factura de origen del documento.");
    if (list_) list_->setError(reason);
    AppToast::show(this, reason);
    return;
  }
  // Set before the push, so that the next showEvent(), on the way back, finds it and reloads the
  // page.
  reloadOnReturn_ = true;
  pushElectronicDocumentDetail(this, kind_, invoiceId, document.id);
}

void ElectronicDocumentsPage::create() {
  if (!invoiceId_ || !list_) return;
  runDetached(createFlow(this));
}

// Static and given a guarded pointer, because the page can be destroyed during each co_await; self
// is tested after each one before any member is used. The notifier and the session are held as
// shared pointers for the same reason. The caller must have checked that invoiceId_ and list_ are
// set.
QCoro::Task<> ElectronicDocumentsPage::createFlow(QPointer<ElectronicDocumentsPage> self) {
  ProviderContainer* container = self ? ProviderScope::maybeOf(self.data()) : nullptr;
  if (!container) co_return;
  const std::shared_ptr<DocumentsListNotifier> list = self->list_;
  const std::shared_ptr<SessionNotifier> session = container->read(sessionProvider);
  const std::shared_ptr<InvoiceRepository> invoices = container->read(invoiceRepositoryProvider);
  const std::optional<QString> tenant = tenantOf(session->state());
  const ElectronicDocumentKind kind = self->kind_;
  const QString invoiceId = *self->invoiceId_;
  // Paired with endWork(): each exit below that still has a page calls it.
  list->beginWork();

  std::optional<InvoiceDetail> invoice;
  const std::exception_ptr failure = co_await settle(invoices->getById(invoiceId), invoice);
  if (!self) co_return;
  // Compared after the wait, since the user may have switched company meanwhile. The invoice then
  // belongs to the former company, so the flow stops, and a failure of that read is not shown
  // either.
  const bool sameCompany = tenantOf(session->state()) == tenant;
  if (failure || !sameCompany) {
    if (failure && sameCompany) list->setError(documentError(failure));
    list->endWork();
    co_return;
  }

  // Two levels: the outer optional is empty until the create page has answered, the inner one when
  // it answered without a document.
  std::optional<std::optional<ElectronicDocument>> answer;
  const std::exception_ptr refused = co_await settle(DocumentCreatePage::open(self, kind, *invoice), answer);
  if (!self) co_return;
  if (tenantOf(session->state()) != tenant) {
    list->endWork();
    co_return;
  }
  if (refused) {
    list->setError(documentError(refused));
    list->endWork();
    co_return;
  }
  co_await list->load(0);
  if (!self) co_return;
  // The new document's detail follows the list's first page.
  if (answer && *answer) self->open(**answer);
  list->endWork();
}

}  // namespace tallora
