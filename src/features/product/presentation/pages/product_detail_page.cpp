/*
 * Shows one product and lets the user edit it and change its stock. The page holds no product data
 * itself: it reads shared notifiers from the provider container on its first successful attach,
 * starts work on them through coroutines, and draws again whenever a notifier reports a new state.
 * That state passes from the page to the content widget and on to its section views, while user
 * actions travel back up through callbacks. Coroutines can outlive the page or see it move to
 * another product, so they copy the id, hold notifiers by shared pointer, and check a weak pointer
 * before touching the page after a wait.
 */
#include "features/product/presentation/pages/product_detail_page.h"

#include "core/async/detached.h"
#include "core/auth/session_providers.h"
#include "core/network/user_message.h"
#include "core/providers/provider_scope.h"
#include "features/inventory/presentation/providers/inventory_providers.h"
#include "features/inventory/presentation/views/product_inventory_view.h"
#include "features/inventory/presentation/views/product_movements_view.h"
#include "features/product/application/product_form_catalogs.h"
#include "features/product/presentation/providers/product_providers.h"
#include "features/product/presentation/views/product_information_view.h"
#include "features/product/presentation/widgets/product_form.h"
#include "presentation/navigation/app_navigator.h"
#include "presentation/shell/app_mobile_app_bar.h"
#include "presentation/theme/app_theme.h"
#include "presentation/theme/material_icons.h"
#include "presentation/theme/text_style.h"
#include "presentation/widgets/app_toast.h"
#include "presentation/widgets/load_state_view.h"
#include "presentation/widgets/progress_ring.h"

#include <QEvent>
#include <QGraphicsOpacityEffect>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPropertyAnimation>
#include <QPushButton>
#include <QScrollArea>
#include <QStackedWidget>
#include <QSysInfo>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

