/*
 * Lists invoices one page at a time, as a table in a wide window and as tiles in a narrow one.
 * showEvent() attaches the page to the list state; after that a state change, a resize or a change
 * in the picked rows leads to render(), which redraws the page from that state and from
 * selection_. User input goes the other way: search, paging, reload and retry start detached
 * coroutines, and new rows arrive as new list state. Mouse events on the rows are read in
 * eventFilter(), which tells opening, picking and holding apart. list_ stays null until attaching
 * succeeds, so code that can run earlier tests it first.
 */
#include "features/billing/invoice/presentation/pages/invoices_page.h"

#include "core/async/detached.h"
#include "core/network/user_message.h"
#include "core/providers/provider_container.h"
#include "core/providers/provider_scope.h"
#include "core/time/clock_provider.h"
#include "features/billing/invoice/presentation/providers/invoice_providers.h"
#include "features/billing/invoice/presentation/state/invoice_status.h"
#include "features/billing/invoice/presentation/widgets/invoice_status_colors.h"
#include "features/billing/invoice/presentation/widgets/invoice_tile.h"
#include "core/money/money_text.h"
#include "features/billing/invoice/domain/entities/invoice_number.h"
#include "presentation/layout/breakpoints.h"
#include "presentation/shell/app_mobile_app_bar.h"
#include "presentation/title_bar/title_bar_action.h"
#include "presentation/widgets/centred_wrapped_text.h"
#include "presentation/navigation/app_navigator.h"
#include "presentation/theme/app_theme.h"
#include "presentation/theme/material_icons.h"
#include "presentation/theme/text_style.h"
#include "presentation/widgets/app_toast.h"
#include "presentation/widgets/desktop_table_search_field.h"
#include "presentation/widgets/load_state_view.h"
#include "presentation/widgets/paging_bar.h"
#include "presentation/widgets/table_column_fit.h"
#include "presentation/widgets/refresh_scroll_area.h"
#include "presentation/widgets/row_tint_delegate.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMouseEvent>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QStackedWidget>
#include <QTableWidget>
#include <QVBoxLayout>

#include <algorithm>

