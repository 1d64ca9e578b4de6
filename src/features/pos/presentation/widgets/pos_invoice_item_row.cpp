/*
 * Builds one line of the cart from a PosItem and turns clicks and keys on it into signals; the row
 * changes nothing in the sale itself. bind() ties the row to a product and forgets what was shown,
 * then display() fills the labels, the price and the enabled state, skipping the work when nothing
 * differs. The same widget is reused for other products, so the bind must come before the display
 * of another product's item. The arrangement, beside or stacked, is kept in stacked_ and
 * recomputed from the width less the trailing room whenever either changes. The flash tint is
 * painted on top of the styled background.
 */
#include "features/pos/presentation/widgets/pos_invoice_item_row.h"

#include "core/money/money_text.h"
#include "features/pos/presentation/widgets/pos_inline_price.h"
#include "presentation/theme/app_theme.h"
#include "presentation/theme/colors.h"
#include "presentation/theme/material_icons.h"
#include "presentation/theme/text_style.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLocale>
#include <QPainter>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace tallora {
namespace {

QPushButton* smallButton(const QString& text, const QString& tooltip, QWidget* parent) {
  auto* button = new QPushButton(text, parent);
  button->setObjectName(QStringLiteral("posLineButton"));
  setTextStyle(button, TextStyle::subtitle, TextWeight::regular);
  button->setToolTip(tooltip);
  button->setFixedSize(34, 36);
  // Tab reaches the button, but a click does not give it the focus.
  button->setFocusPolicy(Qt::TabFocus);
  return button;
}

}  // namespace