namespace tallora {
namespace {

const QString kNoInventory = QStringLiteral("Este producto no tiene habilitado el control de inventario.");
// The navigation band's fixed height is computed from these two values in layoutNavigation(), so
// the buttons and the band stay in step when either changes.
constexpr int kSectionButtonHeight = 40;
constexpr int kSectionSpacing = 6;

// Asks for the operating system, not the window size: a phone keeps the compact navigation even at
// a width of 900.
bool phonePlatform() {
  const QString type = QSysInfo::productType();
  return type == QStringLiteral("android") || type == QStringLiteral("ios");
}

// A centred card, scrollable, at most `maxWidth` wide.
QWidget* centredCard(QWidget* card, int maxWidth, const QString& objectName) {
  auto* scroll = new QScrollArea;
  scroll->setObjectName(objectName);
  // The holder must grow with the viewport, otherwise the stretches around the card have no spare
  // room to share and the card is not centred.
  scroll->setWidgetResizable(true);
  scroll->setFrameShape(QFrame::NoFrame);
  auto* holder = new QWidget;
  auto* column = new QVBoxLayout(holder);
  column->setContentsMargins(24, 24, 24, 24);
  column->addStretch(1);
  card->setMaximumWidth(maxWidth);
  // Centred between stretches, not by an alignment: an aligned card is given
  // the height of its texts on one line, and its icon tile then lies over its
  // title once they wrap.
  auto* row = new QHBoxLayout;
  row->addStretch(1);
  // With weights 1, 100 and 1 the card takes nearly the whole width until it reaches its maximum;
  // the rest is then split between the sides. A row of 976 with a card limited to 460 leaves about
  // 258 on each side.
  row->addWidget(card, 100);
  row->addStretch(1);
  column->addLayout(row);
  column->addStretch(1);
  // The scroll area takes ownership of the holder, and the holder of the card. The scroll area
  // itself is returned without a parent, so the caller has to place it in a layout or stack.
  scroll->setWidget(holder);
  return scroll;
}

// The radius of 20 is half the fixed side of 40, which makes the button a circle. It is created
// without a parent; renderHeader() later decides whether it goes to the app bar or stays with the
// page.
QToolButton* headerAction(const QString& tooltip, const QString& objectName, bool filled) {
  auto* button = new QToolButton;
  button->setObjectName(objectName);
  button->setToolTip(tooltip);
  button->setCursor(Qt::PointingHandCursor);
  button->setFixedSize(40, 40);
  button->setIconSize(QSize(20, 20));
  AppTheme::setThemedStyleSheet(
      button, filled ? QStringLiteral("QToolButton { background: @accent; border: none; border-radius: 20px; }"
                                      "QToolButton:disabled { background: @onSurfaceDisabled; }")
                     : QStringLiteral("QToolButton { background: transparent; border: none; border-radius: 20px; }"
                                      "QToolButton:hover { background: @onSurfaceFaint; }"));
  return button;
}

// Shows a spinner over an action while it works.
void setSpinning(QToolButton* button, bool spinning, ColorRole color) {
  // The ring's presence as a child is the only record of the spinning state, so repeated calls
  // with the same value neither stack rings nor fail. The colour matters only when a ring is
  // created.
  auto* ring = button->findChild<ProgressRing*>();
  if (spinning && !ring) {
    ring = new ProgressRing(18, color, button);
    // Centres the ring: (40 - 18) / 2 = 11 on both axes.
    ring->move(11, 11);
    ring->show();
  } else if (!spinning && ring) {
    // Deleted at once rather than later: a ring still waiting for deletion would be found by the
    // next call, which would then not create a new one.
    delete ring;
  }
}

// Takes the weak pointer by value so that the coroutine frame owns it. A page that is already gone
// gives a task that finishes without doing anything.
QCoro::Task<> refreshPage(QPointer<ProductDetailPage> page) {
  if (!page) co_return;
  co_await page->_refresh();
}

}  // namespace

// ---- content ----

ProductDetailContent::ProductDetailContent(Actions actions, QWidget* parent)
    : QWidget(parent),
      progress_(LoadStateView::busyLine(this)),
      navigation_(new QWidget(this)),
      navigationScroll_(new QScrollArea(navigation_)),
      navigationRow_(new QWidget),
      sections_(new QStackedWidget(this)) {
  setObjectName(QStringLiteral("ProductDetailContent"));
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(0);
  progress_->setObjectName(QStringLiteral("ProductDetailProgress"));
  progress_->hide();
  column->addWidget(progress_);

  navigation_->setObjectName(QStringLiteral("ProductSectionNavigation"));
  navigation_->setAttribute(Qt::WA_StyledBackground);
  AppTheme::setThemedStyleSheet(navigation_, QStringLiteral("QWidget#ProductSectionNavigation { border-bottom: 1px solid @divider; }"));
  auto* navColumn = new QVBoxLayout(navigation_);
  navColumn->setContentsMargins(16, 8, 16, 8);
  QScrollArea* navScroll = navigationScroll_;
  navScroll->setObjectName(QStringLiteral("ProductSectionNavigationScroll"));
  navScroll->setFrameShape(QFrame::NoFrame);
  navScroll->setWidgetResizable(true);
  navScroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  navScroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  navScroll->setWidget(navigationRow_);
  navColumn->addWidget(navScroll);
  // The position in this list is the section's index: it must match the order in which the
  // sections are added to the stack below.
  const QList<std::pair<QString, char16_t>> labels{{QStringLiteral("Información"), MaterialIcons::info},
                                                   {QStringLiteral("Inventario"), MaterialIcons::inventory},
                                                   {QStringLiteral("Movimientos"), MaterialIcons::history},
                                                   {QStringLiteral("Transferencias"), MaterialIcons::swapHoriz}};
  for (int i = 0; i < labels.size(); ++i) {
    auto* button = new QPushButton(labels[i].first, navigationRow_);
    button->setObjectName(QStringLiteral("ProductSectionButton%1").arg(i));
    // The glyph is kept on the button because layoutNavigation() has to draw the icon again in
    // another colour each time the selection changes.
    button->setProperty("sectionIcon", static_cast<int>(labels[i].second));
    button->setCursor(Qt::PointingHandCursor);
    button->setFixedHeight(kSectionButtonHeight);
    connect(button, &QPushButton::clicked, this, [this, i] { _selectSection(i); });
    buttons_ << button;
  }
  column->addWidget(navigation_);

  // The callbacks are handed to the views here and not kept by this widget, so they cannot be
  // exchanged after construction.
  information_ = new ProductInformationView(actions.refresh, actions.edit);
  inventory_ = new ProductInventoryView(actions.refresh, actions.changeStock);
  movements_ = new ProductMovementsView(actions.refresh, actions.loadMoreMovements);
  auto* transfers = new QWidget;
  transfers->setObjectName(QStringLiteral("product-transfers"));
  {
    auto* outer = new QVBoxLayout(transfers);
    auto* card = new QWidget;
    auto* inner = new QVBoxLayout(card);
    inner->setSpacing(10);
    auto* icon = new QLabel(MaterialIcons::glyph(MaterialIcons::swapHoriz), card);
    icon->setFont(MaterialIcons::font(34));
    icon->setFixedSize(72, 72);
    icon->setAlignment(Qt::AlignCenter);
    icon->setProperty("textRole", "iconTile");
    inner->addWidget(icon, 0, Qt::AlignHCenter);
    auto* title = new QLabel(QStringLiteral("Transferencias"), card);
    title->setProperty("textRole", "title");
    title->setAlignment(Qt::AlignCenter);
    inner->addWidget(title);
    auto* message = new QLabel(QStringLiteral("Las transferencias entre establecimientos se incorporarán en esta sección."), card);
    message->setProperty("textRole", "muted");
    message->setWordWrap(true);
    message->setAlignment(Qt::AlignCenter);
    inner->addWidget(message);
    outer->addWidget(centredCard(card, 460, QStringLiteral("ProductSectionPlaceholder")));
  }
  // Same order as the labels: button 2, for instance, opens the movements view because that view
  // is third here.
  for (QWidget* section : std::initializer_list<QWidget*>{information_, inventory_, movements_, transfers}) {
    sections_->addWidget(section);
  }
  column->addWidget(sections_, 1);
  // The widths are not final yet; this gives the buttons their first style and arrangement, and
  // resizeEvent() corrects the mode once the widget has its real size.
  layoutNavigation();
}

// An index outside the list gives a null pointer instead of failing.
QPushButton* ProductDetailContent::sectionButton(int index) const { return buttons_.value(index); }

QWidget* ProductDetailContent::currentSection() const { return sections_->currentWidget(); }

void ProductDetailContent::_selectSection(int index) {
  // Choosing the current section again does nothing, so the fade does not restart. Indexes such as
  // -1 or 4 are ignored.
  if (index == selected_ || index < 0 || index >= sections_->count()) return;
  selected_ = index;
  sections_->setCurrentIndex(index);
  // The new section fades in.
  QWidget* shown = sections_->currentWidget();
  auto* fade = new QGraphicsOpacityEffect(shown);
  // The section takes ownership of the effect, and any effect it had before is deleted by this
  // call.
  shown->setGraphicsEffect(fade);
  auto* animation = new QPropertyAnimation(fade, "opacity", shown);
  animation->setDuration(180);
  animation->setStartValue(0.0);
  animation->setEndValue(1.0);
  animation->setEasingCurve(QEasingCurve::OutCubic);
  // The effect is removed once the fade ends, so the section is painted directly again instead of
  // through an offscreen image. The section is also the connection's context, which keeps the
  // lambda from running after it is destroyed.
  connect(animation, &QPropertyAnimation::finished, shown, [shown] { shown->setGraphicsEffect(nullptr); });
  animation->start(QAbstractAnimation::DeleteWhenStopped);
  // Moves the highlight to the new button. The bold text can be wider, so the choice between one
  // and two rows is made again too.
  layoutNavigation();
}

void ProductDetailContent::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  // Rebuilding the navigation restyles every button, so it happens only when the arrangement would
  // change: going from 720 to 690 switches to compact, while going from 900 to 800 does nothing.
  const bool compact = phonePlatform() || navigation_->width() < 700;
  if (compact != compact_ || (compact && needsStackedNavigation() != stacked_)) layoutNavigation();
}