namespace tallora {
namespace {

// Used only to work out the "from-to" text under the rows, so it has to equal the number of rows
// the list loads per page; with another size the numbers shown would drift from the second page
// on.
constexpr int kPageSize = 20;
constexpr int kSelectionColumn = 0;

QString currency(double value) { return MoneyText::format(value); }

// The table is at least this wide; a narrower window scrolls it sideways.
constexpr int kCustomerColumn = 3;
// fitColumns() reserves the pill's width by this index while render() places the pill with a
// literal 5, so moving the column means changing both.
constexpr int kStatusColumn = 5;
// In pixels of scroll, compared with ">": at 24 the button still shows its text, at 25 it turns
// round.
constexpr int kFabScrolledFrom = 24;

// The pill takes its text from the status and its colours from the status's tone: the role itself
// for the text, the role's soft counterpart behind it. The colours go in as role names, so the
// themed style sheet can resolve them again for another theme.
QLabel* badge(const QString& status, QWidget* parent) {
  const ColorRole colour = invoiceStatusRole(invoice_status::listTone(status));
  auto* label = new QLabel(invoice_status::listLabel(status), parent);
  label->setObjectName(QStringLiteral("InvoiceStatusBadge"));
  label->setAlignment(Qt::AlignCenter);
  AppTheme::setThemedStyleSheet(label, QStringLiteral("color: %1; background: %2; border-radius: 9px; padding: 3px 10px;")
                                           .arg(roleName(colour), roleName(softRoleOf(colour))));
  setTextStyle(label, TextStyle::emphasis, TextWeight::bold);
  return label;
}

// A picked row: the accent at 16 % on the dark theme, 8 % on the light one.
QColor selectedTint(const QWidget* widget) {
  QColor tint = AppTheme::accent();
  tint.setAlphaF(AppTheme::themeOf(widget).dark ? 0.16 : 0.08);
  return tint;
}

// The narrow list's pull: page 0 of the current search again.
QCoro::Task<> reloadList(std::shared_ptr<InvoiceListNotifier> list) {
  // The list is taken by value, so the coroutine's own reference keeps it alive while the refresh
  // is suspended, even if the page goes away. Before the page is attached the pointer is null and
  // the pull ends at once.
  if (list) co_await list->refresh();
}

// The button has no text, so the tip also serves as the name that screen readers announce.
QPushButton* iconButton(char16_t icon, const QString& tip, QWidget* parent) {
  auto* button = new QPushButton(parent);
  button->setIcon(MaterialIcons::icon(icon, ColorRole::accentText));
  button->setToolTip(tip);
  button->setAccessibleName(tip);
  button->setFixedSize(36, 36);
  button->setProperty("variant", "text");
  return button;
}

}  // namespace

// Several children are built with message_ or selectionBar_ as their parent. C++ initialises
// members in the order the class declares them, not in the order of this list, so those two have
// to be declared before the labels and buttons inside them. The pull handler reads list_ when it
// runs, which is why it can be set up here while list_ is still null.
InvoicesPage::InvoicesPage(QWidget* parent)
    : QWidget(parent),
      search_(new DesktopTableSearchField(QStringLiteral("Buscar en facturas"), this)),
      body_(new QStackedWidget(this)),
      spinner_(new LoadStateView),
      message_(new QWidget),
      messageIcon_(new QLabel(message_)),
      messageTitle_(new QLabel(message_)),
      messageText_(new QLabel(message_)),
      messageRetry_(LoadStateView::makeRetryButton(message_, "tonal")),
      table_(new QTableWidget(0, 7)),
      tiles_(new QListWidget),
      tilesArea_(new RefreshScrollArea([this] { return reloadList(list_); })),
      desktopPager_(new PagingBar(PagingBar::Style::desktop, this)),
      narrowPager_(new PagingBar(PagingBar::Style::narrow, this)),
      selectionBar_(new QWidget(this)),
      failure_(new LoadStateView(LoadStateView::Form::banner)),
      selectionCount_(new QLabel(selectionBar_)),
      retry_(new QPushButton(QStringLiteral("Reintentar autorización"), selectionBar_)) {
  setObjectName(QStringLiteral("InvoicesPage"));
  // The page itself takes the keyboard focus, as the table and the tiles refuse it; without this
  // keyPressEvent() would not get the reload and paging keys.
  setFocusPolicy(Qt::StrongFocus);
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(24, 16, 24, 12);
  column->setSpacing(12);

  toolbar_ = new QWidget(this);
  toolbar_->setObjectName(QStringLiteral("InvoiceDesktopToolbar"));
  auto* toolbar = new QHBoxLayout(toolbar_);
  toolbar->setContentsMargins(0, 0, 0, 0);
  search_->setObjectName(QStringLiteral("InvoiceSearchField"));
  search_->setMaximumWidth(550);
  auto* reload = new QPushButton(this);
  reload->setProperty("variant", "tonal");
  reload->setFixedSize(40, 40);
  reload->setIcon(MaterialIcons::icon(MaterialIcons::refresh, ColorRole::accentText));
  reload->setToolTip(QStringLiteral("Actualizar facturas"));
  reload->setAccessibleName(reload->toolTip());
  auto* create = new QPushButton(QStringLiteral("Nueva venta"), this);
  create->setObjectName(QStringLiteral("NewInvoiceButton"));
  create->setProperty("variant", "filled");
  create->setIcon(MaterialIcons::icon(0xe145, ColorRole::onAccent));
  // The button keeps its own width; what the search leaves stays empty between them.
  create->setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Fixed);
  // Adding a widget to this layout makes it a child of toolbar_, so render() hides the search and
  // both buttons together by hiding the toolbar.
  toolbar->addWidget(search_, 1);
  toolbar->addStretch();
  toolbar->addWidget(reload);
  toolbar->addWidget(create);
  // The narrow layout's header: the title, its search and, while invoices
  // are picked, the retry.
  barRetry_ = new TitleBarAction(MaterialIcons::refresh, QStringLiteral("Reintentar autorización"), this);
  // No layout holds it yet, so it would otherwise appear in the page's top left corner.
  // renderNarrowBar() hands it to the bar as an action while rows are picked.
  barRetry_->hide();
  bar_ = new AppMobileAppBar({.title = QStringLiteral("Facturas"),
                              .canPop = AppNavigator::canPopFrom(this),
                              .pop = AppNavigator::popFrom(this)});
  bar_->setObjectName(QStringLiteral("InvoicesMobileBar"));
  AppMobileAppBar::declarePageBar(this, Breakpoints::kNarrowPage);
  connect(barRetry_, &TitleBarAction::clicked, this, [this] { runDetached(retrySelected()); });
  // Bar and toolbar both sit at the top of the column; render() shows one of them at a time,
  // according to the window's width.
  column->insertWidget(0, bar_);
  column->addWidget(toolbar_);

  // Shown while invoices are picked.
  selectionBar_->setObjectName(QStringLiteral("InvoiceSelectionBar"));
  auto* selectionRow = new QHBoxLayout(selectionBar_);
  selectionRow->setContentsMargins(0, 0, 0, 0);
  QPushButton* cancel = iconButton(MaterialIcons::close, QStringLiteral("Cancelar selección"), selectionBar_);
  QFont countFont = selectionCount_->font();
  countFont.setBold(true);
  selectionCount_->setFont(countFont);
  selectionCount_->setObjectName(QStringLiteral("InvoiceSelectionCount"));
  retry_->setObjectName(QStringLiteral("InvoiceRetryAuthorization"));
  retry_->setProperty("variant", "filled");
  retry_->setIcon(MaterialIcons::icon(MaterialIcons::refresh, ColorRole::onAccent));
  selectionRow->addWidget(cancel);
  selectionRow->addWidget(selectionCount_);
  selectionRow->addStretch(1);
  selectionRow->addWidget(retry_);
  selectionBar_->hide();
  column->addWidget(selectionBar_);
  // Clearing the selection changes no list state, so nothing would redraw by itself: render()
  // takes the marks and tints off the rows and hides this bar.
  connect(cancel, &QPushButton::clicked, this, [this] {
    selection_.clear();
    render();
  });
  // This button and the narrow header's run the same coroutine; its retrying_ flag keeps a second
  // click on either from sending the invoices twice.
  connect(retry_, &QPushButton::clicked, this, [this] { runDetached(retrySelected()); });

