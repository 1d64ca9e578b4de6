/*
 * Draws the category table from plain widgets: a fixed header over a scroll area that holds one
 * row widget per category, with thin dividers between them. Each call to setCategories() throws
 * the old rows away and builds new ones, so a row never changes its category or its enabled state.
 * A row's menu emits the row's signals, which the table passes on as its own. Header and rows
 * share the same margins and column widths, and these must change together to stay aligned.
 */
#include "features/categories/presentation/widgets/categories_table.h"

#include "features/categories/presentation/widgets/category_icon.h"
#include "presentation/theme/app_theme.h"
#include "presentation/theme/material_icons.h"
#include "presentation/widgets/app_menu.h"
#include "presentation/widgets/elided_label.h"

#include <QFrame>
#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QScrollBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace tallora {
namespace {

// A 1-pixel line in the divider colour of the theme it is shown in,
// starting `indent` pixels from the left.
class Divider : public QWidget {
 public:
  Divider(QWidget* parent, int indent) : QWidget(parent), indent_(indent) { setFixedHeight(1); }

 protected:
  void paintEvent(QPaintEvent*) override {
    // The theme is looked up at every paint, so the line follows a theme change once it is
    // repainted.
    QPainter(this).fillRect(rect().adjusted(indent_, 0, 0, 0), AppTheme::themeOf(this).divider);
  }

 private:
  int indent_;
};

QWidget* divider(QWidget* parent, int indent = 0) { return new Divider(parent, indent); }

QLabel* headerLabel(const QString& text, QWidget* parent) {
  auto* label = new QLabel(text, parent);
  label->setObjectName(QStringLiteral("CategoriesColumnHeader"));
  return label;
}

// A one-line label that cuts its text with an ellipsis to fit its width.
QColor hoverColour(const QWidget* widget) {
  const AppThemeData& theme = AppTheme::themeOf(widget);
  QColor colour = roleColor(ColorRole::onSurface, theme);
  colour.setAlphaF(theme.dark ? 0.06 : 0.04);
  return colour;
}

}  // namespace

// ---- row ----

CategoryTableRow::CategoryTableRow(const Category& category, bool enabled, bool showActions, QWidget* parent)
    : QWidget(parent), category_(category), enabled_(enabled) {
  // The category's id in the object name lets a single row be found among its siblings.
  setObjectName(QStringLiteral("category-row-") + category.id);
  setFixedHeight(58);
  setAttribute(Qt::WA_Hover);
  auto* row = new QHBoxLayout(this);
  row->setContentsMargins(16, 0, 8, 0);
  row->setSpacing(0);
  // The 60-pixel cell and the 16-pixel left margin match the header's icon column, so names start
  // at x = 76.
  auto* iconCell = new QWidget(this);
  iconCell->setFixedWidth(60);
  auto* iconRow = new QHBoxLayout(iconCell);
  iconRow->setContentsMargins(0, 0, 0, 0);
  iconRow->addWidget(new CategoryIcon(category.img, 20, 36, iconCell), 0, Qt::AlignLeft | Qt::AlignVCenter);
  row->addWidget(iconCell);
  auto* name = new ElidedLabel({}, this);
  name->setObjectName(QStringLiteral("CategoryRowName"));
  QFont font = name->font();
  font.setWeight(QFont::Medium);
  name->setFont(font);
  name->setFullText(category.name);
  row->addWidget(name, 1);
  // This cell is added even without a menu, so the name column keeps the same width as in the
  // header.
  auto* actions = new QWidget(this);
  actions->setFixedWidth(72);
  auto* actionsRow = new QHBoxLayout(actions);
  actionsRow->setContentsMargins(0, 0, 0, 0);
  if (showActions) {
    const AppThemeData& theme = AppTheme::themeOf(this);
    menu_ = new QToolButton(actions);
    menu_->setObjectName(QStringLiteral("CategoryActionsMenu"));
    menu_->setProperty("variant", "icon");
    menu_->setToolTip(QStringLiteral("Más acciones"));
    menu_->setFixedSize(34, 34);
    menu_->setIconSize(QSize(20, 20));
    QColor iconColour = roleColor(ColorRole::onSurfaceVariant, theme);
    if (!enabled) iconColour.setAlphaF(0.45);
    menu_->setIcon(MaterialIcons::icon(MaterialIcons::moreVert, iconColour));
    menu_->setEnabled(enabled);
    // The button is the parent of the menu, so the menu is destroyed along with the row.
    auto* menu = new AppMenu(menu_);
    QAction* edit = menu->addAction(MaterialIcons::icon(MaterialIcons::edit, ColorRole::onSurface),
                                    QStringLiteral("Editar"));
    menu->addSeparator();
    QAction* remove =
        menu->addAction(MaterialIcons::icon(MaterialIcons::deleteIcon, ColorRole::error), QStringLiteral("Eliminar"));
    QFont destructive = menu->font();
    remove->setFont(destructive);
    menu->setStyleSheet(QStringLiteral("QMenu::item { min-height: 42px; }"));
    // Both actions send the row's own copy of the category, which does not depend on the list
    // given to the table.
    connect(edit, &QAction::triggered, this, [this] { emit editRequested(category_); });
    connect(remove, &QAction::triggered, this, [this] { emit deleteRequested(category_); });
    connect(menu_, &QToolButton::clicked, this, [this, menu] {
      if (!enabled_) return;
      // Aligns the right edge of the menu with that of the button and opens it just below. With a
      // menu 160 wide, the 34-pixel button gives x = 34 - 160 = -126 and y = 34, mapped to screen
      // coordinates. popup() returns at once, and the choice arrives through the actions' signals.
      menu->popup(menu_->mapToGlobal(QPoint(menu_->width() - menu->sizeHint().width(), menu_->height())));
    });
    actionsRow->addWidget(menu_, 0, Qt::AlignRight | Qt::AlignVCenter);
  }
  row->addWidget(actions);
}

