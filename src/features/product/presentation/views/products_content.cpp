#include "features/product/presentation/views/products_content.h"

#include "features/product/presentation/widgets/product_mobile_pagination.h"
#include "presentation/theme/app_theme.h"
#include "presentation/theme/material_icons.h"
#include "presentation/widgets/paging_keys.h"
#include "presentation/widgets/progress_ring.h"

#include <QEasingCurve>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QStackedWidget>
#include <QToolButton>
#include <QVBoxLayout>
#include <QVariantAnimation>
#include <QHash>

#include <algorithm>
#include <cmath>

namespace tallora {
namespace {

constexpr char16_t kService = 0xe8f9;
constexpr int kRowHeight = 62;
constexpr int kActionsWidth = 104;
const QColor kDanger(0xFA, 0x38, 0x3E);
const QColor kServiceGreen(0x1E, 0x9E, 0x5A);

enum Column { kProduct, kCode, kCategory, kType, kUnit, kPrice, kActions };

QToolButton* iconButton(char16_t glyph, const QString& tooltip, const QColor& colour, QWidget* parent) {
  auto* button = new QToolButton(parent);
  button->setProperty("variant", "icon");
  button->setToolTip(tooltip);
  button->setIcon(MaterialIcons::icon(glyph, colour));
  button->setIconSize(QSize(20, 20));
  button->setFixedSize(36, 36);
  return button;
}

QProgressBar* thinBar(QWidget* parent) {
  auto* bar = new QProgressBar(parent);
  bar->setObjectName(QStringLiteral("ProductsRefreshBar"));
  bar->setRange(0, 0);
  bar->setTextVisible(false);
  bar->setFixedHeight(2);
  bar->setStyleSheet(QStringLiteral("QProgressBar { border: none; background: transparent; }"
                                    "QProgressBar::chunk { background: %1; }")
                         .arg(AppTheme::accent().name()));
  bar->hide();
  return bar;
}

// A card of at most `maxWidth`, centred in its holder.
QWidget* centredCard(QWidget* card, int maxWidth) {
  auto* scroll = new QScrollArea;
  scroll->setWidgetResizable(true);
  scroll->setFrameShape(QFrame::NoFrame);
  auto* holder = new QWidget;
  auto* column = new QVBoxLayout(holder);
  column->addStretch(1);
  // As wide as the window allows, up to `maxWidth`.
  card->setMaximumWidth(maxWidth);
  card->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
  auto* row = new QHBoxLayout;
  row->addStretch(1);
  row->addWidget(card, 100);
  row->addStretch(1);
  column->addLayout(row);
  column->addStretch(1);
  scroll->setWidget(holder);
  return scroll;
}

QLabel* roundBadge(char16_t glyph, const QColor& colour) {
  auto* icon = new QLabel(MaterialIcons::glyph(glyph));
  icon->setFont(MaterialIcons::font(30));
  icon->setFixedSize(64, 64);
  icon->setAlignment(Qt::AlignCenter);
  icon->setStyleSheet(QStringLiteral("color: %1; background: rgba(%2,%3,%4,30); border-radius: 32px;")
                          .arg(colour.name())
                          .arg(colour.red())
                          .arg(colour.green())
                          .arg(colour.blue()));
  return icon;
}

QLabel* centredText(const QString& text, const char* role, QWidget* parent) {
  auto* label = new QLabel(text, parent);
  label->setWordWrap(true);
  label->setAlignment(Qt::AlignCenter);
  if (role) label->setProperty("textRole", role);
  return label;
}

}  // namespace

namespace product_list {

QString priceText(double price) { return QStringLiteral("$") + QString::number(price, 'f', 2); }

QString typeLabel(const ProductSummary& product) {
  return product.service ? QStringLiteral("Servicio") : QStringLiteral("Producto");
}

QString rangeText(const ProductsState& s) {
  if (s.totalElements == 0) return QStringLiteral("0 productos");
  const int start = s.numberOfElements > 0 ? s.page * s.size + 1 : 0;
  const int end = s.numberOfElements > 0 ? s.page * s.size + s.numberOfElements : 0;
  return QStringLiteral("%1-%2 de %3").arg(start).arg(end).arg(s.totalElements);
}

bool hasPrevious(const ProductsState& s) { return !s.first && s.page > 0; }
bool hasNext(const ProductsState& s) { return !s.last && s.page + 1 < s.totalPages; }

}  // namespace product_list

// ---- desktop pager ----

ProductDesktopPagination::ProductDesktopPagination(const ProductListActions& actions, QWidget* parent)
    : QWidget(parent), range_(new QLabel(this)), page_(new QLabel(this)) {
  setObjectName(QStringLiteral("ProductDesktopPagination"));
  setMinimumHeight(60);
  const QColor colour = AppTheme::themeOf(this).scheme.onSurfaceVariant;
  ring_ = new ProgressRing(16, AppTheme::accent(), this);
  first_ = iconButton(MaterialIcons::firstPage, QStringLiteral("Primera página"), colour, this);
  previous_ = iconButton(MaterialIcons::chevronLeft, QStringLiteral("Página anterior"), colour, this);
  next_ = iconButton(MaterialIcons::chevronRight, QStringLiteral("Página siguiente"), colour, this);
  last_ = iconButton(MaterialIcons::lastPage, QStringLiteral("Última página"), colour, this);
  range_->setObjectName(QStringLiteral("ProductPaginationRange"));
  range_->setProperty("textRole", "muted");
  page_->setObjectName(QStringLiteral("ProductPaginationPage"));
  page_->setMinimumWidth(92);
  page_->setAlignment(Qt::AlignCenter);
  page_->setStyleSheet(QStringLiteral("font-weight: 700;"));
  auto* row = new QHBoxLayout(this);
  row->setContentsMargins(20, 8, 12, 8);
  row->addWidget(range_, 1);
  for (QWidget* part : {static_cast<QWidget*>(ring_), static_cast<QWidget*>(first_), static_cast<QWidget*>(previous_),
                        static_cast<QWidget*>(page_), static_cast<QWidget*>(next_), static_cast<QWidget*>(last_)}) {
    row->addWidget(part);
  }
  connect(first_, &QToolButton::clicked, this, [a = actions] {
    if (a.firstPage) a.firstPage();
  });
  connect(previous_, &QToolButton::clicked, this, [a = actions] {
    if (a.previousPage) a.previousPage();
  });
  connect(next_, &QToolButton::clicked, this, [a = actions] {
    if (a.nextPage) a.nextPage();
  });
  connect(last_, &QToolButton::clicked, this, [a = actions] {
    if (a.lastPage) a.lastPage();
  });
}

QString ProductDesktopPagination::rangeText() const { return range_->text(); }
QString ProductDesktopPagination::pageText() const { return page_->text(); }

void ProductDesktopPagination::present(const ProductsState& s) {
  range_->setText(product_list::rangeText(s));
  page_->setText(QStringLiteral("%1 de %2").arg(s.totalPages == 0 ? 0 : s.page + 1).arg(s.totalPages));
  const bool loading = s.isChangingPage;
  ring_->setVisible(loading);
  const bool previous = product_list::hasPrevious(s) && !loading;
  const bool next = product_list::hasNext(s) && !loading;
  first_->setEnabled(previous);
  previous_->setEnabled(previous);
  next_->setEnabled(next);
  last_->setEnabled(next);
}

// ---- table ----

ProductsTable::ProductsTable(const ProductListActions& actions, QWidget* parent)
    : QTableWidget(parent), actions_(actions) {
  setObjectName(QStringLiteral("ProductsTable"));
  setColumnCount(7);
  setHorizontalHeaderLabels({QStringLiteral("Producto"), QStringLiteral("Código"), QStringLiteral("Categoría"),
                             QStringLiteral("Tipo"), QStringLiteral("Unidad"), QStringLiteral("Precio"), QString()});
  verticalHeader()->setVisible(false);
  verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
  verticalHeader()->setDefaultSectionSize(kRowHeight);
  horizontalHeader()->setFixedHeight(46);
  horizontalHeader()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
  horizontalHeaderItem(kPrice)->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
  for (int c = kProduct; c <= kActions; ++c) horizontalHeader()->setSectionResizeMode(c, QHeaderView::Fixed);
  setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
  setMouseTracking(true);
  viewport()->setCursor(Qt::PointingHandCursor);
  setEditTriggers(QAbstractItemView::NoEditTriggers);
  setSelectionMode(QAbstractItemView::NoSelection);
  setShowGrid(false);
  setFocusPolicy(Qt::NoFocus);
  setWordWrap(false);
  setTextElideMode(Qt::ElideRight);
  restyle();
  connect(this, &QTableWidget::cellClicked, this, [this](int row, int) {
    if (row >= 0 && row < rows_.size() && actions_.open) actions_.open(rows_[row]);
  });
}

// The table's own style sheet fixes its colours, so the theme is read from
// the view that holds it.
void ProductsTable::restyle() {
  const AppThemeData& theme = AppTheme::themeOf(parentWidget() ? parentWidget() : this);
  dark_ = theme.dark;
  setStyleSheet(AppTheme::resolveStyleSheet(
      QStringLiteral("QTableWidget { background: @surfaceLowest; border: 1px solid @cardBorder;"
                     " border-radius: 14px; }"
                     "QTableWidget::item { border-bottom: 1px solid @divider; padding-left: 8px; padding-right: 8px; }"
                     "QHeaderView::section { background: @surfaceLow; color: @onSurfaceVariant; border: none;"
                     " border-bottom: 1px solid @divider; padding-left: 12px; padding-right: 12px; font-weight: 600; }"),
      theme));
}

void ProductsTable::changeEvent(QEvent* event) {
  QTableWidget::changeEvent(event);
  const bool themeEvent = event->type() == QEvent::PaletteChange || event->type() == QEvent::StyleChange;
  if (themeEvent && AppTheme::themeOf(parentWidget() ? parentWidget() : this).dark != dark_) {
    restyle();
    present(rows_, mayManage_);
  }
}

QToolButton* ProductsTable::editButton(int row) const {
  QWidget* cell = cellWidget(row, kActions);
  return cell ? cell->findChild<QToolButton*>(QStringLiteral("edit")) : nullptr;
}

QToolButton* ProductsTable::deleteButton(int row) const {
  QWidget* cell = cellWidget(row, kActions);
  return cell ? cell->findChild<QToolButton*>(QStringLiteral("delete")) : nullptr;
}

void ProductsTable::present(const QList<ProductSummary>& rows, bool mayManage) {
  rows_ = rows;
  mayManage_ = mayManage;
  hovered_ = -1;
  const AppThemeData& theme = AppTheme::themeOf(parentWidget() ? parentWidget() : this);
  setRowCount(static_cast<int>(rows.size()));
  for (int row = 0; row < rows.size(); ++row) {
    const ProductSummary& product = rows[row];
    auto* name = new QTableWidgetItem(
        MaterialIcons::icon(product.service ? kService : MaterialIcons::inventory2, AppTheme::accent()), product.name);
    name->setData(Qt::UserRole, product.id);
    QFont semibold = name->font();
    semibold.setWeight(QFont::DemiBold);
    name->setFont(semibold);
    setItem(row, kProduct, name);
    const QStringList cells{product.codeMain, product.categoryName, QString(), product.unit};
    for (int c = 0; c < cells.size(); ++c) {
      auto* item = new QTableWidgetItem(cells[c]);
      item->setForeground(theme.scheme.onSurfaceVariant);
      setItem(row, kCode + c, item);
    }
    // The type badge.
    auto* badgeCell = new QWidget;
    auto* badgeRow = new QHBoxLayout(badgeCell);
    badgeRow->setContentsMargins(12, 0, 8, 0);
    auto* badge = new QLabel(product_list::typeLabel(product), badgeCell);
    badge->setObjectName(QStringLiteral("type"));
    const QColor tone = product.service ? kServiceGreen : AppTheme::accent();
    badge->setStyleSheet(QStringLiteral("color: %1; background: rgba(%2,%3,%4,28); border-radius: 10px;"
                                        " padding: 3px 10px; font-size: 12px; font-weight: 600;")
                             .arg(tone.name())
                             .arg(tone.red())
                             .arg(tone.green())
                             .arg(tone.blue()));
    badge->setFixedHeight(24);
    badgeRow->addWidget(badge, 0, Qt::AlignVCenter);
    badgeRow->addStretch(1);
    badgeCell->setAttribute(Qt::WA_TransparentForMouseEvents);
    setItem(row, kType, new QTableWidgetItem);
    setCellWidget(row, kType, badgeCell);
    auto* price = new QTableWidgetItem(product_list::priceText(product.finalPrice));
    price->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
    QFont bold = price->font();
    bold.setBold(true);
    price->setFont(bold);
    setItem(row, kPrice, price);
    auto* actions = new QWidget;
    actions->setObjectName(QStringLiteral("ProductRowActions"));
    auto* buttons = new QHBoxLayout(actions);
    buttons->setContentsMargins(8, 0, 12, 0);
    buttons->setSpacing(4);
    buttons->addStretch(1);
    if (mayManage) {
      auto* edit = iconButton(MaterialIcons::edit, QStringLiteral("Editar"), theme.scheme.onSurfaceVariant, actions);
      edit->setObjectName(QStringLiteral("edit"));
      auto* remove = iconButton(MaterialIcons::deleteOutline, QStringLiteral("Eliminar"), kDanger, actions);
      remove->setObjectName(QStringLiteral("delete"));
      connect(edit, &QToolButton::clicked, this, [this, product] {
        if (actions_.edit) actions_.edit(product);
      });
      connect(remove, &QToolButton::clicked, this, [this, product] {
        if (actions_.remove) actions_.remove(product);
      });
      buttons->addWidget(edit);
      buttons->addWidget(remove);
    }
    setItem(row, kActions, new QTableWidgetItem);
    setCellWidget(row, kActions, actions);
  }
  sizeColumns();
}

void ProductsTable::sizeColumns() {
  // Product 4, code 2, category 3, type 2, unit 2, price 2 of what the fixed
  // actions column leaves.
  static constexpr int kFlex[] = {4, 2, 3, 2, 2, 2};
  const int available = std::max(0, viewport()->width() - kActionsWidth);
  int used = 0;
  for (int c = kProduct; c < kPrice; ++c) {
    const int width = available * kFlex[c] / 15;
    setColumnWidth(c, width);
    used += width;
  }
  setColumnWidth(kPrice, available - used);
  setColumnWidth(kActions, kActionsWidth);
}

void ProductsTable::setHovered(int row) {
  if (row == hovered_) return;
  const QColor highlight = AppTheme::themeOf(parentWidget() ? parentWidget() : this).scheme.surfaceContainerHigh;
  const auto paint = [this](int target, const QBrush& brush) {
    if (target < 0 || target >= rowCount()) return;
    for (int c = kProduct; c <= kActions; ++c) {
      if (QTableWidgetItem* cell = item(target, c)) cell->setBackground(brush);
    }
  };
  paint(hovered_, QBrush());
  hovered_ = row;
  paint(hovered_, highlight);
}

bool ProductsTable::viewportEvent(QEvent* event) {
  switch (event->type()) {
    case QEvent::Resize: sizeColumns(); break;
    case QEvent::MouseMove: setHovered(rowAt(static_cast<QMouseEvent*>(event)->position().toPoint().y())); break;
    case QEvent::Leave: setHovered(-1); break;
    default: break;
  }
  return QTableWidget::viewportEvent(event);
}

// ---- desktop view ----

ProductsDesktopView::ProductsDesktopView(const ProductListActions& actions, QWidget* parent)
    : QWidget(parent), actions_(actions) {
  setObjectName(QStringLiteral("ProductsDesktopView"));
  setFocusPolicy(Qt::StrongFocus);
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(16, 12, 16, 0);
  column->setSpacing(4);
  bar_ = thinBar(this);
  table_ = new ProductsTable(actions_, this);
  pagination_ = new ProductDesktopPagination(actions_, this);
  column->addWidget(bar_);
  column->addWidget(table_, 1);
  column->addWidget(pagination_);
  scroll_ = new QVariantAnimation(this);
  scroll_->setEasingCurve(QEasingCurve::OutCubic);
  connect(scroll_, &QVariantAnimation::valueChanged, this,
          [this](const QVariant& value) { table_->verticalScrollBar()->setValue(value.toInt()); });
}

void ProductsDesktopView::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  if (!PagingKeys::isEditingText()) setFocus();
}