  spinner_->setObjectName(QStringLiteral("InvoicesLoading"));
  spinner_->showLoading(QStringLiteral("Cargando facturas…"));
  auto* messageColumn = new QVBoxLayout(message_);
  messageColumn->addStretch(1);
  messageIcon_->setObjectName(QStringLiteral("InvoiceMessageIcon"));
  messageIcon_->setFont(MaterialIcons::font(40));
  messageIcon_->setProperty("textRole", "icon");
  messageTitle_->setProperty("textRole", "title");
  messageText_->setProperty("textRole", "muted");
  messageText_->setWordWrap(true);
  messageText_->setAlignment(Qt::AlignCenter);
  messageText_->setMaximumWidth(420);
  messageText_->setObjectName(QStringLiteral("InvoiceMessageText"));
  messageTitle_->setWordWrap(true);
  messageTitle_->setAlignment(Qt::AlignCenter);
  messageTitle_->setMaximumWidth(420);
  // Wrapped texts go in rows of their own: a label added with an alignment
  // keeps a one-line height and its other lines are cut.
  messageColumn->addWidget(messageIcon_, 0, Qt::AlignHCenter);
  messageColumn->addLayout(centredWrappedText(messageTitle_));
  messageColumn->addLayout(centredWrappedText(messageText_));
  messageColumn->addWidget(messageRetry_, 0, Qt::AlignHCenter);
  messageColumn->addStretch(1);

  table_->setObjectName(QStringLiteral("InvoiceTable"));
  table_->setHorizontalHeaderLabels({QString(), QStringLiteral("COMPROBANTE"), QStringLiteral("EMISIÓN"), QStringLiteral("CLIENTE"),
                                     QStringLiteral("IDENTIFICACIÓN"), QStringLiteral("ESTADO"), QStringLiteral("TOTAL")});
  table_->verticalHeader()->hide();
  table_->setEditTriggers(QAbstractItemView::NoEditTriggers);
  table_->setSelectionMode(QAbstractItemView::NoSelection);
  table_->setShowGrid(false);
  // Sized by fitColumns: every column as wide as what it shows.
  table_->horizontalHeader()->setStretchLastSection(false);
  table_->horizontalHeader()->setSectionResizeMode(QHeaderView::Fixed);
  table_->horizontalHeaderItem(6)->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
  // render() multiplies this height by the row count to size the whole table, so rows of another
  // height would be cut off or leave a gap: 20 rows take 1120 pixels plus header and frame. It
  // also has to hold two lines, the customer's name and e-mail.
  table_->verticalHeader()->setDefaultSectionSize(56);
  table_->setCursor(Qt::PointingHandCursor);
  table_->setFocusPolicy(Qt::NoFocus);
  // Built before the page joins its window: the sheets follow the theme the window shows.
  // Each cell keeps room at its end: the total, aligned right, would touch the card's edge.
  AppTheme::setThemedStyleSheet(
      table_,
      QStringLiteral("QTableWidget { background: @surfaceLowest; color: @onSurface; border: 1px solid @cardBorder;"
                     " border-radius: 14px; }"
                     "QTableWidget::item { border-bottom: 1px solid @divider; padding-left: 8px; padding-right: 12px; }"
                     "QHeaderView::section { background: @surfaceLow; color: @onSurfaceVariant; border: none;"
                     " border-bottom: 1px solid @divider; padding-left: 12px; padding-right: 12px; }"));
  QFont headings = textFont(TextStyle::overline, std::nullopt, table_->horizontalHeader()->font());
  headings.setLetterSpacing(QFont::AbsoluteSpacing, 0.35);
  table_->horizontalHeader()->setFont(headings);
  AppTheme::setThemedStyleSheet(
      tiles_, QStringLiteral("QListWidget { background: @surfaceLowest; color: @onSurface; border: 1px solid @cardBorder;"
                             " border-radius: 14px; }"
                             "QListWidget::item { padding: 0; }"));
  // Clicks and long presses are read from the views' viewports, which know the modifiers.
  table_->viewport()->installEventFilter(this);

  table_->setItemDelegate(new RowTintDelegate(table_));
  tiles_->setItemDelegate(new RowTintDelegate(tiles_));
  tiles_->setObjectName(QStringLiteral("InvoiceTiles"));
  // As the table: the page keeps its own selection, a tapped tile keeps none.
  tiles_->setSelectionMode(QAbstractItemView::NoSelection);
  tiles_->setFocusPolicy(Qt::NoFocus);
  tiles_->viewport()->installEventFilter(this);
  // The tiles take their full height; the area around them scrolls and pulls.
  tiles_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  tiles_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  auto* tilesHolder = new QWidget;
  auto* tilesColumn = new QVBoxLayout(tilesHolder);
  tilesColumn->setContentsMargins(12, 8, 12, 8);
  tilesColumn->addWidget(tiles_);
  tilesColumn->addStretch(1);
  tilesArea_->setObjectName(QStringLiteral("InvoiceTilesArea"));
  tilesArea_->setWidget(tilesHolder);