// A disabled row never sets hovered_, so leaveEvent() has nothing to undo and paintEvent() draws
// nothing.
void CategoryTableRow::enterEvent(QEnterEvent* event) {
  QWidget::enterEvent(event);
  if (!enabled_) return;
  hovered_ = true;
  update();
}

void CategoryTableRow::leaveEvent(QEvent* event) {
  QWidget::leaveEvent(event);
  if (!hovered_) return;
  hovered_ = false;
  update();
}

void CategoryTableRow::paintEvent(QPaintEvent*) {
  if (!hovered_) return;
  QPainter painter(this);
  painter.fillRect(rect(), hoverColour(this));
}

// ---- table ----

CategoriesTable::CategoriesTable(QWidget* parent)
    : QWidget(parent), header_(new QWidget(this)), scroll_(new QScrollArea(this)), list_(new QWidget) {
  setObjectName(QStringLiteral("CategoriesTable"));
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(0);
  header_->setFixedHeight(42);
  auto* headerRow = new QHBoxLayout(header_);
  headerRow->setContentsMargins(16, 0, 8, 0);
  headerRow->setSpacing(0);
  QLabel* icon = headerLabel(QStringLiteral("ICONO"), header_);
  icon->setFixedWidth(60);
  QLabel* actions = headerLabel(QStringLiteral("ACCIONES"), header_);
  actions->setFixedWidth(72);
  actions->setAlignment(Qt::AlignCenter);
  headerRow->addWidget(icon);
  headerRow->addWidget(headerLabel(QStringLiteral("NOMBRE"), header_), 1);
  headerRow->addWidget(actions);
  column->addWidget(divider(this));
  column->addWidget(header_);
  column->addWidget(divider(this));
  scroll_->setObjectName(QStringLiteral("CategoriesTableScroll"));
  scroll_->setFrameShape(QFrame::NoFrame);
  scroll_->setWidgetResizable(true);
  scroll_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  list_->setObjectName(QStringLiteral("CategoriesTableList"));
  list_->setAttribute(Qt::WA_TranslucentBackground);
  rowsLayout_ = new QVBoxLayout(list_);
  rowsLayout_->setContentsMargins(0, 0, 0, 0);
  rowsLayout_->setSpacing(0);
  // list_ was created without a parent; setWidget() makes the scroll area its owner.
  scroll_->setWidget(list_);
  scroll_->viewport()->setAutoFillBackground(false);
  column->addWidget(scroll_, 1);
  // Stays hidden until setCategories() brings at least one category.
  setVisible(false);
}

void CategoriesTable::setCategories(const QList<Category>& categories, bool actionsEnabled, bool showActions) {
  // Set again on each call, so the header style is renewed along with the rows.
  AppTheme::setThemedStyleSheet(header_,
                                QStringLiteral("QLabel#CategoriesColumnHeader { font-size: 12px; font-weight: 600;"
                                               " letter-spacing: 0.2px; color: @onSurfaceVariant; }"));
  // Read before the rows are removed, since emptying the list can move the scroll bar.
  const int position = scroll_->verticalScrollBar()->value();
  // takeAt() hands over the layout item but not its widget, so the two are disposed of separately.
  // The widget is hidden at once and deleted later, because this call may have been started by a
  // signal from one of these very rows.
  while (QLayoutItem* item = rowsLayout_->takeAt(0)) {
    if (QWidget* widget = item->widget()) {
      widget->hide();
      widget->deleteLater();
    }
    delete item;
  }
  setVisible(!categories.isEmpty());
  for (qsizetype i = 0; i < categories.size(); ++i) {
    // The indent of 76 is the 16-pixel margin plus the 60-pixel icon cell, so the line starts
    // under the name. No divider precedes the first row.
    if (i > 0) rowsLayout_->addWidget(divider(list_, 76));
    auto* row = new CategoryTableRow(categories[i], actionsEnabled, showActions, list_);
    connect(row, &CategoryTableRow::editRequested, this, &CategoriesTable::editRequested);
    connect(row, &CategoryTableRow::deleteRequested, this, &CategoriesTable::deleteRequested);
    rowsLayout_->addWidget(row);
  }
  // Keeps the rows of a short page at the top instead of spreading them over the height.
  rowsLayout_->addStretch(1);
  // Qt limits the value to the scroll bar's range, so a position too large for it is cut to the
  // maximum.
  scroll_->verticalScrollBar()->setValue(position);
}

// Reads the rows from the layout and not from the children of list_, where removed rows remain
// until their deferred deletion. The cast skips dividers and the final stretch: three categories
// make six layout items, of which three are returned.
QList<CategoryTableRow*> CategoriesTable::rows() const {
  QList<CategoryTableRow*> rows;
  for (int i = 0; i < rowsLayout_->count(); ++i) {
    if (auto* row = qobject_cast<CategoryTableRow*>(rowsLayout_->itemAt(i)->widget())) rows << row;
  }
  return rows;
}

}  // namespace tallora