void ProductsDesktopView::present(const ProductsState& state, const EstablishmentsState& establishments,
                                  bool mayManage) {
  const std::optional<QString> establishment = establishments.selectedEstablishmentId;
  const bool reset = presented_ && (state.page != state_.page || establishment != establishmentId_);
  state_ = state;
  establishmentId_ = establishment;
  presented_ = true;
  const int keep = table_->verticalScrollBar()->value();
  bar_->setVisible(state.isRefreshing);
  table_->present(state.products, mayManage);
  pagination_->present(state);
  if (reset) {
    scrollTo(0, 160);
  } else {
    table_->verticalScrollBar()->setValue(keep);
  }
}

void ProductsDesktopView::scrollTo(int value, int milliseconds) {
  QScrollBar* bar = table_->verticalScrollBar();
  scrollTarget_ = std::clamp(value, bar->minimum(), bar->maximum());
  scroll_->stop();
  scroll_->setDuration(milliseconds);
  scroll_->setStartValue(bar->value());
  scroll_->setEndValue(scrollTarget_);
  scroll_->start();
}

void ProductsDesktopView::scrollBy(int distance) {
  scrollTo(table_->verticalScrollBar()->value() + distance, 150);
}

void ProductsDesktopView::keyPressEvent(QKeyEvent* event) {
  if (PagingKeys::isEditingText()) return QWidget::keyPressEvent(event);
  const ProductsState& s = state_;
  // The arrows turn pages by the lists' rule; the page keys scroll the table.
  const PagingKeys::Outcome paging = PagingKeys::read(
      event, {.page = s.page, .totalPages = s.totalPages, .first = s.first, .last = s.last, .canPage = !s.isChangingPage},
      false);
  if (paging.handled) {
    event->accept();
    if (!paging.target) return;
    const auto& turn = *paging.target < s.page ? actions_.previousPage : actions_.nextPage;
    if (turn) turn();
    return;
  }
  switch (event->key()) {
    case Qt::Key_Up: scrollBy(-kRowHeight); break;
    case Qt::Key_Down: scrollBy(kRowHeight); break;
    case Qt::Key_PageUp: scrollBy(-std::max(1, table_->viewport()->height())); break;
    case Qt::Key_PageDown: scrollBy(std::max(1, table_->viewport()->height())); break;
    case Qt::Key_Home: scrollTo(0, 160); break;
    case Qt::Key_End: scrollTo(table_->verticalScrollBar()->maximum(), 160); break;
    default: return QWidget::keyPressEvent(event);
  }
  event->accept();
}