  // The table takes its full height; the area around it scrolls both ways.
  table_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  table_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  tableArea_ = new QScrollArea;
  tableArea_->setObjectName(QStringLiteral("InvoiceTableArea"));
  tableArea_->setFrameShape(QFrame::NoFrame);
  // The holder follows the area's width, so the table widens with the window and its viewport's
  // resize leads to fitColumns(). The stretch below the table takes the spare height and keeps a
  // short list at the top.
  tableArea_->setWidgetResizable(true);
  auto* tableHolder = new QWidget;
  auto* tableColumn = new QVBoxLayout(tableHolder);
  tableColumn->setContentsMargins(0, 0, 0, 0);
  tableColumn->addWidget(table_);
  tableColumn->addStretch(1);
  tableArea_->setWidget(tableHolder);
  // The stack takes ownership of these parentless widgets. The first one added becomes the current
  // one, so the spinner is what shows until render() chooses a page.
  for (QWidget* page : {static_cast<QWidget*>(spinner_), message_, static_cast<QWidget*>(tableArea_), static_cast<QWidget*>(tilesArea_)}) {
    body_->addWidget(page);
  }
  // A reload that failed behind rows already shown says so above them.
  failure_->setObjectName(QStringLiteral("InvoicesReloadFailure"));
  failure_->setFailureIcon(MaterialIcons::cloudOff);
  // The banner sits in a row of its own so that renderFailure() can give it side margins in the
  // narrow layout, where the page's column has none.
  failureRow_ = new QWidget(this);
  auto* failureLine = new QHBoxLayout(failureRow_);
  failureLine->setContentsMargins(0, 0, 0, 0);
  failureLine->addWidget(failure_);
  failureRow_->hide();
  column->addWidget(failureRow_);
  column->addWidget(body_, 1);

  column->addWidget(desktopPager_);
  column->addWidget(narrowPager_);
  // Both pagers ask for pages in the same way and only one is visible at a time. A request made
  // before the page is attached does nothing.
  for (PagingBar* pager : {desktopPager_, narrowPager_}) {
    connect(pager, &PagingBar::pageRequested, this, [this](int page) {
      if (list_) runDetached(list_->goToPage(page));
    });
  }

  // Clearing goes through textChanged like typing does, so the full list comes back after the same
  // delay. Clearing an empty field emits nothing and so reloads nothing.
  connect(search_, &DesktopTableSearchField::clearRequested, search_,
          &QLineEdit::clear);
  connect(search_, &QLineEdit::textChanged, this, [this] {
    if (!clock_) return;
    // Each edit stores a new timer in place of the earlier one, and the text is read when the
    // timer fires rather than when it starts, so the search uses what the field holds by then. The
    // callback goes through a QPointer because the page may be gone when it runs.
    searchTimer_ = clock_->startTimer(kSearchDelay, [self = QPointer<InvoicesPage>(this)] {
      if (!self || !self->list_) return;
      self->searchTimer_.release();
      runDetached(self->list_->refresh(self->search_->text()));
    });
  });
  // Hides the free function of the same name for the rest of the constructor. That one is awaited
  // by the pull gesture; this one starts the refresh and returns, as a clicked slot has nobody to
  // wait for it.
  const auto reloadList = [this] {
    if (list_) runDetached(list_->refresh());
  };
  connect(reload, &QPushButton::clicked, this, reloadList);
  connect(messageRetry_, &QPushButton::clicked, this, reloadList);
  // The navigator is looked up at the click, not here, since the page is not yet in its window
  // while it is being built. Without one the click does nothing.
  connect(create, &QPushButton::clicked, this, [this] {
    if (AppNavigator* navigator = AppNavigator::of(this)) navigator->pushNamed(QStringLiteral("invoice-create"));
  });
  buildFab();
}

InvoicesPage::~InvoicesPage() = default;

// Called at the end of the constructor because it connects to the scroll bar of tilesArea_, which
// must exist by then. The button is in no layout: it floats over the list, and placeFab() sets its
// size and position by hand.
void InvoicesPage::buildFab() {
  fab_ = new QPushButton(this);
  fab_->setObjectName(QStringLiteral("NewInvoiceFab"));
  fab_->setProperty("variant", "filled");
  fab_->setIcon(MaterialIcons::icon(0xe145, ColorRole::onAccent));
  fab_->setAccessibleName(QStringLiteral("Nueva factura"));
  fab_->hide();
  connect(fab_, &QPushButton::clicked, this, [this] {
    if (AppNavigator* navigator = AppNavigator::of(this)) navigator->pushNamed(QStringLiteral("invoice-create"));
  });
  // Scrolling calls placeFab() and not render(), which would rebuild the tiles at every step of
  // the scroll.
  connect(tilesArea_->verticalScrollBar(), &QScrollBar::valueChanged, this, [this] { placeFab(); });
}

void InvoicesPage::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  // Attaching waits for the first show, when the page has its place among the widgets and a
  // provider scope can be found. If it fails, list_ stays null and the next show tries again; once
  // it is set, later shows only take the focus.
  if (!list_) attach();
  setFocus();
}

void InvoicesPage::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  // The width decides between table and tiles and moves the floating button, so a resize draws
  // everything again. render() dereferences list_, hence the test for sizes that arrive before
  // attaching.
  if (list_) render();
}

