/*
 * Shows the shared customer list as a table with a paging bar, and supplies the search field,
 * refresh and create buttons as page actions. User input goes to the notifier as a detached call;
 * the notifier's change signal then leads back to render, which redraws everything from the state.
 * Creating, editing and deleting are handed to the callbacks given at construction. The page
 * actions are registered on the first show and cleared on destruction.
 */
#include "features/customer/presentation/views/customers_desktop_view.h"

#include "core/async/detached.h"
#include "presentation/theme/app_theme.h"
#include "presentation/theme/material_icons.h"
#include "presentation/title_bar/page_actions.h"
#include "presentation/widgets/desktop_table_search_field.h"
#include "presentation/widgets/paging_bar.h"
#include "presentation/widgets/table_column_fit.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>

namespace tallora {
namespace {

// The values are the table's column indexes, so the header labels, the cells in render and the
// shares in sizeColumns follow this order. kActions stays last, because loops over the text
// columns stop just before it.
enum Column { kCustomer, kIdentification, kType, kEmail, kPhone, kActions };

QToolButton* iconButton(char16_t glyph, const QString& tooltip, ColorRole colour, QWidget* parent) {
  auto* button = new QToolButton(parent);
  button->setProperty("variant", "icon");
  button->setToolTip(tooltip);
  button->setIcon(MaterialIcons::icon(glyph, colour));
  button->setIconSize(QSize(20, 20));
  button->setFixedSize(36, 36);
  return button;
}

// Only the test trims: text that is not blank is returned with its spaces.
QString dashIfBlank(const QString& text) { return text.trimmed().isEmpty() ? QStringLiteral("—") : text; }

}  // namespace

// Pages count from 0 while the range shown counts from 1. Page 1 of size 25 with 25 rows out of 60
// gives "26-50 de 60"; the last page with 10 rows gives "51-60 de 60". An empty list gives "0-0 de
// 0" rather than starting at 1.
void CustomersDesktopView::presentPaging(PagingBar& bar, const CustomersState& s) {
  const int start = s.totalElements == 0 ? 0 : s.page * s.size + 1;
  const int end = s.totalElements == 0 ? 0 : s.page * s.size + s.numberOfElements;
  // Both placeholders stay unfilled here, as the bar gets the page numbers separately.
  bar.setPageFormat(QStringLiteral("Página %1 de %2"));
  bar.present({.page = s.page, .totalPages = s.totalPages, .hasPrevious = s.canGoPrevious(), .hasNext = s.canGoNext(),
               .loading = s.isChangingPage},
              QStringLiteral("%1-%2 de %3").arg(start).arg(end).arg(s.totalElements));
}

// The view shares ownership of the notifier, so it outlives the connections made here. The order
// matters: render uses the table, paging bar, search field and refresh button, so it is called
// last.
CustomersDesktopView::CustomersDesktopView(std::shared_ptr<CustomersNotifier> customers, std::function<void()> onCreate,
                                           CustomerAction onEdit, CustomerAction onDelete, QWidget* parent)
    : QWidget(parent),
      customers_(std::move(customers)),
      onCreate_(std::move(onCreate)),
      onEdit_(std::move(onEdit)),
      onDelete_(std::move(onDelete)),
      table_(new QTableWidget(this)),
      pagination_(new PagingBar(PagingBar::Style::desktop, this)) {
  setObjectName(QStringLiteral("CustomersDesktopView"));
  setFocusPolicy(Qt::StrongFocus);
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(16, 16, 16, 0);
  column->setSpacing(0);
  table_->setObjectName(QStringLiteral("CustomersTable"));
  table_->setColumnCount(6);
  table_->setHorizontalHeaderLabels({QStringLiteral("Cliente"), QStringLiteral("Identificación"), QStringLiteral("Tipo"),
                                     QStringLiteral("Email"), QStringLiteral("Teléfono"), QStringLiteral("Acciones")});
  table_->verticalHeader()->setVisible(false);
  table_->verticalHeader()->setDefaultSectionSize(64);
  table_->horizontalHeader()->setFixedHeight(48);
  table_->horizontalHeader()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
  table_->horizontalHeaderItem(kActions)->setTextAlignment(Qt::AlignCenter);
  // Fixed sections cannot be dragged by the user; their widths are set by code, in sizeColumns.
  for (int c = kCustomer; c <= kActions; ++c) table_->horizontalHeader()->setSectionResizeMode(c, QHeaderView::Fixed);
  // Room for two 36-pixel buttons, the gap of 4 and margins of 12 on both sides, 100 in all.
  // sizeColumns asks for the same 104.
  table_->setColumnWidth(kActions, 104);
  // Without tracking, move events come only while a mouse button is held, and the row highlight
  // would not follow the pointer.
  table_->setMouseTracking(true);
  table_->viewport()->setCursor(Qt::PointingHandCursor);
  // The viewport, not the table, receives the mouse and resize events that eventFilter handles.
  table_->viewport()->installEventFilter(this);
  table_->setEditTriggers(QAbstractItemView::NoEditTriggers);
  table_->setSelectionMode(QAbstractItemView::NoSelection);
  table_->setShowGrid(false);
  // Clicking the table must not take the focus from the view, whose keyPressEvent handles the
  // paging keys.
  table_->setFocusPolicy(Qt::NoFocus);
  table_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  // Built before the view joins its window: the sheet follows the theme the window shows.
  AppTheme::setThemedStyleSheet(
      table_,
      QStringLiteral("QTableWidget { background: @surfaceLowest; color: @onSurface; border: 1px solid @cardBorder;"
                     " border-radius: 14px; }"
                     "QTableWidget::item { border-bottom: 1px solid @divider; padding-left: 8px; }"
                     "QHeaderView::section { background: @surfaceLow; color: @onSurfaceVariant; border: none;"
                     " border-bottom: 1px solid @divider; padding-left: 12px; font-weight: 600; }"));
  column->addWidget(table_, 1);
  column->addWidget(pagination_);

  search_ = new DesktopTableSearchField(QStringLiteral("Buscar clientes"));
  search_->setFixedWidth(300);
  refresh_ = new QToolButton;
  refresh_->setProperty("variant", "icon");
  refresh_->setToolTip(QStringLiteral("Actualizar clientes"));
  refresh_->setFixedSize(44, 44);
  refresh_->setIcon(MaterialIcons::icon(MaterialIcons::refresh, ColorRole::onSurfaceVariant));
  create_ = new QPushButton(QStringLiteral("Nuevo cliente"));
  create_->setObjectName(QStringLiteral("CreateCustomerButton"));
  create_->setProperty("variant", "filled");
  create_->setIcon(MaterialIcons::icon(MaterialIcons::personAdd, ColorRole::onAccent));
  // The three controls sit in no layout of this view. They stay hidden children until showEvent
  // passes them on as page actions.
  for (QWidget* action : {static_cast<QWidget*>(search_), static_cast<QWidget*>(refresh_), static_cast<QWidget*>(create_)}) {
    action->setParent(this);
    action->hide();
  }

  // Listeners get the trimmed text before the search starts; the notifier gets the text as typed.
  connect(search_, &DesktopTableSearchField::changed, this,
          [this](const QString& text) {
            emit searched(text.trimmed());
            runDetached(customers_->search(text));
          });
  connect(search_, &DesktopTableSearchField::clearRequested, this, [this] {
    search_->clear();
    emit searched(QString());
    runDetached(customers_->clearSearch());
  });
  connect(refresh_, &QToolButton::clicked, this, [this] { runDetached(customers_->refresh()); });
  connect(create_, &QPushButton::clicked, this, [this] {
    if (onCreate_) onCreate_();
  });
  connect(pagination_, &PagingBar::pageRequested, this, [this](int page) { runDetached(customers_->loadPage(page)); });
  connect(customers_.get(), &StateNotifierBase::changed, this, &CustomersDesktopView::render);
  render();
}

// A view that was never shown has registered nothing, so it leaves the page actions alone.
CustomersDesktopView::~CustomersDesktopView() {
  if (actionsRegistered_) clearPageActions(this);
}

void CustomersDesktopView::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  sizeColumns();  // the captions take their style's font only once shown
  setFocus();
  if (actionsRegistered_) return;
  // Set at once rather than in the timer, so that a second show before the timer fires does not
  // register twice.
  actionsRegistered_ = true;
  // Registers from the event loop, after the current show event is done. With the view as context,
  // the call is dropped if the view is destroyed first.
  QTimer::singleShot(0, this, [this] { setPageActions(this, {search_, refresh_, create_}); });
}