// ---- mobile tile ----

ProductMobileTile::ProductMobileTile(ProductSummary product, bool mayManage, std::function<void()> onTap,
                                     std::function<void()> onEdit, std::function<void()> onDelete, QWidget* parent)
    : QWidget(parent), product_(std::move(product)), mayManage_(mayManage), onTap_(std::move(onTap)) {
  setObjectName(QStringLiteral("product-tile-") + product_.id);
  setFixedHeight(84);
  const AppThemeData& theme = AppTheme::themeOf(this);
  if (mayManage_) {
    actions_ = new QWidget(this);
    actions_->setObjectName(QStringLiteral("ProductSwipeActions"));
    auto* row = new QHBoxLayout(actions_);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    const auto button = [this](char16_t glyph, const QString& label, const QColor& colour,
                               std::function<void()> action) {
      auto* b = new QToolButton(actions_);
      b->setObjectName(label == QStringLiteral("Editar") ? QStringLiteral("swipe-edit") : QStringLiteral("swipe-delete"));
      b->setText(label);
      b->setIcon(MaterialIcons::icon(glyph, Qt::white));
      b->setIconSize(QSize(22, 22));
      b->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
      b->setFixedWidth(88);
      b->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Expanding);
      b->setStyleSheet(QStringLiteral("QToolButton { background: %1; color: white; border: none; font-weight: 600; }")
                           .arg(colour.name()));
      connect(b, &QToolButton::clicked, this, [this, action] {
        animateTo(0);
        if (action) action();
      });
      return b;
    };
    row->addWidget(button(MaterialIcons::edit, QStringLiteral("Editar"), AppTheme::accent(), std::move(onEdit)));
    row->addWidget(button(MaterialIcons::deleteOutline, QStringLiteral("Eliminar"), kDanger, std::move(onDelete)));
  }
  content_ = new QWidget(this);
  content_->setObjectName(QStringLiteral("ProductTileContent"));
  content_->setAttribute(Qt::WA_StyledBackground);
  content_->setStyleSheet(QStringLiteral("QWidget#ProductTileContent { background: %1; }")
                              .arg(theme.pageBackground.name()));
  content_->installEventFilter(this);
  content_->setCursor(Qt::PointingHandCursor);
  auto* row = new QHBoxLayout(content_);
  row->setContentsMargins(14, 10, 14, 10);
  row->setSpacing(12);
  const QColor tone = product_.service ? kServiceGreen : AppTheme::accent();
  auto* icon = new QLabel(MaterialIcons::glyph(product_.service ? kService : MaterialIcons::inventory2), content_);
  icon->setFont(MaterialIcons::font(22));
  icon->setFixedSize(46, 46);
  icon->setAlignment(Qt::AlignCenter);
  icon->setStyleSheet(QStringLiteral("color: %1; background: rgba(%2,%3,%4,30); border-radius: 12px;")
                          .arg(tone.name())
                          .arg(tone.red())
                          .arg(tone.green())
                          .arg(tone.blue()));
  auto* texts = new QVBoxLayout;
  texts->setSpacing(6);
  auto* nameRow = new QHBoxLayout;
  auto* name = new QLabel(product_.name, content_);
  name->setStyleSheet(QStringLiteral("font-weight: 700;"));
  name->setWordWrap(true);
  name->setMinimumWidth(10);
  auto* chevron = new QLabel(MaterialIcons::glyph(MaterialIcons::chevronRight), content_);
  chevron->setFont(MaterialIcons::font(18));
  nameRow->addWidget(name, 1);
  nameRow->addWidget(chevron);
  auto* badges = new QHBoxLayout;
  badges->setSpacing(6);
  const auto badge = [this](const QString& text, const QColor& colour) {
    auto* label = new QLabel(text, content_);
    label->setStyleSheet(QStringLiteral("color: %1; background: rgba(%2,%3,%4,28); border-radius: 8px;"
                                        " padding: 2px 8px; font-size: 11px; font-weight: 600;")
                             .arg(colour.name())
                             .arg(colour.red())
                             .arg(colour.green())
                             .arg(colour.blue()));
    return label;
  };
  badges->addWidget(badge(product_list::typeLabel(product_), tone));
  if (product_.inventory) badges->addWidget(badge(QStringLiteral("Inventario"), theme.scheme.onSurfaceVariant));
  badges->addStretch(1);
  auto* price = new QLabel(product_list::priceText(product_.finalPrice), content_);
  price->setStyleSheet(QStringLiteral("font-weight: 700;"));
  badges->addWidget(price);
  texts->addLayout(nameRow);
  texts->addLayout(badges);
  row->addWidget(icon);
  row->addLayout(texts, 1);
  auto* separator = new QFrame(this);
  separator->setObjectName(QStringLiteral("CustomerFormDivider"));
  separator->setFixedHeight(1);
  separator->setProperty("tileSeparator", true);
  animation_ = new QVariantAnimation(this);
  animation_->setEasingCurve(QEasingCurve::OutCubic);
  connect(animation_, &QVariantAnimation::valueChanged, this, [this](const QVariant& v) { setReveal(v.toDouble()); });
  place();
}