void InvoicesPage::keyPressEvent(QKeyEvent* event) {
  // Accepts Ctrl or Meta so that the shortcut works with the usual key on each platform. The event
  // ends here even when there is no list to reload yet.
  if (event->key() == Qt::Key_R && (event->modifiers() & (Qt::ControlModifier | Qt::MetaModifier))) {
    if (list_) runDetached(list_->refresh());
    return;
  }
  // The pager's keys count only in the wide layout, where its bar is visible, and it is told
  // whether a load is running. A key it does not handle goes on to the base class.
  if (list_ && desktopPager_->isVisible() && desktopPager_->handleKey(event, !list_->state().loading)) return;
  QWidget::keyPressEvent(event);
}

// Turns a position into an invoice id by using the view's row as an index into the state's items,
// which works because render() adds the rows in that same order. A viewport other than the table's
// is taken to be the tiles'. Both views answer -1 where there is no row, and that gives an empty
// id, as does a row past the end of the items.
QString InvoicesPage::rowIdAt(QObject* viewport, const QPoint& position) const {
  if (!list_) return {};
  const int row = viewport == table_->viewport() ? table_->rowAt(position.y()) : tiles_->indexAt(position).row();
  const QList<InvoiceSummary>& items = list_->state().items;
  return row >= 0 && row < items.size() ? items[row].id : QString();
}

// Holding a row down for 1.5 s picks it; a click with Ctrl, Cmd or Shift
// picks, and so does a tile's tap while others are picked; a plain click opens.
bool InvoicesPage::eventFilter(QObject* watched, QEvent* event) {
  const QEvent::Type type = event->type();
  // A narrower or wider viewport changes the customer column's share, and may change which columns
  // fit at all.
  if (type == QEvent::Resize && watched == table_->viewport()) fitColumns();
  if (type != QEvent::MouseButtonPress && type != QEvent::MouseButtonRelease) return QWidget::eventFilter(watched, event);
  auto* mouse = static_cast<QMouseEvent*>(event);
  // Returning false leaves presses of other buttons to the view.
  if (mouse->button() != Qt::LeftButton) return false;
  const QString id = rowIdAt(watched, mouse->position().toPoint());
  if (type == QEvent::MouseButtonPress) {
    // The press keeps the invoice's id, not its row number: if a reload moves the rows before the
    // release, the comparison below fails and the wrong invoice is not opened.
    pressedId_ = id;
    longPressFired_ = false;
    longPress_.reset();
    if (!id.isEmpty() && clock_) {
      // The hold toggles the row under the original press while the button is still down.
      // longPressFired_ then tells the release that the gesture is already used up; without it,
      // releasing over the same tile would count as a tap while picking and act on that row again.
      longPress_ = clock_->startTimer(kLongPress, [self = QPointer<InvoicesPage>(this)] {
        if (!self) return;
        self->longPressFired_ = true;
        self->selection_.toggle(self->pressedId_);
        self->render();
      });
    }
    return false;
  }
  longPress_.reset();
  // Reads the flag and clears it in one step, so a hold swallows exactly one release.
  const bool fired = std::exchange(longPressFired_, false);
  // A release counts as a click only on the row where the press began; dragging to another row or
  // to empty space does nothing. Returning on an empty id also covers a null list_, so the code
  // below may dereference it.
  if (fired || id.isEmpty() || id != pressedId_) return true;
  const Qt::KeyboardModifiers modifiers = mouse->modifiers();
  const bool shift = modifiers & Qt::ShiftModifier;
  // A tile's tap picks only once something is picked, because a touch has no modifier keys: the
  // first pick comes from the hold, the next ones from plain taps. In the table a plain click
  // opens the invoice even while others are picked.
  const bool picking = shift || (modifiers & (Qt::ControlModifier | Qt::MetaModifier)) ||
                       (watched == tiles_->viewport() && !selection_.isEmpty());
  if (!picking) {
    openInvoice(id);
    return true;
  }
  // The ids go along in the order shown on screen, since the selection knows nothing of the rows
  // and a Shift click needs their order. Only the current page's rows are in it.
  QStringList pageIds;
  for (const InvoiceSummary& row : list_->state().items) pageIds << row.id;
  selection_.select(id, shift, pageIds);
  render();
  return true;
}

// Sends the picked invoices for authorization again, then reloads the list. It returns early while
// another run is in progress, and everything after the first co_await has to allow for the page
// having been destroyed meanwhile.
QCoro::Task<> InvoicesPage::retrySelected() {
  if (selection_.isEmpty() || retrying_) co_return;
  ProviderContainer* container = ProviderScope::maybeOf(this);
  if (!container) co_return;
  const std::shared_ptr<InvoiceRepository> repository = container->read(invoiceRepositoryProvider);
  // A copy, so the request and the count in the toast stay the same if the user changes the
  // selection while the server answers.
  const QStringList ids = selection_.ids();
  // Set before the first suspension, so a second click already finds it. Only the selection's
  // widgets are redrawn here, as the rows have not changed.
  retrying_ = true;
  renderSelection();
  const QPointer<InvoicesPage> self(this);
  std::exception_ptr failure;
  try {
    co_await repository->retryAuthorization(ids);
  } catch (...) {
    // The error is kept rather than handled here, so that success and failure both pass the check
    // below before a member is touched.
    failure = std::current_exception();
  }
  // The page was closed while waiting: nothing of it may be used from here on, not even to clear
  // retrying_.
  if (!self) co_return;
  if (failure) {
    AppToast::show(this, QStringLiteral("No se pudo reintentar: ") +
                             userMessageOr(failure, QStringLiteral("el servidor no respondió.")));
  } else {
    // Cleared only on success. After a failure the same invoices stay picked, and the user can
    // press the retry again.
    selection_.clear();
    AppToast::show(this, ids.size() == 1 ? QStringLiteral("Factura enviada nuevamente para autorización.")
                                         : QString::number(ids.size()) +
                                               QStringLiteral(" facturas enviadas nuevamente para autorización."));
  }
  // Has to come before render(), which enables the buttons and restores their text from this flag.
  retrying_ = false;
  render();
  if (failure || !list_) co_return;
  // The local reference keeps the list alive through the refresh if the page is destroyed in the
  // meantime. Nothing after the co_await uses the page, so no further check is needed.
  const std::shared_ptr<InvoiceListNotifier> list = list_;
  co_await list->refresh();
}