// Compares the natural width of one row with the room inside the band. Four buttons of 120 need 4
// * 120 + 3 * 6 = 498; a band of 500 offers 500 - 32 = 468 and needs two rows, one of 540 offers
// 508 and does not. The size hints depend on font and padding, so the buttons must be styled
// before this is asked.
bool ProductDetailContent::needsStackedNavigation() const {
  const QMargins margins = navigation_->layout()->contentsMargins();
  int row = kSectionSpacing * (static_cast<int>(buttons_.size()) - 1);
  for (const QPushButton* button : buttons_) row += button->sizeHint().width();
  return row > navigation_->width() - margins.left() - margins.right();
}

void ProductDetailContent::layoutNavigation() {
  compact_ = phonePlatform() || navigation_->width() < 700;
  // A widget accepts no second layout while it has one, so the old one goes first. Deleting a
  // layout leaves its buttons alive as children of the row; on the first call there is none, and
  // deleting null is harmless.
  delete navigationRow_->layout();
  // Styling comes before the measurement below: weight and padding change the size hints that
  // decide between one row and two.
  for (int i = 0; i < buttons_.size(); ++i) {
    QPushButton* button = buttons_[i];
    const bool selected = i == selected_;
    const ColorRole color = selected ? ColorRole::accentText : ColorRole::onSurfaceVariant;
    button->setIcon(MaterialIcons::icon(static_cast<char16_t>(button->property("sectionIcon").toInt()), color));
    AppTheme::setThemedStyleSheet(
        button, QStringLiteral("QPushButton { border: none; border-radius: 10px; padding: 0 14px; %1 }")
                    .arg(selected ? QStringLiteral("background: @accentSoft; color: @accentText;")
                                  : QStringLiteral("background: transparent; color: @onSurfaceVariant;")));
    setTextStyle(button, TextStyle::caption, selected ? TextWeight::bold : TextWeight::medium);
  }
  // Sized by their styled texts: a row of natural widths where the four fit,
  // two rows of two filling the band where they do not, so none is off-screen.
  stacked_ = compact_ && needsStackedNavigation();
  if (stacked_) {
    auto* grid = new QGridLayout(navigationRow_);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setSpacing(kSectionSpacing);
    for (int i = 0; i < buttons_.size(); ++i) {
      buttons_[i]->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
      // Fills row by row: button 1 goes to row 0, column 1, and button 2 to row 1, column 0.
      grid->addWidget(buttons_[i], i / 2, i % 2);
    }
  } else {
    auto* row = new QHBoxLayout(navigationRow_);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(kSectionSpacing);
    for (QPushButton* button : buttons_) {
      // Wide windows share the width equally among the buttons. In compact mode each keeps its
      // natural width, and the stretch added after the loop takes what is left, so the buttons
      // gather at the start.
      button->setSizePolicy(compact_ ? QSizePolicy::Fixed : QSizePolicy::Expanding, QSizePolicy::Fixed);
      row->addWidget(button, compact_ ? 0 : 1);
    }
    if (compact_) row->addStretch(1);
  }
  // The scroll bars are switched off, so the height must fit the rows exactly chosen above: 2 * 40
  // + 6 = 86 for two rows, 44 for one.
  navigationScroll_->setFixedHeight(stacked_ ? 2 * kSectionButtonHeight + kSectionSpacing : kSectionButtonHeight + 4);
}