void ProductMobileTile::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  place();
}

void ProductMobileTile::place() {
  const int w = width();
  const int h = height() - 1;
  if (actions_) actions_->setGeometry(w - kActionsWidth, 0, kActionsWidth, h);
  content_->setGeometry(-int(std::round(reveal_ * kActionsWidth)), 0, w, h);
  content_->raise();
  if (auto* separator = findChild<QFrame*>(QStringLiteral("CustomerFormDivider"), Qt::FindDirectChildrenOnly)) {
    separator->setGeometry(72, h, std::max(0, w - 72), 1);
  }
}

void ProductMobileTile::setReveal(double value) {
  reveal_ = std::clamp(value, 0.0, 1.0);
  place();
}

void ProductMobileTile::animateTo(double target) {
  animation_->stop();
  // Opening takes 180 ms, closing 150 ms, for the whole way.
  const double distance = std::abs(target - reveal_);
  animation_->setDuration(std::max(1, int((target > reveal_ ? 180 : 150) * distance)));
  animation_->setStartValue(reveal_);
  animation_->setEndValue(target);
  animation_->start();
}

void ProductMobileTile::beginDrag() {
  if (!mayManage_) return;
  animation_->stop();
  drag_ = reveal_ * kActionsWidth;
}

void ProductMobileTile::dragBy(double dx) {
  if (!mayManage_) return;
  drag_ -= dx;
  setReveal(drag_ / kActionsWidth);
}