void CustomersDesktopView::changeEvent(QEvent* event) {
  QWidget::changeEvent(event);
  // The cells' colours and the icons are painted in the theme's colours.
  if (event->type() == QEvent::PaletteChange && search_) render();
}

// Runs on show and on each resize of the viewport. The shares are listed by column index, and the
// actions column has 0 because its width is fixed.
void CustomersDesktopView::sizeColumns() {
  // Every column whole; the spare width goes client 3, identification 2,
  // type 2, e-mail 3, phone 2. Beside the side menu of a small window the
  // phone goes first, then the type, then the e-mail.
  fitTableColumns(table_, {.shares = {3, 2, 2, 3, 2, 0},
                           .dropOrder = {kPhone, kType, kEmail},
                           .needs = [](int column) { return column == kActions ? 104 : -1; }});
}

// Takes -1 for "no row". The early return spares repainting on every mouse move within the same
// row.
void CustomersDesktopView::setHoveredRow(int row) {
  if (row == hoveredRow_) return;
  const QColor highlight = roleColor(ColorRole::surface, this);
  const auto paint = [this](int target, const QBrush& brush) {
    // Skips -1, so the first hover and a leave need no special case.
    if (target < 0 || target >= table_->rowCount()) return;
    for (int c = kCustomer; c < kActions; ++c) {
      if (QTableWidgetItem* item = table_->item(target, c)) item->setBackground(brush);
    }
    // The actions cell holds a widget instead of an item, so it needs the highlight in its own
    // palette, and fills its background only while highlighted.
    if (QWidget* actions = table_->cellWidget(target, kActions)) {
      actions->setAutoFillBackground(brush.style() != Qt::NoBrush);
      QPalette palette = actions->palette();
      palette.setBrush(QPalette::Window, brush);
      actions->setPalette(palette);
    }
  };
  // An empty brush gives the old row its normal background back before the new one is painted.
  paint(hoveredRow_, QBrush());
  hoveredRow_ = row;
  paint(hoveredRow_, highlight);
}