// Every column whole, the customer's taking the spare width: the full number
// and the total stay in view. Beside the side menu of a small window the
// identification goes first, then the emission date.
void InvoicesPage::fitColumns() {
  // Runs after render() fills the table and when its viewport is resized. The single share belongs
  // to column 3, the customer; columns 4 and 2 are the ones that may be dropped, in that order.
  // The mark column asks for a fixed 42 pixels and the status for 150.
  fitTableColumns(table_, {.shares = {0, 0, 0, 1, 0, 0, 0},
                           .dropOrder = {4, 2},
                           .needs = [](int column) {
                             // The status pill is a widget of its own, which the contents' width leaves out.
                             return column == kSelectionColumn ? 42 : column == kStatusColumn ? 150 : -1;
                           }});
}

// Updates what depends on the selection and on retrying_ without touching the rows, so
// retrySelected() can show its busy state cheaply. The count reads "1 seleccionada" for one row
// and "3 seleccionadas" for three.
void InvoicesPage::renderSelection() {
  const qsizetype n = selection_.size();
  // The narrow layout offers the retry in its header instead.
  selectionBar_->setVisible(n > 0 && window()->width() >= Breakpoints::kNarrowPage);
  selectionCount_->setText(QString::number(n) + QStringLiteral(" seleccionada") + (n == 1 ? QString() : QStringLiteral("s")));
  retry_->setEnabled(!retrying_);
  barRetry_->setEnabled(!retrying_);
  retry_->setText(retrying_ ? QStringLiteral("Reintentando…") : QStringLiteral("Reintentar autorización"));
}

void InvoicesPage::attach() {
  ProviderContainer* container = ProviderScope::maybeOf(this);
  if (!container) return;
  try {
    clock_ = container->read(clockProvider);
    subscription_ = container->listenState(invoiceListProvider, [this](const InvoiceListState&) { render(); });
    list_ = container->read(invoiceListProvider);
  } catch (const std::exception& error) {
    // A null list_ is the sign of "not attached": input handlers then do nothing, and the next
    // show tries again.
    list_.reset();
    qWarning("[INVOICES] %s", error.what());
    return;
  }
  // Draws the state the list already has, without waiting for its next change.
  render();
}

void InvoicesPage::openInvoice(const QString& id) {
  if (AppNavigator* navigator = AppNavigator::of(this)) {
    navigator->pushNamed(QStringLiteral("invoice-detail"), {{QStringLiteral("invoiceId"), id}});
  }
}