void ProductMobileTile::settle(double velocity) {
  if (!mayManage_) return;
  if (velocity < -250) animateTo(1);
  else if (velocity > 250) animateTo(0);
  else animateTo(reveal_ >= 0.45 ? 1 : 0);
}

void ProductMobileTile::tap() {
  if (reveal_ > 0) {
    animateTo(0);
    return;
  }
  if (onTap_) onTap_();
}

bool ProductMobileTile::eventFilter(QObject* watched, QEvent* event) {
  if (watched != content_) return QWidget::eventFilter(watched, event);
  switch (event->type()) {
    case QEvent::MouseButtonPress: {
      auto* mouse = static_cast<QMouseEvent*>(event);
      pressAt_ = lastAt_ = mouse->globalPosition();
      moved_ = false;
      dragging_ = false;
      velocity_ = 0;
      lastMove_.start();
      return true;
    }
    case QEvent::MouseMove: {
      auto* mouse = static_cast<QMouseEvent*>(event);
      const QPointF at = mouse->globalPosition();
      if (!dragging_ && mayManage_ && std::abs(at.x() - pressAt_.x()) > 8) {
        dragging_ = true;
        beginDrag();
      }
      if (dragging_) {
        const double dx = at.x() - lastAt_.x();
        const qint64 elapsed = std::max<qint64>(1, lastMove_.restart());
        velocity_ = dx * 1000.0 / double(elapsed);
        dragBy(dx);
        moved_ = true;
      }
      lastAt_ = at;
      return true;
    }
    case QEvent::MouseButtonRelease: {
      if (dragging_) {
        dragging_ = false;
        settle(velocity_);
      } else if (!moved_ && content_->rect().contains(static_cast<QMouseEvent*>(event)->position().toPoint())) {
        tap();
      }
      return true;
    }
    default: break;
  }
  return QWidget::eventFilter(watched, event);
}