void ProductDetailContent::render(const ProductDetailState& detail, const ProductInventoryState& inventory,
                                  bool loadsStock, const std::optional<QString>& normalizedRole) {
  // Set before the check for a product, so the bar follows the refresh flags even when there is
  // nothing to draw in the sections.
  progress_->setVisible(detail.isRefreshing || inventory.isRefreshing);
  // Without a product the sections keep what they last showed; the page displays its loading or
  // error body in that case.
  if (!detail.product) return;
  const Product& product = *detail.product;
  information_->render(product, normalizedRole);
  inventory_->render({product.id, product.name, product.inventory}, inventory, loadsStock, normalizedRole);
  movements_->render(product.id, inventory, loadsStock);
}

// ---- page ----

ProductDetailPage::ProductDetailPage(QString productId, QWidget* parent)
    : QWidget(parent), productId_(std::move(productId)) {
  setObjectName(QStringLiteral("ProductDetailPage"));
  // Its own header on every layout.
  AppMobileAppBar::declarePageBar(this, QWIDGETSIZE_MAX);
  // The default opener. It is held as a function so that setStockFormOpener() can replace it
  // without changing _openStockForm().
  stockForm_ = [](QWidget* context, std::optional<double> stock, QString name) {
    return ProductStockFormPresenter::show(context, stock, std::move(name));
  };
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(0);

  stockAction_ = headerAction(QStringLiteral("Modificar existencias"), QStringLiteral("ProductStockAction"), false);
  editAction_ = headerAction(QStringLiteral("Editar producto"), QStringLiteral("ProductEditAction"), true);
  // A click handler cannot wait for a coroutine, so the task is started detached and reports its
  // outcome through messages and state changes.
  connect(stockAction_, &QToolButton::clicked, this, [this] { runDetached(_openStockForm()); });
  connect(editAction_, &QToolButton::clicked, this, [this] { runDetached(_edit()); });

  AppMobileAppBar::Settings settings;
  settings.title = QStringLiteral("Producto");
  settings.subtitle = QStringLiteral("Detalle del producto");
  settings.translucent = false;
  const QPointer<ProductDetailPage> self(this);
  // Only starting values: renderHeader() works out the title, the back navigation and the actions
  // again on each call.
  settings.canPop = AppNavigator::canPopFrom(this);
  settings.pop = AppNavigator::popFrom(this);
  appBar_ = new AppMobileAppBar(settings, systemClock(), this);
  column->addWidget(appBar_);

  body_ = new QStackedWidget(this);
  column->addWidget(body_, 1);

  auto* loadingCard = new QFrame;
  loadingCard->setProperty("card", true);
  auto* loadingColumn = new QVBoxLayout(loadingCard);
  loadingColumn->setContentsMargins(32, 28, 32, 28);
  loadingColumn->setSpacing(14);
  loadingColumn->addWidget(new ProgressRing(32, AppTheme::accent(), loadingCard), 0, Qt::AlignHCenter);
  auto* loadingText = new QLabel(QStringLiteral("Cargando producto..."), loadingCard);
  loadingText->setProperty("textRole", "muted");
  loadingColumn->addWidget(loadingText, 0, Qt::AlignHCenter);
  loading_ = centredCard(loadingCard, 420, QStringLiteral("ProductDetailLoading"));
  // The first widget added to a stack becomes its current one, so the page shows the loading card
  // until render() chooses a body.
  body_->addWidget(loading_);

  auto* errorCard = new QFrame;
  errorCard->setProperty("card", true);
  auto* errorColumn = new QVBoxLayout(errorCard);
  errorColumn->setContentsMargins(28, 28, 28, 28);
  errorColumn->setSpacing(12);
  auto* errorIcon = new QLabel(MaterialIcons::glyph(MaterialIcons::error), errorCard);
  errorIcon->setFont(MaterialIcons::font(40));
  setTextColor(errorIcon, ColorRole::error);
  errorIcon->setAlignment(Qt::AlignCenter);
  errorColumn->addWidget(errorIcon);
  auto* errorTitle = new QLabel(QStringLiteral("No pudimos cargar el producto"), errorCard);
  errorTitle->setProperty("textRole", "title");
  errorTitle->setAlignment(Qt::AlignCenter);
  errorColumn->addWidget(errorTitle);
  errorMessage_ = new QLabel(errorCard);
  errorMessage_->setObjectName(QStringLiteral("ProductDetailErrorMessage"));
  errorMessage_->setProperty("textRole", "muted");
  errorMessage_->setWordWrap(true);
  errorMessage_->setAlignment(Qt::AlignCenter);
  errorColumn->addWidget(errorMessage_);
  QPushButton* retry = LoadStateView::makeRetryButton(errorCard, "filled");
  retry->setObjectName(QStringLiteral("ProductDetailRetry"));
  connect(retry, &QPushButton::clicked, this, &ProductDetailPage::_retry);
  errorColumn->addWidget(retry, 0, Qt::AlignHCenter);
  error_ = centredCard(errorCard, 460, QStringLiteral("ProductDetailError"));
  body_->addWidget(error_);

  // The callbacks hold a weak pointer and do nothing once the page is gone. Refresh returns its
  // task so that the caller can wait for the end; the other three start detached work and return
  // at once.
  content_ = new ProductDetailContent(
      {.refresh = [self]() { return refreshPage(self); },
       .edit = [self] { if (self) runDetached(self->_edit()); },
       .changeStock = [self] { if (self) runDetached(self->_openStockForm()); },
       .loadMoreMovements = [self] { if (self) runDetached(self->_loadMoreMovements()); }},
      this);
  body_->addWidget(content_);
}