// Only observes: the event goes on to the base class, so the table still handles it.
bool CustomersDesktopView::eventFilter(QObject* watched, QEvent* event) {
  if (watched == table_->viewport()) {
    switch (event->type()) {
      case QEvent::Resize:
        sizeColumns();
        break;
      case QEvent::MouseMove:
        // The position is relative to the viewport, as rowAt expects. Below the last row rowAt
        // returns -1, which removes the highlight.
        setHoveredRow(table_->rowAt(static_cast<QMouseEvent*>(event)->position().toPoint().y()));
        break;
      case QEvent::Leave:
        setHoveredRow(-1);
        break;
      default:
        break;
    }
  }
  return QWidget::eventFilter(watched, event);
}

// Rebuilds every row from the notifier's state, on each change and when the palette changes. The
// search field is left alone while it has the focus, so a redraw does not overwrite what is being
// typed.
void CustomersDesktopView::render() {
  // The new cells carry no highlight. Keeping the old index would make setHoveredRow return early
  // and leave that row unpainted under the pointer.
  hoveredRow_ = -1;
  const CustomersState& state = customers_->state();
  const AppThemeData& theme = AppTheme::themeOf(this);
  // Shrinking deletes the cells of the surplus rows; in the remaining rows, setItem and
  // setCellWidget replace the previous ones.
  table_->setRowCount(static_cast<int>(state.customers.size()));
  for (int row = 0; row < state.customers.size(); ++row) {
    const Customer& customer = state.customers[row];
    auto* name = new QTableWidgetItem(
        MaterialIcons::icon(customer.isFinalConsumer() ? MaterialIcons::groups : MaterialIcons::person, ColorRole::accentText),
        customer.name);
    QFont bold = name->font();
    bold.setWeight(QFont::DemiBold);
    name->setFont(bold);
    table_->setItem(row, kCustomer, name);
    const auto type = customer.identificationType();
    // A type that is not recognised shows its raw id. The list follows the column order from
    // kIdentification, so index 3, the phone, lands in column 4.
    const QStringList cells{dashIfBlank(customer.identification),
                            dashIfBlank(type ? customer_identification::label(*type) : customer.typeId),
                            dashIfBlank(customer.email), dashIfBlank(customer.phone)};
    for (int c = 0; c < cells.size(); ++c) {
      auto* item = new QTableWidgetItem(cells[c]);
      if (c > 0) item->setForeground(roleColor(ColorRole::onSurfaceVariant, theme));
      table_->setItem(row, kIdentification + c, item);
    }
    auto* actions = new QWidget;
    actions->setObjectName(QStringLiteral("CustomerRowActions"));
    auto* buttons = new QHBoxLayout(actions);
    buttons->setContentsMargins(12, 0, 12, 0);
    buttons->setSpacing(4);
    // The final consumer gets no edit or delete button, just empty space in their place.
    if (!customer.isFinalConsumer()) {
      auto* edit = iconButton(MaterialIcons::edit, QStringLiteral("Editar"), ColorRole::onSurfaceVariant, actions);
      auto* remove = iconButton(MaterialIcons::deleteOutline, QStringLiteral("Eliminar"), ColorRole::error, actions);
      // The lambda keeps its own copy of the customer, so a click concerns the row as drawn, even
      // after the state's list has been replaced.
      connect(edit, &QToolButton::clicked, this, [this, customer] {
        if (onEdit_ && !customer.isFinalConsumer()) onEdit_(customer);
      });
      connect(remove, &QToolButton::clicked, this, [this, customer] {
        if (onDelete_ && !customer.isFinalConsumer()) onDelete_(customer);
      });
      buttons->addWidget(edit);
      buttons->addWidget(remove);
    } else {
      buttons->addSpacing(80);
    }
    table_->setCellWidget(row, kActions, actions);
  }
  presentPaging(*pagination_, state);
  // Only a running refresh disables the button; a first load or a page change does not.
  refresh_->setEnabled(!state.isRefreshing);
  refresh_->setIcon(MaterialIcons::icon(MaterialIcons::refresh, ColorRole::onSurfaceVariant));
  // The field always says what the rows shown were searched with.
  if (!search_->hasFocus() && search_->text().trimmed() != state.search) search_->setText(state.search);
}

void CustomersDesktopView::keyPressEvent(QKeyEvent* event) {
  // The bar is told whether paging is allowed, which it is not during a load. Keys it does not
  // handle go to the base class, so a parent widget can still get them.
  if (!pagination_->handleKey(event, !customers_->state().isLoadInProgress())) return QWidget::keyPressEvent(event);
  event->accept();
}

}  // namespace tallora
