/*
 * Fills a table with one row per product and reports clicks on rows and buttons through the given
 * actions. present() is the single way in for data: it keeps the rows and the right to manage,
 * rebuilds the cells and then sizes the columns. The kept copies let a change between light and
 * dark rebuild everything without the caller. Column widths are worked out again when the rows,
 * the viewport's size or the table's visibility change. Hover is drawn by hand, a whole row at a
 * time, from the viewport's mouse events.
 */
#include "features/product/presentation/widgets/products_table.h"

#include "features/product/presentation/widgets/product_list_parts.h"
#include "presentation/theme/app_theme.h"
#include "presentation/theme/material_icons.h"
#include "presentation/widgets/table_column_fit.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMouseEvent>
#include <QToolButton>

#include <algorithm>

namespace tallora {
namespace {

// The actions column asks for this width even when the rows have no buttons.
constexpr int kActionsWidth = 104;

// The order must match the header captions and the shares in sizeColumns(), which are given by
// position.
enum Column { kProduct, kCode, kCategory, kType, kUnit, kPrice, kActions };
// Each cell's inner margin, the cell widgets' too.
constexpr int kItemPadding = 8;

QToolButton* iconButton(char16_t glyph, const QString& tooltip, const QColor& colour, QWidget* parent) {
  auto* button = new QToolButton(parent);
  button->setProperty("variant", "icon");
  button->setToolTip(tooltip);
  button->setIcon(MaterialIcons::icon(glyph, colour));
  button->setIconSize(QSize(20, 20));
  button->setFixedSize(36, 36);
  return button;
}

}  // namespace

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
  // Widths come from sizeColumns() alone; the user cannot drag them.
  for (int c = kProduct; c <= kActions; ++c) horizontalHeader()->setSectionResizeMode(c, QHeaderView::Fixed);
  setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
  // Without tracking, moves arrive only while a button is pressed and the hover would not follow
  // the pointer.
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
    // Table rows and rows_ share their index because present() fills them in step and sorting is
    // not enabled; turning it on would open the wrong product.
    if (row >= 0 && row < rows_.size() && actions_.open) actions_.open(rows_[row]);
  });
}

// The table's own style sheet fixes its colours, so the theme is read from
// the view that holds it.
void ProductsTable::restyle() {
  const AppThemeData& theme = AppTheme::themeOf(parentWidget() ? parentWidget() : this);
  // Set before setStyleSheet(), which itself causes a StyleChange: changeEvent() then finds dark_
  // up to date and does not restyle again.
  dark_ = theme.dark;
  // The padding comes from kItemPadding because typeBadgeNeeds() adds the same value; a number
  // written here would let the two drift apart.
  setStyleSheet(AppTheme::resolveStyleSheet(
      QStringLiteral("QTableWidget { background: @surfaceLowest; border: 1px solid @cardBorder;"
                     " border-radius: 14px; }"
                     "QTableWidget::item { border-bottom: 1px solid @divider; padding-left: %1px; padding-right: %1px; }"
                     "QHeaderView::section { background: @surfaceLow; color: @onSurfaceVariant; border: none;"
                     " border-bottom: 1px solid @divider; padding-left: 12px; padding-right: 12px; font-weight: 600; }")
          .arg(kItemPadding),
      theme));
}

void ProductsTable::changeEvent(QEvent* event) {
  QTableWidget::changeEvent(event);
  const bool themeEvent = event->type() == QEvent::PaletteChange || event->type() == QEvent::StyleChange;
  // Many style and palette events leave the theme as it is, so only a switch between light and
  // dark counts.
  if (themeEvent && AppTheme::themeOf(parentWidget() ? parentWidget() : this).dark != dark_) {
    restyle();
    // The text colours and button icons were made from the old theme, so the cells are built anew
    // from the kept rows.
    present(rows_, mayManage_);
  }
}

QToolButton* ProductsTable::editButton(int row) const {
  QWidget* cell = cellWidget(row, kActions);
  // Null when the row does not exist or when it was built without the right to manage.
  return cell ? cell->findChild<QToolButton*>(QStringLiteral("edit")) : nullptr;
}

QToolButton* ProductsTable::deleteButton(int row) const {
  QWidget* cell = cellWidget(row, kActions);
  return cell ? cell->findChild<QToolButton*>(QStringLiteral("delete")) : nullptr;
}