ProductDetailPage::~ProductDetailPage() = default;

QWidget* ProductDetailPage::currentBody() const { return body_->currentWidget(); }

void ProductDetailPage::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  // An attach that found no container, or failed, leaves the flag unset, so the next show tries
  // again.
  if (!attached_) attach();
}

void ProductDetailPage::attach() {
  // The container is looked up from this widget when it is shown rather than in the constructor.
  // If none is found, the page stays on its loading body.
  container_ = ProviderScope::maybeOf(this);
  if (!container_) return;
  try {
    detail_ = container_->read(productDetailProvider);
    inventory_ = container_->read(productInventoryProvider);
    session_ = container_->read(sessionProvider);
    // A change of company brings new states: follow them.
    detailSubscription_ = container_->listenState(productDetailProvider, [this](const ProductDetailState&) {
      // The state passed in is ignored and the notifier itself is read again: the provider may now
      // hold a different notifier, and later calls must go to that one.
      detail_ = container_->read(productDetailProvider);
      render();
    });
    inventorySubscription_ = container_->listenState(productInventoryProvider, [this](const ProductInventoryState&) {
      inventory_ = container_->read(productInventoryProvider);
      render();
    });
    // The session decides the role, which in turn affects the header actions and the section
    // views, so a change only needs a new drawing and no loading.
    sessionSubscription_ = container_->listenState(sessionProvider, [this](const SessionState&) { render(); });
  } catch (const std::exception& error) {
    qWarning("[PRODUCT DETAIL] %s", error.what());
    // With both pointers empty, render() and the coroutines stop at their null checks instead of
    // working with half of the states.
    detail_.reset();
    inventory_.reset();
    return;
  }
  attached_ = true;
  // Draws what the notifiers already hold before any request starts, so a product that is already
  // there appears without a loading step.
  render();
  _scheduleInitialLoad();
}

// The zero timer starts the load from the event loop, after the show event has been handled. It is
// not forced here; _load() forces it itself when the state holds another product.
void ProductDetailPage::_scheduleInitialLoad() {
  QTimer::singleShot(0, this, [self = QPointer<ProductDetailPage>(this)] {
    if (self) runDetached(self->_load(false));
  });
}

// The forced variant, used after the page has been given another product id.
void ProductDetailPage::_scheduleLoad() {
  QTimer::singleShot(0, this, [self = QPointer<ProductDetailPage>(this)] {
    if (self) runDetached(self->_load(true));
  });
}

void ProductDetailPage::setProductId(const QString& productId) {
  if (productId == productId_) return;
  productId_ = productId;
  // Drawing before loading takes the previous product off the screen at once, because its id no
  // longer matches. A page that is not attached yet just keeps the new id, and attach() loads it.
  render();
  if (attached_) _scheduleLoad();
}

// Gives no value both before the session notifier is read and while there is no session.
std::optional<QString> ProductDetailPage::normalizedRole() const {
  if (!session_ || !session_->state().session) return std::nullopt;
  return session_->state().session->normalizedRole();
}

bool ProductDetailPage::loadsStock() const {
  // Because one branch is nullopt, the conditional yields a temporary copy, which the reference
  // keeps alive to the end of the function. The id is not compared here: render() calls this only
  // after it has checked that the held product is the page's own.
  const auto& product = detail_ ? detail_->state().product : std::nullopt;
  return product && product->inventory && !product->service;
}

void ProductDetailPage::render() {
  // Nothing can be drawn before attach() has read both notifiers; the current body stays as it is.
  if (!detail_ || !inventory_) return;
  const ProductDetailState& detail = detail_->state();
  const QString id = productId_.trimmed();
  // The state may still hold the product opened before: it is not shown here.
  const bool held = detail.product.has_value() && detail.productId == id;
  // A held product wins over errors and refreshes, so a failed refresh does not replace the
  // content with the error card. For a page on product 9, a state still holding 7 matches none of
  // the first three branches and shows the loading card.
  if (held) {
    content_->render(detail, inventory_->state(), loadsStock(), normalizedRole());
    body_->setCurrentWidget(content_);
  } else if (detail.productId == id && detail.error) {
    errorMessage_->setText(*detail.error);
    body_->setCurrentWidget(error_);
  } else if (detail.productId == id && !detail.isLoading) {
    // Reached when the load for this id has ended with neither a product nor an error text, which
    // would otherwise leave the loading card up for good.
    errorMessage_->setText(QStringLiteral("No fue posible obtener la información del producto."));
    body_->setCurrentWidget(error_);
  } else {
    body_->setCurrentWidget(loading_);
  }
  renderHeader();
}