PosInvoiceItemRow::PosInvoiceItemRow(const QString& productId, QWidget* parent)
    : QWidget(parent),
      name_(new ElidedLabel(QString(), this)),
      code_(new ElidedLabel(QString(), this)),
      quantity_(new AmountLabel(QString(), textFont(TextStyle::body, TextWeight::bold), this)),
      decrease_(smallButton(QStringLiteral("−"), QStringLiteral("Disminuir"), this)),
      increase_(smallButton(QStringLiteral("+"), QStringLiteral("Aumentar"), this)),
      delete_(smallButton(QStringLiteral("✕"), QStringLiteral("Eliminar producto"), this)),
      edit_(new QToolButton(this)),
      price_(new PosInlinePrice(this)) {
  // The style sheet below selects the row by this property, since bind() changes the object name
  // with each product.
  setProperty("posLine", true);
  // Without this attribute a plain QWidget subclass does not draw the background and border its
  // style sheet gives it.
  setAttribute(Qt::WA_StyledBackground);
  setFocusPolicy(Qt::StrongFocus);
  setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
  grid_ = new QGridLayout(this);
  grid_->setContentsMargins(12, 8, 8, 8);
  grid_->setHorizontalSpacing(8);
  grid_->setVerticalSpacing(6);
  auto* icon = new QLabel(MaterialIcons::glyph(MaterialIcons::inventory2), this);
  icon->setObjectName(QStringLiteral("posLineIcon"));
  icon->setFont(MaterialIcons::font(20));
  icon->setFixedSize(38, 38);
  icon->setAlignment(Qt::AlignCenter);
  grid_->addWidget(icon, 0, 0, Qt::AlignVCenter);
  text_ = new QWidget(this);
  auto* text = new QVBoxLayout(text_);
  text->setContentsMargins(0, 0, 0, 0);
  text->setSpacing(2);
  name_->setObjectName(QStringLiteral("posLineName"));
  code_->setObjectName(QStringLiteral("posLineCode"));
  setTextStyle(name_, TextStyle::body, TextWeight::semibold);
  setTextStyle(code_, TextStyle::caption);
  // A long name or code is shortened with "…" rather than cut mid-letter.
  for (QLabel* label : {name_, code_}) label->setParent(text_);
  text->addWidget(name_);
  text->addWidget(code_);
  // Ignored makes the layout disregard how wide the text wants to be, so a long name is elided
  // instead of pushing the controls out. The width comes from the stretch placeParts() gives
  // column 1.
  text_->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);

  controls_ = new QWidget(this);
  auto* controls = new QHBoxLayout(controls_);
  controls->setContentsMargins(0, 0, 0, 0);
  controls->setSpacing(8);
  auto* quantityBox = new QFrame(controls_);
  quantityBox->setObjectName(QStringLiteral("posQuantityControl"));
  // As wide as a quantity of many decimals needs (0.333333), never less than 108.
  quantityBox->setFixedHeight(38);
  quantityBox->setMinimumWidth(108);
  // Fixed here means the width of the size hint, which follows the quantity label, with the
  // minimum above as its floor.
  quantityBox->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
  auto* quantityLayout = new QHBoxLayout(quantityBox);
  quantityLayout->setContentsMargins(0, 0, 0, 0);
  quantityLayout->setSpacing(0);
  quantity_->setObjectName(QStringLiteral("posLineQuantity"));
  quantity_->setMinimumWidth(36);
  quantity_->setAlignment(Qt::AlignCenter);
  // The casts give the braced list one element type; the two pointer classes differ and would not
  // deduce one.
  for (QWidget* part : {static_cast<QWidget*>(decrease_), static_cast<QWidget*>(quantity_),
                        static_cast<QWidget*>(increase_)}) {
    part->setParent(quantityBox);
  }
  quantityLayout->addWidget(decrease_);
  quantityLayout->addWidget(quantity_, 1);
  quantityLayout->addWidget(increase_);
  controls->addWidget(quantityBox);
  price_->setParent(controls_);
  controls->addWidget(price_);
  edit_->setParent(controls_);
  edit_->setObjectName(QStringLiteral("posLineEdit"));
  edit_->setToolTip(QStringLiteral("Editar producto"));
  edit_->setFont(MaterialIcons::font(18));
  edit_->setText(MaterialIcons::glyph(MaterialIcons::edit));
  edit_->setFixedSize(34, 36);
  edit_->setFocusPolicy(Qt::TabFocus);
  controls->addWidget(edit_);
  delete_->setParent(controls_);
  delete_->setFixedWidth(40);
  controls->addWidget(delete_);
  // Both text_ and controls_ must exist by now, as this puts them in the grid. The row starts side
  // by side, and the first resize stacks it if the width asks for it.
  placeParts(false);
  AppTheme::setThemedStyleSheet(this, QStringLiteral(R"(
QWidget[posLine="true"] { background: transparent; border-bottom: 1px solid @divider; }
QWidget[posLine="true"]:focus { background: @accentFaint; border-left: 3px solid @accent; }
QLabel { background: transparent; border: none; }
QLabel#posLineIcon { color: @accent; background: @accentSoft; border-radius: 10px; }
QLabel#posLineName { color: @onSurface; }
QLabel#posLineCode { color: @onSurfaceVariant; }
QLabel#posLineQuantity { color: @onSurface; }
QFrame#posQuantityControl { background: @fieldFill; border: 1px solid @outlineVariant; border-radius: 10px; }
QPushButton#posLineButton { color: @accentText; background: transparent; border: none; border-radius: 8px; }
QPushButton#posLineButton:hover { background: @accentFaint; }
QPushButton#posLineButton:disabled { color: @onSurfaceDisabled; }
QToolButton#posLineEdit { color: @onSurfaceVariant; background: transparent; border: none; border-radius: 8px; }
QToolButton#posLineEdit:hover { color: @accent; background: @accentFaint; }
QToolButton#posLineEdit:disabled { color: @onSurfaceDisabled; }
QLabel#posPriceCell { color: @onSurface; border: 1px solid @outlineVariant;
  border-radius: 10px; padding: 0 10px; }
QFrame#posPriceEditorFrame { background: @fieldFill; border: 2px solid @accent; border-radius: 10px; }
QFrame#posPriceEditorFrame[invalid="true"] { border: 2px solid @error; }
QLabel#posPricePrefix { color: @onSurfaceVariant; }
QLineEdit#posPriceEditor { background: transparent; color: @onSurface; border: none; padding: 0;
  selection-background-color: @accent; selection-color: @onAccent; }
)"));

  // The row only forwards these requests. A new quantity appears when the owner calls display()
  // with the changed item.
  connect(decrease_, &QPushButton::clicked, this, &PosInvoiceItemRow::decreaseRequested);
  connect(increase_, &QPushButton::clicked, this, &PosInvoiceItemRow::increaseRequested);
  connect(delete_, &QPushButton::clicked, this, &PosInvoiceItemRow::deleteRequested);
  connect(edit_, &QToolButton::clicked, this, &PosInvoiceItemRow::editRequested);
  connect(price_, &PosInlinePrice::priceChanged, this, &PosInvoiceItemRow::priceChanged);
  bind(productId);
}

void PosInvoiceItemRow::bind(const QString& productId) {
  // In the constructor productId_ is still empty, so an empty id would compare equal; the empty
  // object name is what lets that first call through to set the names.
  if (productId == productId_ && !objectName().isEmpty()) return;
  if (price_->isEditing()) {
    // Another product's line: what was typed was not for it.
    price_->setEditable(false);
    // Editing is switched back to what the last display() allowed, so the row is not left locked
    // by the drop above.
    price_->setEditable(enabled_);
  }
  productId_ = productId;
  setObjectName(QStringLiteral("item-") + productId);
  price_->setObjectName(QStringLiteral("price-") + productId);
  // Forgetting the last item makes the next display() fill the whole row, even if the item were
  // equal to the one shown before.
  shown_.reset();
}