// ---- mobile view ----

ProductsMobileView::ProductsMobileView(const ProductListActions& actions, QWidget* parent)
    : QWidget(parent), actions_(actions) {
  setObjectName(QStringLiteral("ProductsMobileView"));
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(0);
  bar_ = thinBar(this);
  scroll_ = new QScrollArea(this);
  scroll_->setWidgetResizable(true);
  scroll_->setFrameShape(QFrame::NoFrame);
  pagination_ = new ProductMobilePagination(actions_.previousPage, actions_.nextPage, this);
  column->addWidget(bar_);
  column->addWidget(scroll_, 1);
  column->addWidget(pagination_);
}

QList<ProductMobileTile*> ProductsMobileView::tiles() const {
  return list_ ? list_->findChildren<ProductMobileTile*>() : QList<ProductMobileTile*>();
}

void ProductsMobileView::present(const ProductsState& state, bool mayManage) {
  bar_->setVisible(state.isRefreshing);
  // An open tile stays open while its row stays on the page.
  QHash<QString, double> reveals;
  for (ProductMobileTile* tile : tiles()) reveals.insert(tile->objectName(), tile->reveal());
  auto* list = new QWidget;
  auto* rows = new QVBoxLayout(list);
  rows->setContentsMargins(0, 0, 0, 0);
  rows->setSpacing(0);
  for (const ProductSummary& product : state.products) {
    const auto open = [a = actions_, product] {
      if (a.open) a.open(product);
    };
    const auto edit = [a = actions_, product] {
      if (a.edit) a.edit(product);
    };
    const auto remove = [a = actions_, product] {
      if (a.remove) a.remove(product);
    };
    auto* tile = new ProductMobileTile(product, mayManage, open, edit, remove, list);
    if (mayManage) tile->setReveal(reveals.value(tile->objectName(), 0.0));
    rows->addWidget(tile);
  }
  rows->addStretch(1);
  const int keep = scroll_->verticalScrollBar()->value();
  QWidget* old = scroll_->takeWidget();
  scroll_->setWidget(list);
  list_ = list;
  if (old) {
    old->hide();
    old->deleteLater();
  }
  scroll_->verticalScrollBar()->setValue(keep);
  pagination_->present(state.page, state.totalPages, product_list::hasPrevious(state), product_list::hasNext(state),
                       state.isChangingPage);
}