void ProductDetailPage::changeEvent(QEvent* event) {
  QWidget::changeEvent(event);
  // The header's icons are drawn in the theme's colours: a new theme draws them again.
  if (event->type() == QEvent::PaletteChange && detail_ && inventory_) renderHeader();
}

// Reads both notifiers without checking them, so a caller must make sure they are set, as render()
// and changeEvent() do.
void ProductDetailPage::renderHeader() {
  const ProductDetailState& detail = detail_->state();
  const ProductInventoryState& stock = inventory_->state();
  const std::optional<Product> product =
      detail.product && detail.productId == productId_.trimmed() ? detail.product : std::nullopt;
  AppMobileAppBar::Settings settings;
  settings.title = product && !product->name.trimmed().isEmpty() ? product->name.trimmed() : QStringLiteral("Producto");
  settings.subtitle = product && !product->codeMain.trimmed().isEmpty()
                          ? QStringLiteral("Código ") + product->codeMain.trimmed()
                          : QStringLiteral("Detalle del producto");
  settings.translucent = false;
  settings.canPop = AppNavigator::canPopFrom(this);
  settings.pop = AppNavigator::popFrom(this);
  // Only this one role hides both actions. A missing role compares as different from the text and
  // therefore counts as allowed.
  const bool allowed = normalizedRole() != QStringLiteral("CASHIER");
  const QColor iconColor = roleColor(ColorRole::onSurface, this);
  if (allowed && product && product->inventory) {
    stockAction_->setEnabled(!detail.isBusy() && !stock.isBusy());
    const bool operating = stock.isOperating();
    // While the operation runs, the icon is cleared so that the ring is not drawn over it.
    stockAction_->setIcon(operating ? QIcon() : MaterialIcons::icon(MaterialIcons::inventory, iconColor));
    setSpinning(stockAction_, operating, ColorRole::accentText);
    stockAction_->show();
    settings.actions << stockAction_;
  } else {
    // A button left out of the bar's actions is given back to the page, which keeps the pointer
    // and may offer the same button again on a later render.
    stockAction_->setParent(this);
    stockAction_->hide();
  }
  if (allowed) {
    // The button stays visible but disabled until the product is there and neither a product
    // request nor stock work is under way.
    editAction_->setEnabled(product && !detail.isLoading && !detail.isRefreshing && !detail.isUpdating && !stock.isBusy());
    editAction_->setIcon(detail.isUpdating ? QIcon() : MaterialIcons::icon(MaterialIcons::edit, ColorRole::onAccent));
    setSpinning(editAction_, detail.isUpdating, ColorRole::onAccent);
    editAction_->show();
    settings.actions << editAction_;
  } else {
    editAction_->setParent(this);
    editAction_->hide();
  }
  // Passed on last, when the titles are known and both buttons have their final icon, state and
  // parent.
  appBar_->setSettings(settings);
}

QCoro::Task<> ProductDetailPage::_load(bool force) {
  const QString id = productId_.trimmed();
  if (id.isEmpty() || !detail_) co_return;
  const QPointer<ProductDetailPage> self(this);
  const std::shared_ptr<ProductDetailNotifier> detail = detail_;
  // Another product than the one held is read even while that one is still
  // loading: its answer is dropped, and this page never waits on it.
  const bool forceDetail = force || detail->state().productId != id;
  // The local shared pointer keeps this notifier alive through the wait, even if a subscription
  // puts another one in detail_ meanwhile.
  co_await detail->load(id, forceDetail);
  if (!self) co_return;
  const ProductDetailState& state = detail->state();
  // The stock follows the product because only the product tells whether it has any to load. The
  // id is checked again: if the state has moved to another product during the wait, this call must
  // not load stock for the old one.
  if (state.productId == id && state.product && !state.product->service && state.product->inventory) {
    co_await _loadInventory(force, id);
  }
}

// The id is taken by value, since a reference could dangle once the coroutine is suspended.
QCoro::Task<> ProductDetailPage::_loadInventory(bool force, QString productId) {
  const QString id = productId.trimmed();
  if (id.isEmpty() || !inventory_) co_return;
  const std::shared_ptr<ProductInventoryNotifier> inventory = inventory_;
  const ProductInventoryState& state = inventory->state();
  const bool otherProduct = !state.productId || state.productId->trimmed() != id;
  // Without force, the stock is read if the state belongs to another product, or if it holds
  // nothing and nothing is loading. A state for the same product that is loading or already filled
  // causes no second request.
  if (force || otherProduct || (!state.isLoading && !state.inventory)) co_await inventory->load(id);
}