void ProductsTable::present(const QList<ProductSummary>& rows, bool mayManage) {
  // The argument may be rows_ itself, as on a theme change; the assignment then leaves it as it
  // was.
  rows_ = rows;
  mayManage_ = mayManage;
  // The new items carry no highlight. Were the old row number kept, setHovered() would take that
  // row for painted already and skip it.
  hovered_ = -1;
  const AppThemeData& theme = AppTheme::themeOf(parentWidget() ? parentWidget() : this);
  setRowCount(static_cast<int>(rows.size()));
  for (int row = 0; row < rows.size(); ++row) {
    const ProductSummary& product = rows[row];
    auto* name = new QTableWidgetItem(
        MaterialIcons::icon(product.service ? product_list::kServiceGlyph : MaterialIcons::inventory2, ColorRole::accentText), product.name);
    name->setData(Qt::UserRole, product.id);
    QFont semibold = name->font();
    semibold.setWeight(QFont::DemiBold);
    name->setFont(semibold);
    setItem(row, kProduct, name);
    // The empty third text holds the place of the type column, so that kCode + c stays right: c =
    // 3 gives the unit.
    const QStringList cells{product.codeMain, product.categoryName, QString(), product.unit};
    for (int c = 0; c < cells.size(); ++c) {
      auto* item = new QTableWidgetItem(cells[c]);
      item->setForeground(roleColor(ColorRole::onSurfaceVariant, theme));
      setItem(row, kCode + c, item);
    }
    // The type badge.
    auto* badgeCell = new QWidget;
    auto* badgeRow = new QHBoxLayout(badgeCell);
    badgeRow->setContentsMargins(12, 0, 8, 0);
    auto* badge = new QLabel(product_list::typeLabel(product), badgeCell);
    badge->setObjectName(QStringLiteral("type"));
    AppTheme::setThemedStyleSheet(badge, QStringLiteral("color: %1; background: %2; border-radius: 10px;"
                                                        " padding: 3px 10px; font-size: 12px; font-weight: 600;")
                                             .arg(product.service ? QStringLiteral("@authorized") : QStringLiteral("@accentText"),
                                                  product.service ? QStringLiteral("@authorizedSoft") : QStringLiteral("@accentSoft")));
    badge->setFixedHeight(24);
    badgeRow->addWidget(badge, 0, Qt::AlignVCenter);
    badgeRow->addStretch(1);
    // Clicks and moves on the badge go through to the viewport, so the row still opens and
    // highlights there.
    badgeCell->setAttribute(Qt::WA_TransparentForMouseEvents);
    // The item below the cell widget carries the hover background; setHovered() skips a column
    // that has no item. It also replaces the empty text item set in the loop above.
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
      auto* edit = iconButton(MaterialIcons::edit, QStringLiteral("Editar"),
                              roleColor(ColorRole::onSurfaceVariant, theme), actions);
      edit->setObjectName(QStringLiteral("edit"));
      auto* remove = iconButton(MaterialIcons::deleteOutline, QStringLiteral("Eliminar"),
                                roleColor(ColorRole::error, theme), actions);
      remove->setObjectName(QStringLiteral("delete"));
      // Each button keeps its own copy of the product, so it does not depend on a row index or on
      // rows_.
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
  // Comes after the loop, since the type column is measured from the badges just made.
  sizeColumns();
}

// The captions take their style's font only once shown: the columns are measured again.
void ProductsTable::showEvent(QShowEvent* event) {
  QTableWidget::showEvent(event);
  sizeColumns();
}

void ProductsTable::sizeColumns() {
  // Every column whole (a product's name too); the spare width goes product 4,
  // code 2, category 3, type 2, unit 2, price 2. Beside the side menu of a
  // small window the unit goes first, then the code, then the type's badge.
  fitTableColumns(this, {.shares = {4, 2, 3, 2, 2, 2, 0},
                         .dropOrder = {kUnit, kCode, kType},
                         .needs = [this](int column) {
                           // Only the actions and type columns, which hold cell widgets, state a
                           // width here; the others return -1.
                           if (column == kActions) return kActionsWidth;
                           return column == kType ? typeBadgeNeeds() : -1;
                         }});
}

// The type's badge is a cell widget: its column needs the widest badge.
int ProductsTable::typeBadgeNeeds() const {
  int needs = 0;
  for (int row = 0; row < rowCount(); ++row) {
    const QWidget* cell = cellWidget(row, kType);
    auto* badge = cell ? cell->findChild<QLabel*>(QStringLiteral("type")) : nullptr;
    // A row without a badge adds nothing to the width.
    if (!badge) continue;
    badge->ensurePolished();  // a new row's badge has neither its padding nor its font before
    // The cell widget stands inside the item's padding.
    const QMargins margins = cell->layout()->contentsMargins();
    // A badge 70 wide needs 8 + 12 + 70 + 8 + 8 = 106.
    needs = std::max(needs, kItemPadding + margins.left() + badge->sizeHint().width() + margins.right() + kItemPadding);
  }
  // The caption must fit as well, and in an empty table it alone decides.
  return std::max(needs, horizontalHeader()->sectionSizeHint(kType));
}

void ProductsTable::setHovered(int row) {
  // The mouse sends many moves within one row; only a change of row repaints.
  if (row == hovered_) return;
  const QColor highlight = roleColor(ColorRole::surface, parentWidget() ? parentWidget() : this);
  const auto paint = [this](int target, const QBrush& brush) {
    // Covers -1, which stands for no row.
    if (target < 0 || target >= rowCount()) return;
    for (int c = kProduct; c <= kActions; ++c) {
      if (QTableWidgetItem* cell = item(target, c)) cell->setBackground(brush);
    }
  };
  // An empty brush gives the old row back its style sheet background, before the new one is
  // painted.
  paint(hovered_, QBrush());
  hovered_ = row;
  paint(hovered_, highlight);
}

bool ProductsTable::viewportEvent(QEvent* event) {
  switch (event->type()) {
    // The viewport's size is followed, not the table's, because a vertical scroll bar narrows only
    // the viewport.
    case QEvent::Resize: sizeColumns(); break;
    // Below the last row rowAt() gives -1, which clears the highlight.
    case QEvent::MouseMove: setHovered(rowAt(static_cast<QMouseEvent*>(event)->position().toPoint().y())); break;
    case QEvent::Leave: setHovered(-1); break;
    default: break;
  }
  // The base class still gets each event, as clicks, scrolling and painting depend on it.
  return QTableWidget::viewportEvent(event);
}

}  // namespace tallora