// ---- content ----

ProductsContent::ProductsContent(ProductListActions actions, QWidget* parent)
    : QWidget(parent), actions_(std::move(actions)), stack_(new QStackedWidget(this)) {
  setObjectName(QStringLiteral("ProductsContent"));
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  column->addWidget(stack_);
  const AppThemeData& theme = AppTheme::themeOf(this);

  auto* select = new QWidget;
  auto* selectColumn = new QVBoxLayout(select);
  selectColumn->setSpacing(10);
  selectColumn->addWidget(roundBadge(MaterialIcons::storefront, AppTheme::accent()), 0, Qt::AlignHCenter);
  auto* selectTitle = centredText(QStringLiteral("Selecciona un establecimiento"), "title", select);
  selectColumn->addWidget(selectTitle);
  selectColumn->addWidget(centredText(QStringLiteral("Utiliza el botón de establecimiento en la parte superior para "
                                                     "seleccionar el catálogo que deseas consultar."),
                                      "muted", select));
  select_ = centredCard(select, 420);
  select_->setObjectName(QStringLiteral("ProductSelectEstablishmentState"));

  auto* loading = new QFrame;
  loading->setProperty("card", true);
  auto* loadingColumn = new QVBoxLayout(loading);
  loadingColumn->setContentsMargins(28, 28, 28, 28);
  loadingColumn->setSpacing(10);
  loadingColumn->addWidget(new ProgressRing(28, AppTheme::accent(), loading), 0, Qt::AlignHCenter);
  auto* loadingIcon = new QLabel(MaterialIcons::glyph(MaterialIcons::inventory2), loading);
  loadingIcon->setFont(MaterialIcons::font(28));
  loadingIcon->setStyleSheet(QStringLiteral("color: %1;").arg(AppTheme::accent().name()));
  loadingColumn->addWidget(loadingIcon, 0, Qt::AlignHCenter);
  loadingColumn->addWidget(centredText(QStringLiteral("Cargando productos..."), "title", loading));
  loadingColumn->addWidget(centredText(QStringLiteral("Estamos obteniendo la información del catálogo."), "muted", loading));
  loading_ = centredCard(loading, 420);
  loading_->setObjectName(QStringLiteral("ProductLoadingState"));

  auto* error = new QFrame;
  error->setProperty("card", true);
  auto* errorColumn = new QVBoxLayout(error);
  errorColumn->setContentsMargins(28, 28, 28, 28);
  errorColumn->setSpacing(12);
  errorColumn->addWidget(roundBadge(MaterialIcons::errorOutline, kDanger), 0, Qt::AlignHCenter);
  errorColumn->addWidget(centredText(QStringLiteral("No pudimos cargar la información"), "title", error));
  errorMessage_ = centredText(QString(), "muted", error);
  errorMessage_->setObjectName(QStringLiteral("ProductErrorMessage"));
  errorColumn->addWidget(errorMessage_);
  auto* retry = new QPushButton(QStringLiteral("Reintentar"), error);
  retry->setObjectName(QStringLiteral("ProductRetry"));
  retry->setProperty("variant", "filled");
  retry->setIcon(MaterialIcons::icon(MaterialIcons::refresh, Qt::white));
  errorColumn->addWidget(retry, 0, Qt::AlignHCenter);
  error_ = centredCard(error, 480);
  error_->setObjectName(QStringLiteral("ProductErrorState"));
  connect(retry, &QPushButton::clicked, this, [this] {
    if (actions_.retry) actions_.retry();
  });

  auto* empty = new QFrame;
  empty->setProperty("card", true);
  auto* emptyColumn = new QVBoxLayout(empty);
  emptyColumn->setContentsMargins(28, 28, 28, 28);
  emptyColumn->setSpacing(12);
  emptyIcon_ = roundBadge(MaterialIcons::inventory2, AppTheme::accent());
  emptyColumn->addWidget(emptyIcon_, 0, Qt::AlignHCenter);
  emptyTitle_ = centredText(QString(), "title", empty);
  emptyTitle_->setObjectName(QStringLiteral("ProductEmptyTitle"));
  emptyText_ = centredText(QString(), "muted", empty);
  emptyText_->setObjectName(QStringLiteral("ProductEmptyText"));
  clearSearch_ = new QPushButton(QStringLiteral("Limpiar búsqueda"), empty);
  clearSearch_->setObjectName(QStringLiteral("ProductClearSearch"));
  clearSearch_->setProperty("variant", "outlined");
  clearSearch_->setIcon(MaterialIcons::icon(MaterialIcons::close, theme.scheme.onSurfaceVariant));
  emptyColumn->addWidget(emptyTitle_);
  emptyColumn->addWidget(emptyText_);
  emptyColumn->addWidget(clearSearch_, 0, Qt::AlignHCenter);
  empty_ = centredCard(empty, 480);
  empty_->setObjectName(QStringLiteral("ProductEmptyState"));
  connect(clearSearch_, &QPushButton::clicked, this, [this] {
    if (actions_.clearSearch) actions_.clearSearch();
  });

  desktop_ = new ProductsDesktopView(actions_);
  mobile_ = new ProductsMobileView(actions_);
  for (QWidget* view : {select_, loading_, error_, empty_, static_cast<QWidget*>(desktop_), static_cast<QWidget*>(mobile_)}) {
    stack_->addWidget(view);
  }
}