QCoro::Task<> ProductDetailPage::_refresh() {
  const QString id = productId_.trimmed();
  if (id.isEmpty() || !detail_ || !inventory_) co_return;
  const std::shared_ptr<ProductDetailNotifier> detail = detail_;
  const std::shared_ptr<ProductInventoryNotifier> inventory = inventory_;
  // A refresh during other work is dropped, not queued.
  if (detail->state().isBusy() || inventory->state().isBusy()) co_return;
  // These tasks start running when they are created, so both requests are under way before the
  // first wait and the refresh takes about as long as the slower one.
  QCoro::Task<> product = detail->refresh();
  // Refreshing makes sense only for stock of this product; if the state holds another product's,
  // it is loaded from the start.
  QCoro::Task<> stock = inventory->state().holdsProduct(id) ? inventory->refresh() : inventory->load(id);
  co_await product;
  co_await stock;
}

void ProductDetailPage::_retry() { runDetached(_load(true)); }

QCoro::Task<> ProductDetailPage::_loadMoreMovements() {
  const QString id = productId_.trimmed();
  if (id.isEmpty() || !detail_ || !inventory_) co_return;
  const std::optional<Product>& product = detail_->state().product;
  if (!product || product->service || !product->inventory) co_return;
  const std::shared_ptr<ProductInventoryNotifier> inventory = inventory_;
  const ProductInventoryState& state = inventory->state();
  // Asks for the next page only when the list belongs to this product, no page is already on its
  // way and more remain, so repeated requests do not fetch a page twice.
  if (!state.holdsProduct(id) || state.isLoadingMoreMovements || !state.hasMoreMovements) co_return;
  co_await inventory->loadMoreMovements();
}

void ProductDetailPage::_showMessage(const QString& text) {
  AppToast::show(this, text);
  emit messageShown(text);
}

QCoro::Task<> ProductDetailPage::_synchronizeCatalog() {
  // The container is held weakly and may have been destroyed before this runs.
  if (!container_) co_return;
  const std::shared_ptr<ProductsNotifier> products = container_->read(productsProvider);
  co_await products->synchronizeCurrentPage();
}

// ---- edit ----

QCoro::Task<> ProductDetailPage::_edit() {
  if (!detail_ || !inventory_) co_return;
  const std::shared_ptr<ProductDetailNotifier> detail = detail_;
  const ProductDetailState& state = detail->state();
  // Only the product on display can be edited, and not while another request on it is running.
  if (!state.product || state.productId != productId_.trimmed() || state.isBusy()) co_return;
  // A copy, because the form stays open across waits during which the notifier's state can change.
  const Product product = *state.product;
  // Cleared before the form opens, so that a failure from an earlier edit is not taken for one of
  // this edit.
  detail->clearMutationError();
  const QPointer<ProductDetailPage> self(this);
  const ProductFormCatalogs catalogs = co_await loadProductFormCatalogs(container_);
  if (!self) co_return;
  // A list that could not be read stops the edit; an empty one is no failure:
  // the form then opens with nothing to choose there.
  if (catalogs.categoriesFailure) {
    _showMessage(userMessageOr(catalogs.categoriesFailure, QStringLiteral("No fue posible cargar las categorías.")));
    co_return;
  }
  if (catalogs.taxesFailure) {
    _showMessage(*catalogs.taxesFailure);
    co_return;
  }
  // This lambda is deliberately an ordinary function that returns a task: a coroutine lambda would
  // read its captures from a closure that may be gone when it resumes. The member coroutine it
  // calls owns its arguments. If the page is gone, an inner coroutine without captures answers
  // with an empty result.
  ProductFormSubmit submit = [self, product](ProductFormData data) -> QCoro::Task<ProductFormSubmitResult> {
    if (!self) return []() -> QCoro::Task<ProductFormSubmitResult> { co_return ProductFormSubmitResult{}; }();
    return self->_updateProduct(std::move(data), product);
  };
  QCoro::Task<std::optional<ProductFormData>> form =
      ProductFormPresenter::show(this, ProductFormChoices::from(catalogs), submit, product);
  // The form's own answer is not used, because the saving is done through the submit callback.
  co_await std::move(form);
}

QCoro::Task<ProductFormSubmitResult> ProductDetailPage::_updateProduct(ProductFormData data, Product product) {
  ProductFormSubmitResult result;
  if (!detail_) co_return result;
  const QPointer<ProductDetailPage> self(this);
  const std::shared_ptr<ProductDetailNotifier> detail = detail_;
  UpdateProductParams params;
  // Fills only the base part of the parameters from the form. The establishment comes from the
  // product being edited, not from what the user entered.
  static_cast<CreateProductParams&>(params) = productParamsOf(data, product.establishmentId);
  const std::optional<Product> updated = co_await detail->updateProduct(std::move(params));
  if (updated) {
    // A page closed during the request skips the follow-up work, but the caller is still told that
    // the update succeeded.
    if (self) {
      // Detached, so the form gets its answer without waiting for the product list.
      runDetached(self->_synchronizeCatalog());
      // Stock control just turned on: the inventory section waits for the
      // stock, which nothing else reads until the next load (unless the page
      // has moved to another product meanwhile).
      if (updated->inventory && !updated->service && updated->id == self->productId_.trimmed()) {
        // Not forced: stock already held for this product is kept, and only missing stock is read.
        runDetached(self->_loadInventory(false, updated->id));
      }
    }
    result.success = true;
    co_return result;
  }
  // Read through the local notifier, which is still valid if the page has closed. The general text
  // stands in when the state has no message, and the field errors let the form mark single inputs.
  result.message = detail->state().mutationError.value_or(QStringLiteral("No fue posible actualizar el producto."));
  result.fieldErrors = detail->state().fieldErrors;
  co_return result;
}