// Redraws the page from the list state and the selection; list_ must be set. It chooses one of
// four bodies: spinner, message, tiles or table. It rebuilds the rows on each call, so nothing may
// hold on to a row's widget or item between calls.
void InvoicesPage::render() {
  const InvoiceListState& s = list_->state();
  renderSelection();
  // Measures the window and not the page, so a side menu that takes some of the width does not
  // switch the layout.
  const bool narrow = window()->width() < Breakpoints::kNarrowPage;
  const bool hasRows = !s.items.isEmpty();
  renderFailure(hasRows, narrow);
  // The spinner is only for a load with nothing to show. While a reload runs over existing rows,
  // both tests fail and the old rows stay on screen.
  if (!hasRows && s.loading) {
    body_->setCurrentWidget(spinner_);
  } else if (!hasRows) {
    const bool failed = s.error.has_value();
    messageIcon_->setText(MaterialIcons::glyph(failed ? MaterialIcons::cloudOff : MaterialIcons::receipt));
    messageTitle_->setText(failed ? QStringLiteral("No se pudieron cargar las facturas") : QStringLiteral("No hay facturas"));
    messageText_->setText(failed ? *s.error : QStringLiteral("Las facturas emitidas aparecerán aquí."));
    // An empty list that loaded properly is an answer, not a failure, so it offers no retry.
    messageRetry_->setVisible(failed);
    body_->setCurrentWidget(message_);
  } else if (narrow) {
    tiles_->clear();
    int tilesHeight = 0;
    for (int r = 0; r < s.items.size(); ++r) {
      const InvoiceSummary& row = s.items[r];
      // Three cases: no value while nothing is picked, then true or false for each tile once
      // picking has begun, so that a tile can tell "not picking" from "not picked".
      const std::optional<bool> picked =
          selection_.isEmpty() ? std::nullopt : std::optional<bool>(selection_.contains(row.id));
      auto* tile = new InvoiceTile(row, picked);
      tile->setDivided(r + 1 < s.items.size());
      // The list is rebuilt on every change: the box's own signal must end first.
      connect(tile, &InvoiceTile::toggleRequested, this, [this](const QString& id) {
        selection_.toggle(id);
        render();
      }, Qt::QueuedConnection);
      auto* item = new QListWidgetItem(tiles_);
      item->setData(Qt::UserRole, row.id);
      if (selection_.contains(row.id)) item->setBackground(selectedTint(this));
      item->setSizeHint(QSize(0, InvoiceTile::kHeight));
      tiles_->setItemWidget(item, tile);
      tilesHeight += InvoiceTile::kHeight;
    }
    // The tiles' scroll bars are off and the area around them scrolls, so the list has to be
    // exactly as tall as its tiles plus the frame above and below; anything less would hide the
    // last ones.
    tiles_->setFixedHeight(tilesHeight + 2 * tiles_->frameWidth());
    body_->setCurrentWidget(tilesArea_);
  } else {
    // Fewer rows than before drops the extra ones. Those that remain are overwritten: setItem()
    // takes ownership of the new item and deletes the one it replaces.
    table_->setRowCount(static_cast<int>(s.items.size()));
    for (int r = 0; r < s.items.size(); ++r) {
      const InvoiceSummary& row = s.items[r];
      // An invoice without a sequential has no number to format yet, so the cell says so in words.
      auto* number = new QTableWidgetItem(row.sequential.isEmpty() ? QStringLiteral("Pendiente")
                                                                   : InvoiceNumber::display(row.sequential, row.accessKey));
      number->setIcon(MaterialIcons::icon(MaterialIcons::receipt, invoiceStatusRole(invoice_status::listTone(row.status))));
      QFont bold = table_->font();
      bold.setBold(true);
      number->setFont(bold);
      number->setToolTip(row.accessKey);
      auto* mark = new QTableWidgetItem;
      // The column stays blank until something is picked; then each row shows either a check or an
      // empty circle.
      if (!selection_.isEmpty()) {
        mark->setIcon(MaterialIcons::icon(
            selection_.contains(row.id) ? MaterialIcons::checkCircle : MaterialIcons::radioButtonUnchecked,
            AppTheme::accent()));
      }
      table_->setItem(r, kSelectionColumn, mark);
      table_->setItem(r, 1, number);
      // The instant the server sent, on this machine's clock.
      table_->setItem(r, 2, new QTableWidgetItem(row.emissionDate.toLocalTime().toString(QStringLiteral("dd/MM/yyyy HH:mm"))));
      // A missing name and one made only of spaces are treated alike and become "Consumidor
      // final". An e-mail goes on a second line of the same cell, and without one there is no line
      // break.
      const QString name = row.customerName.value_or(QString()).trimmed();
      const QString email = row.customerEmail.value_or(QString()).trimmed();
      auto* customer = new QTableWidgetItem((name.isEmpty() ? QStringLiteral("Consumidor final") : name) +
                                            (email.isEmpty() ? QString() : u'\n' + email));
      table_->setItem(r, 3, customer);
      const QString identification = row.customerIdentification.value_or(QString()).trimmed();
      table_->setItem(r, 4, new QTableWidgetItem(identification.isEmpty() ? QStringLiteral("—") : identification));
      auto* holder = new QWidget;
      auto* cell = new QHBoxLayout(holder);
      cell->setContentsMargins(0, 0, 0, 0);
      cell->addWidget(badge(row.status, holder), 0, Qt::AlignLeft | Qt::AlignVCenter);
      // An item under the badge carries the row's tint there too.
      table_->setItem(r, 5, new QTableWidgetItem);
      table_->setCellWidget(r, 5, holder);
      auto* total = new QTableWidgetItem(currency(row.totalValue));
      total->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
      total->setFont(bold);
      table_->setItem(r, 6, total);
      if (selection_.contains(row.id)) {
        // Tints cell by cell because the table's own selection is off. It has to run after the
        // row's items are set, since a new item would come without the tint.
        for (int c = 0; c < table_->columnCount(); ++c) {
          if (QTableWidgetItem* cell = table_->item(r, c)) cell->setBackground(selectedTint(this));
        }
      }
    }
    // The table's scroll bars are off too, so its height is added up: header, rows at the default
    // height, and the frame twice.
    table_->setFixedHeight(table_->horizontalHeader()->height() + table_->rowCount() * table_->verticalHeader()->defaultSectionSize() +
                           2 * table_->frameWidth());
    // Called after the cells are filled, because the widths depend on their contents and new rows
    // do not by themselves resize the viewport.
    fitColumns();
    body_->setCurrentWidget(tableArea_);
  }
  // Pages count from 0. On page 2 of 45 invoices, from is 2 * 20 + 1 = 41 and, with 5 rows, to is
  // 41 + 5 - 1 = 45: "41-45 de 45 facturas". With no invoices both are 0, where the sum would
  // start at 1.
  const int from = s.totalElements == 0 ? 0 : s.page * kPageSize + 1;
  const int to = s.totalElements == 0 ? 0 : from + static_cast<int>(s.items.size()) - 1;
  // With 3 pages, page 0 has no previous one and page 2 has no next, as 2 + 1 is not below 3.
  const PagingBar::Position at{.page = s.page, .totalPages = s.totalPages, .hasPrevious = s.page >= 1,
                                .hasNext = s.page + 1 < s.totalPages, .loading = s.loading};
  desktopPager_->present(at, QStringLiteral("%1-%2 de %3 facturas").arg(from).arg(to).arg(s.totalElements));
  // The narrow pager reports loading only over existing rows; with none, the spinner in the body
  // already shows it.
  narrowPager_->present({.page = at.page, .totalPages = at.totalPages, .hasPrevious = at.hasPrevious,
                         .hasNext = at.hasNext, .loading = s.loading && hasRows});
  desktopPager_->setVisible(!narrow);
  narrowPager_->setVisible(narrow);
  toolbar_->setVisible(!narrow);
  bar_->setVisible(narrow);
  // The narrow header spans the window; the list keeps its own margins.
  layout()->setContentsMargins(narrow ? QMargins(0, 0, 0, 8) : QMargins(24, 16, 24, 12));
  renderNarrowBar();
  // Comes last, after the selection, the layout and the body have been settled, as it depends on
  // them.
  placeFab();
}