QWidget* ProductsContent::currentView() const { return stack_->currentWidget(); }

void ProductsContent::showView(QWidget* view, const QString& name) {
  shown_ = name;
  stack_->setCurrentWidget(view);
}

void ProductsContent::present(const ProductsState& state, const EstablishmentsState& establishments, bool mayManage,
                              bool narrow) {
  const QString search = state.search.value_or(QString()).trimmed();
  const bool hasSearch = !search.isEmpty();
  const bool selected =
      establishments.selectedEstablishmentId && !establishments.selectedEstablishmentId->trimmed().isEmpty();
  const auto showError = [&] {
    errorMessage_->setText(state.error.value_or(QString()));
    showView(error_, QStringLiteral("error"));
  };
  const auto showEmpty = [&](bool searching) {
    emptyIcon_->setText(MaterialIcons::glyph(searching ? MaterialIcons::search : MaterialIcons::inventory2));
    emptyTitle_->setText(searching ? QStringLiteral("No encontramos productos") : QStringLiteral("Aún no hay productos"));
    emptyText_->setText(searching ? QStringLiteral("No existen productos que coincidan con “") + search +
                                        QStringLiteral("”.")
                                  : QStringLiteral("Agrega tu primer producto o servicio para comenzar a administrar "
                                                   "el catálogo de este establecimiento."));
    clearSearch_->setVisible(searching && actions_.clearSearch);
    showView(empty_, searching ? QStringLiteral("search-empty") : QStringLiteral("empty"));
  };
  if (!narrow) {
    // A failure with nothing to show gets the error view with its retry,
    // never an empty table that reads "0 productos" as if the catalogue were
    // empty. Rows on screen stay on screen.
    if (state.hasError() && !state.hasItems() && !state.isLoading) return showError();
    desktop_->present(state, establishments, mayManage);
    showView(desktop_, QStringLiteral("desktop"));
    return;
  }
  if (!selected) return showView(select_, QStringLiteral("select-establishment"));
  if (state.isLoading && !state.hasItems()) return showView(loading_, QStringLiteral("loading"));
  if (state.hasError() && !state.hasItems() && !hasSearch) return showError();
  if (!state.isLoading && !state.hasError() && !state.hasItems() && !hasSearch) return showEmpty(false);
  if (state.hasItems()) {
    mobile_->present(state, mayManage);
    showView(mobile_, QStringLiteral("mobile"));
    return;
  }
  if (!state.hasError()) return showEmpty(true);
  showError();
}

}  // namespace tallora