// ---- stock ----

QCoro::Task<> ProductDetailPage::_openStockForm() {
  if (!detail_ || !inventory_) co_return;
  const std::shared_ptr<ProductDetailNotifier> detail = detail_;
  const std::shared_ptr<ProductInventoryNotifier> inventory = inventory_;
  const QString id = productId_.trimmed();
  if (!detail->state().product || detail->state().productId != id || detail->state().isBusy() ||
      inventory->state().isBusy()) {
    co_return;
  }
  const Product product = *detail->state().product;
  // The header offers no stock button for such a product, but the inventory section's callback
  // leads here as well.
  if (!product.inventory) {
    _showMessage(kNoInventory);
    co_return;
  }
  const QPointer<ProductDetailPage> self(this);
  // The form shows, and the operation acts on, this product's stock only.
  if (!inventory->state().holdsProduct(product.id) || !inventory->state().inventory) {
    // The load returns no result, so its success is judged by testing the same condition on the
    // state once more.
    co_await inventory->load(product.id);
    if (!self) co_return;
    if (!inventory->state().holdsProduct(product.id) || !inventory->state().inventory) {
      const ProductInventoryState& after = inventory->state();
      // The state's error is quoted only when it belongs to this product; otherwise the general
      // text is shown.
      _showMessage(after.holdsProduct(product.id) && after.hasError() ? *after.error
                                                                       : QStringLiteral("No fue posible modificar las existencias."));
      co_return;
    }
  }
  // The checks above guarantee that the stock record is present, so it can be read directly.
  const std::optional<double> stock = inventory->state().inventory->stockActual;
  // A copy, so that the function stays alive while its form is open even if the member is replaced
  // meanwhile.
  const StockFormOpener opener = stockForm_;
  const std::optional<ProductStockFormData> data = co_await opener(this, stock, product.name);
  // No data means there is nothing to carry out, so the call ends without a message.
  if (!self || !data) co_return;
  co_await _executeStockOperation(*data, product);
}

QCoro::Task<> ProductDetailPage::_executeStockOperation(ProductStockFormData data, Product product) {
  if (!inventory_) co_return;
  const std::shared_ptr<ProductInventoryNotifier> inventory = inventory_;
  // Cleared first, so that an operation error read after the request comes from this run and not
  // from an earlier one.
  inventory->clearOperationError();
  const QPointer<ProductDetailPage> self(this);
  std::optional<InventoryMovement> created;
  // An adjustment needs no movement type. Adding and removing do, so its absence is reported
  // before any request is sent.
  if (data.operation == ProductStockOperation::adjust) {
    created = co_await inventory->adjustStock(product.id, data.quantity, data.observation);
  } else {
    if (!data.movementType) {
      _showMessage(QStringLiteral("No fue posible determinar el tipo de movimiento."));
      co_return;
    }
    if (data.operation == ProductStockOperation::remove) {
      created = co_await inventory->removeStock(product.id, *data.movementType, data.quantity, data.referenceType,
                                                product.establishmentId, data.observation);
    } else {
      created = co_await inventory->addStock(product.id, *data.movementType, data.quantity, data.referenceType,
                                             product.establishmentId, data.observation);
    }
  }
  // The operation may have gone through, but without the page there is nowhere to show a message.
  if (!self) co_return;
  if (!created) {
    const ProductInventoryState& state = inventory->state();
    // The most specific text wins: the operation's own error, then the state's general one, then a
    // fixed sentence.
    if (state.hasOperationError()) {
      _showMessage(*state.operationError);
    } else if (state.hasError()) {
      _showMessage(*state.error);
    } else {
      _showMessage(QStringLiteral("No fue posible modificar las existencias."));
    }
    co_return;
  }
  // Awaited here, unlike after an edit, so the success message appears only when the list has
  // finished synchronizing. That is another wait, so the page is checked again afterwards.
  co_await _synchronizeCatalog();
  if (!self) co_return;
  switch (data.operation) {
    case ProductStockOperation::adjust: _showMessage(QStringLiteral("Existencias ajustadas correctamente.")); break;
    case ProductStockOperation::remove: _showMessage(QStringLiteral("Salida de existencias registrada correctamente.")); break;
    case ProductStockOperation::add: _showMessage(QStringLiteral("Entrada de existencias registrada correctamente.")); break;
  }
}

}  // namespace tallora