void PosInvoiceItemRow::setTrailingRoom(int room) {
  if (room == trailingRoom_) return;
  // Stored before stacksAt() is asked, because that reads it. At a width of 570 with no room kept,
  // 570 is not below 560 and the parts sit side by side; with a room of 12, 558 is, and they
  // stack.
  trailingRoom_ = room;
  grid_->setContentsMargins(12, 8, 8 + room, 8);
  if (stacksAt(width()) != stacked_) placeParts(!stacked_);
}

// Measures by really arranging the row for the given width, so it may leave the row stacked, or
// not, differently from its present width until the next resize corrects it.
int PosInvoiceItemRow::heightAt(int width) {
  const bool stacked = stacksAt(width);
  if (stacked != stacked_) placeParts(stacked);
  // The style sheet must be applied before measuring, as it affects the size hints; invalidating
  // then makes the grid compute its hint afresh instead of returning a cached one.
  ensurePolished();
  grid_->invalidate();
  return grid_->totalSizeHint().height();
}

void PosInvoiceItemRow::display(const PosItem& item, bool enabled) {
  // A sale of many lines changes one line at a time: the others keep what they show.
  if (shown_ == item && enabled_ == enabled) return;
  const QString name = item.name.trimmed();
  // A name that is empty or all spaces gets a generic word, so the line still has a title. A
  // missing or blank code hides its label instead.
  name_->setFullText(name.isEmpty() ? QStringLiteral("Producto") : name);
  const QString code = item.codeMain.value_or(QString()).trimmed();
  code_->setFullText(code);
  code_->setVisible(!code.isEmpty());
  quantity_->setAmount(QuantityText::exact(item.quantity));
  price_->setLine(item);
  // While a price is being typed the item's price is not pushed into the field, so an update of
  // the sale does not overwrite it.
  if (!price_->isEditing()) price_->setPrice(item.unitPrice);
  // Only the controls are disabled, not the row: it can still hold the focus and answer the arrow
  // keys and Escape.
  for (QPushButton* button : {decrease_, increase_, delete_}) button->setEnabled(enabled);
  edit_->setEnabled(enabled);
  price_->setEditable(enabled);
  enabled_ = enabled;
  // A price being edited was not shown: the next display shows it again.
  shown_ = price_->isEditing() ? std::nullopt : std::optional<PosItem>(item);
}

void PosInvoiceItemRow::keyPressEvent(QKeyEvent* event) {
  switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
      // On a disabled row Enter does nothing, yet it is still consumed here and does not travel on
      // to the parent.
      if (enabled_) emit editRequested();
      return;
    case Qt::Key_Up:
      emit moveRequested(-1);
      return;
    case Qt::Key_Down:
      emit moveRequested(1);
      return;
    case Qt::Key_Escape:
      emit leaveRequested();
      return;
    default:
      // The base class ignores keys it does not know, which lets the parent widget handle them.
      QWidget::keyPressEvent(event);
  }
}

void PosInvoiceItemRow::mouseDoubleClickEvent(QMouseEvent* event) {
  QWidget::mouseDoubleClickEvent(event);
  if (enabled_) emit editRequested();
}

// Too narrow for the name beside the controls (the narrowest window with the
// sidebar open): the name takes the first line, the controls the second.
void PosInvoiceItemRow::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  const bool stacked = stacksAt(width());
  if (stacked != stacked_) placeParts(stacked);
}

void PosInvoiceItemRow::placeParts(bool stacked) {
  stacked_ = stacked;
  // Both parts leave their old cells before getting new ones. Removing from a layout keeps parent
  // and visibility, and does nothing on the constructor's first call, when neither is in the grid
  // yet.
  grid_->removeWidget(text_);
  grid_->removeWidget(controls_);
  if (stacked) {
    grid_->addWidget(text_, 0, 1);
    // The controls span the icon and text columns of the second row and keep to the right edge.
    grid_->addWidget(controls_, 1, 0, 1, 2, Qt::AlignRight);
  } else {
    grid_->addWidget(text_, 0, 1);
    grid_->addWidget(controls_, 0, 2);
  }
  grid_->setColumnStretch(1, 1);
}

void PosInvoiceItemRow::setFlash(double strength) {
  // Clamped before the comparison, so 1.2 after 1.0 counts as no change and causes no repaint.
  strength = std::clamp(strength, 0.0, 1.0);
  if (strength == flash_) return;
  flash_ = strength;
  update();
}

void PosInvoiceItemRow::paintEvent(QPaintEvent* event) {
  QWidget::paintEvent(event);
  if (flash_ <= 0) return;
  QPainter painter(this);
  const QColor accent = AppTheme::accent();
  // At a strength of 0.5 the row gets the accent at 0.11 opacity and the bar on the left edge at
  // 0.5. Child widgets paint after their parent, so the text stays above the tint.
  painter.fillRect(rect(), withAlpha(accent, 0.22 * flash_));
  painter.fillRect(QRect(0, 0, 3, height()), withAlpha(accent, flash_));
}

}  // namespace tallora