// The rows on screen are those of an earlier load: a failed reload or page
// change says what happened, with a retry, instead of passing for the list.
void InvoicesPage::renderFailure(bool hasRows, bool narrow) {
  const InvoiceListState& s = list_->state();
  // Without rows the message page already carries the error, so the banner would repeat it. It
  // also goes away while a load is running and comes back only if the state still holds an error
  // afterwards.
  const bool failed = hasRows && s.error.has_value() && !s.loading;
  failureRow_->setVisible(failed);
  if (!failed) return;
  failureRow_->layout()->setContentsMargins(narrow ? QMargins(12, 8, 12, 0) : QMargins());
  failure_->showFailure(QStringLiteral("No se pudieron cargar las facturas"), *s.error,
                        [self = QPointer<InvoicesPage>(this)] {
                          if (self && self->list_) runDetached(self->list_->refresh());
                        });
}

void InvoicesPage::renderNarrowBar() {
  if (!list_) return;
  const InvoiceListState& s = list_->state();
  barRetry_->setEnabled(!retrying_);
  // The bar keeps these callbacks beyond this call, so they hold a QPointer instead of a bare this
  // and test it when they run.
  const QPointer<InvoicesPage> self(this);
  // The settings are built anew at each render, so the bar's query, its enabled search and its
  // actions follow the list state. A search from here refreshes at once, without the delay of the
  // toolbar's field, and a missing query becomes an empty one, which lists without a filter.
  bar_->setSettings({.title = QStringLiteral("Facturas"),
                     // The bar shows every action it is given: the retry only while invoices are picked.
                     .actions = selection_.isEmpty() ? QList<QWidget*>{} : QList<QWidget*>{barRetry_},
                     .search = AppMobileAppBarSearch{.query = s.query,
                                                     .hintText = QStringLiteral("Buscar facturas"),
                                                     .enabled = !s.loading,
                                                     .onSearch =
                                                         [self](std::optional<QString> query) {
                                                           if (self && self->list_)
                                                             runDetached(self->list_->refresh(query.value_or(QString())));
                                                         },
                                                     .onClear =
                                                         [self] {
                                                           if (self && self->list_) runDetached(self->list_->refresh(QString()));
                                                         }},
                     // Back to the page it was opened from (the dashboard's activity), or to the menu.
                     .canPop = AppNavigator::canPopFrom(this),
                     .pop = AppNavigator::popFrom(this)});
}

// The narrow list's floating "Nueva factura": extended while the list is at
// its top, a round plus once it is scrolled; hidden while invoices are picked.
void InvoicesPage::placeFab() {
  const bool narrow = window()->width() < Breakpoints::kNarrowPage;
  fab_->setVisible(narrow && selection_.isEmpty());
  // isVisible() is also false while the page itself is hidden, so there is nothing to place then.
  if (!fab_->isVisible()) return;
  const bool compact = tilesArea_->verticalScrollBar()->value() > kFabScrolledFrom;
  // The second test covers the first run: the button is built without text, so an extended button
  // would stay blank if only a change of fabCompact_ were looked at.
  if (compact != fabCompact_ || fab_->text().isEmpty() != compact) {
    fabCompact_ = compact;
    fab_->setText(compact ? QString() : QStringLiteral("Nueva factura"));
    fab_->setToolTip(QStringLiteral("Nueva factura"));
  }
  fab_->adjustSize();
  // The round form is 48 by 48; the extended one is as wide as its text needs, but at least 140.
  // The fixed size is set again on each call, since the earlier one would otherwise stay in force.
  if (compact) fab_->setFixedSize(48, 48);
  else fab_->setFixedSize(std::max(fab_->sizeHint().width(), 140), 48);
  // Keeps 16 pixels from the right edge and 60 from the bottom: a round button on a page of 400 by
  // 800 lands at x = 336 and y = 692. The size has to be final before this line, as the position
  // is counted from it.
  fab_->move(width() - fab_->width() - 16, height() - fab_->height() - 60);
  fab_->raise();
}

}  // namespace tallora
