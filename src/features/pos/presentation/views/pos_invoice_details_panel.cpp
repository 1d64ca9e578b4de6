#include "features/pos/presentation/views/pos_invoice_details_panel.h"

#include "core/async/detached.h"
#include "core/providers/provider_scope.h"
#include "features/pos/presentation/providers/pos_providers.h"
#include "features/pos/presentation/widgets/pos_inline_price.h"
#include "features/pos/presentation/widgets/pos_product_edit_presenter.h"
#include "features/pos/presentation/widgets/pos_product_picker.h"
#include "features/pos/presentation/widgets/pos_product_search.h"
#include "presentation/theme/app_theme.h"
#include "presentation/theme/material_icons.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QToolButton>

#include <cmath>

namespace tallora {
namespace {

constexpr char16_t kInventoryGlyph = 0xe1a1;  // inventory_2

QPushButton* smallButton(const QString& text, const QString& tooltip, QWidget* parent) {
  auto* button = new QPushButton(text, parent);
  button->setObjectName(QStringLiteral("posLineButton"));
  button->setToolTip(tooltip);
  button->setFixedSize(34, 36);
  button->setFocusPolicy(Qt::TabFocus);
  return button;
}

}  // namespace

// ---- line ----

PosInvoiceItemRow::PosInvoiceItemRow(const QString& productId, QWidget* parent)
    : QWidget(parent),
      productId_(productId),
      name_(new QLabel(this)),
      code_(new QLabel(this)),
      quantity_(new QLabel(this)),
      decrease_(smallButton(QStringLiteral("−"), QStringLiteral("Disminuir"), this)),
      increase_(smallButton(QStringLiteral("+"), QStringLiteral("Aumentar"), this)),
      delete_(smallButton(QStringLiteral("✕"), QStringLiteral("Eliminar producto"), this)),
      edit_(new QToolButton(this)),
      price_(new PosInlinePrice(this)) {
  setObjectName(QStringLiteral("item-") + productId);
  setProperty("posLine", true);
  setAttribute(Qt::WA_StyledBackground);
  setFocusPolicy(Qt::StrongFocus);
  setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
  price_->setObjectName(QStringLiteral("price-") + productId);
  grid_ = new QGridLayout(this);
  grid_->setContentsMargins(12, 8, 8, 8);
  grid_->setHorizontalSpacing(8);
  grid_->setVerticalSpacing(6);
  auto* icon = new QLabel(MaterialIcons::glyph(kInventoryGlyph), this);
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
  for (QLabel* label : {name_, code_}) {
    label->setParent(text_);
    label->setTextFormat(Qt::PlainText);
    label->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
  }
  text->addWidget(name_);
  text->addWidget(code_);
  text_->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);

  controls_ = new QWidget(this);
  auto* controls = new QHBoxLayout(controls_);
  controls->setContentsMargins(0, 0, 0, 0);
  controls->setSpacing(8);
  auto* quantityBox = new QFrame(controls_);
  quantityBox->setObjectName(QStringLiteral("posQuantityControl"));
  quantityBox->setFixedSize(108, 38);
  auto* quantityLayout = new QHBoxLayout(quantityBox);
  quantityLayout->setContentsMargins(0, 0, 0, 0);
  quantityLayout->setSpacing(0);
  quantity_->setObjectName(QStringLiteral("posLineQuantity"));
  quantity_->setMinimumWidth(36);
  quantity_->setAlignment(Qt::AlignCenter);
  for (QWidget* part : {static_cast<QWidget*>(decrease_), static_cast<QWidget*>(quantity_),
                        static_cast<QWidget*>(increase_)}) {
    part->setParent(quantityBox);
  }
  quantityLayout->addWidget(decrease_);
  quantityLayout->addWidget(quantity_, 1);
  quantityLayout->addWidget(increase_);
  controls->addWidget(quantityBox);
  price_->setParent(controls_);
  price_->setFixedWidth(112);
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
  placeParts(false);
  AppTheme::setThemedStyleSheet(this, QStringLiteral(R"(
QWidget[posLine="true"] { background: transparent; border-bottom: 1px solid @divider; }
QWidget[posLine="true"]:focus { background: @accentFaint; border-left: 3px solid @accent; }
QLabel { background: transparent; border: none; }
QLabel#posLineIcon { color: @accent; background: @accentSoft; border-radius: 10px; }
QLabel#posLineName { color: @onSurface; font-size: 14px; font-weight: 600; }
QLabel#posLineCode { color: @onSurfaceVariant; font-size: 12px; }
QLabel#posLineQuantity { color: @onSurface; font-size: 14px; font-weight: 700; }
QFrame#posQuantityControl { background: @fieldFill; border: 1px solid @outlineVariant; border-radius: 10px; }
QPushButton#posLineButton { color: @accent; background: transparent; border: none; border-radius: 8px; font-size: 16px; }
QPushButton#posLineButton:hover { background: @accentFaint; }
QPushButton#posLineButton:disabled { color: @onSurfaceDisabled; }
QToolButton#posLineEdit { color: @onSurfaceVariant; background: transparent; border: none; border-radius: 8px; }
QToolButton#posLineEdit:hover { color: @accent; background: @accentFaint; }
QToolButton#posLineEdit:disabled { color: @onSurfaceDisabled; }
QLabel#posPriceCell { color: @onSurface; font-size: 14px; font-weight: 600; border: 1px solid @outlineVariant;
  border-radius: 10px; padding: 0 10px; }
QLineEdit#posPriceEditor { background: @fieldFill; color: @onSurface; border: 2px solid @accent; border-radius: 10px;
  padding: 0 8px; font-size: 14px; selection-background-color: @accent; selection-color: #FFFFFF; }
)"));

  connect(decrease_, &QPushButton::clicked, this, &PosInvoiceItemRow::decreaseRequested);
  connect(increase_, &QPushButton::clicked, this, &PosInvoiceItemRow::increaseRequested);
  connect(delete_, &QPushButton::clicked, this, &PosInvoiceItemRow::deleteRequested);
  connect(edit_, &QToolButton::clicked, this, &PosInvoiceItemRow::editRequested);
  connect(price_, &PosInlinePrice::priceChanged, this, &PosInvoiceItemRow::priceChanged);
}

QString PosInvoiceItemRow::formatQuantity(double quantity) {
  if (std::isfinite(quantity) && quantity == std::trunc(quantity)) return QString::number(quantity, 'f', 0);
  return QString::number(quantity, 'g', QLocale::FloatingPointShortest);
}

void PosInvoiceItemRow::display(const PosItem& item, bool enabled) {
  // A sale of many lines changes one line at a time: the others keep what they show.
  if (shown_ == item && enabled_ == enabled) return;
  const QString name = item.name.trimmed();
  name_->setText(name.isEmpty() ? QStringLiteral("Producto") : name);
  const QString code = item.codeMain.value_or(QString()).trimmed();
  code_->setText(code);
  code_->setVisible(!code.isEmpty());
  quantity_->setText(formatQuantity(item.quantity));
  if (!price_->isEditing()) price_->setPrice(item.unitPrice);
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
  const bool stacked = width() < kStackBelow;
  if (stacked != stacked_) placeParts(stacked);
}

void PosInvoiceItemRow::placeParts(bool stacked) {
  stacked_ = stacked;
  grid_->removeWidget(text_);
  grid_->removeWidget(controls_);
  if (stacked) {
    grid_->addWidget(text_, 0, 1);
    grid_->addWidget(controls_, 1, 0, 1, 2, Qt::AlignRight);
  } else {
    grid_->addWidget(text_, 0, 1);
    grid_->addWidget(controls_, 0, 2);
  }
  grid_->setColumnStretch(1, 1);
}

// ---- column ----

PosInvoiceDetailsPanel::PosInvoiceDetailsPanel(QWidget* parent)
    : QWidget(parent),
      picker_(new PosProductPicker(this)),
      add_(new QPushButton(QStringLiteral("Agregar producto"), this)),
      empty_(new QWidget(this)),
      list_(new QWidget),
      listLayout_(new QVBoxLayout(list_)) {
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(16, 16, 16, 16);
  layout->setSpacing(12);

  auto* header = new QHBoxLayout;
  header->setSpacing(12);
  auto* headerIcon = new QLabel(MaterialIcons::glyph(MaterialIcons::receipt), this);
  headerIcon->setObjectName(QStringLiteral("posPanelIcon"));
  headerIcon->setFont(MaterialIcons::font(22));
  headerIcon->setFixedSize(42, 42);
  headerIcon->setAlignment(Qt::AlignCenter);
  header->addWidget(headerIcon);
  auto* titles = new QVBoxLayout;
  titles->setSpacing(0);
  auto* title = new QLabel(QStringLiteral("Detalle de factura"), this);
  title->setObjectName(QStringLiteral("posPanelTitle"));
  titles->addWidget(title);
  auto* subtitle = new QLabel(QStringLiteral("Productos y servicios"), this);
  subtitle->setObjectName(QStringLiteral("posPanelSubtitle"));
  titles->addWidget(subtitle);
  header->addLayout(titles, 1);
  add_->setObjectName(QStringLiteral("posAddProduct"));
  add_->setProperty("variant", QStringLiteral("filled"));
  add_->setIcon(MaterialIcons::icon(0xe145, Qt::white));  // add
  add_->setToolTip(QStringLiteral("F2"));
  header->addWidget(add_);
  layout->addLayout(header);
  layout->addWidget(picker_);

  auto* emptyLayout = new QVBoxLayout(empty_);
  auto* emptyIcon = new QLabel(MaterialIcons::glyph(MaterialIcons::shoppingCart), empty_);
  emptyIcon->setObjectName(QStringLiteral("posEmptyIcon"));
  emptyIcon->setFont(MaterialIcons::font(30));
  emptyIcon->setFixedSize(64, 64);
  emptyIcon->setAlignment(Qt::AlignCenter);
  emptyLayout->addWidget(emptyIcon, 0, Qt::AlignHCenter);
  auto* emptyTitle = new QLabel(QStringLiteral("Todavía no hay productos"), empty_);
  emptyTitle->setObjectName(QStringLiteral("posPanelTitle"));
  auto* emptyText = new QLabel(QStringLiteral("Agrega productos o servicios para comenzar la facturación."), empty_);
  emptyText->setObjectName(QStringLiteral("posPanelSubtitle"));
  emptyText->setWordWrap(true);
  // At most 360 wide; centred by stretches, so that the layout asks the
  // wrapped text for its full height.
  emptyText->setMaximumWidth(360);
  for (QLabel* label : {emptyTitle, emptyText}) {
    label->setAlignment(Qt::AlignCenter);
    auto* row = new QHBoxLayout;
    row->addStretch(1);
    row->addWidget(label, 100);
    row->addStretch(1);
    emptyLayout->addLayout(row);
  }
  emptyLayout->addStretch();
  emptyLayout->insertStretch(0);
  layout->addWidget(empty_, 1);

  listLayout_->setContentsMargins(0, 0, 0, 0);
  listLayout_->setSpacing(0);
  // The list grows to its lines before they are placed: a new line does not first squeeze and move every other one.
  listLayout_->setSizeConstraint(QLayout::SetMinimumSize);
  listLayout_->addStretch(1);
  scroll_ = new QScrollArea(this);
  scroll_->setObjectName(QStringLiteral("posLines"));
  scroll_->setWidgetResizable(true);
  scroll_->setFrameShape(QFrame::NoFrame);
  scroll_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  scroll_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  scroll_->setWidget(list_);
  layout->addWidget(scroll_, 1);
  AppTheme::setThemedStyleSheet(this, QStringLiteral(R"(
QLabel#posPanelIcon, QLabel#posEmptyIcon { color: @accent; background: @accentSoft; border-radius: 12px; }
QLabel#posEmptyIcon { border-radius: 32px; }
QLabel#posPanelTitle { color: @onSurface; font-size: 17px; font-weight: 700; }
QLabel#posPanelSubtitle { color: @onSurfaceVariant; font-size: 13px; }
QPushButton#posAddProduct { border-radius: 12px; padding: 9px 16px; font-weight: 600; }
)"));

  connect(add_, &QPushButton::clicked, this, &PosInvoiceDetailsPanel::focusSearch);
  // ↑ from an empty search goes to the last line, ↓ to the first.
  connect(picker_->search(), &PosProductSearch::moveRequested, this, [this](int delta) {
    if (!picker_->field()->text().isEmpty() || !picker_->captionText().isEmpty() || rows_.isEmpty()) return;
    focusRow(delta < 0 ? int(rows_.size()) - 1 : 0);
  });
  connect(picker_, &PosProductPicker::productAdded, this, [this](const QString& productId) {
    if (PosInvoiceItemRow* row = rows_.value(productId)) scroll_->ensureWidgetVisible(row);
  });
}

QList<PosInvoiceItemRow*> PosInvoiceDetailsPanel::rows() const {
  QList<PosInvoiceItemRow*> ordered;
  for (int i = 0; i < listLayout_->count(); ++i) {
    if (auto* row = qobject_cast<PosInvoiceItemRow*>(listLayout_->itemAt(i)->widget())) ordered << row;
  }
  return ordered;
}

std::shared_ptr<PosNotifier> PosInvoiceDetailsPanel::pos() const {
  return container_ ? container_->read(posProvider) : nullptr;
}

void PosInvoiceDetailsPanel::focusSearch() {
  picker_->field()->setFocus(Qt::ShortcutFocusReason);
  picker_->field()->selectAll();
}

void PosInvoiceDetailsPanel::focusRow(int index) {
  const QList<PosInvoiceItemRow*> ordered = rows();
  if (index < 0 || index >= ordered.size()) return;
  ordered.at(index)->setFocus(Qt::TabFocusReason);
  scroll_->ensureWidgetVisible(ordered.at(index));
}

void PosInvoiceDetailsPanel::editLine(const QString& productId) {
  const auto sale = pos();
  if (!sale || editing_ || sale->state().isCreatingInvoice) return;
  const auto line = sale->state().draft->itemByProductId(productId);
  if (!line) return;
  runDetached(runEdit(this, *line));
}

QCoro::Task<> PosInvoiceDetailsPanel::runEdit(QPointer<PosInvoiceDetailsPanel> self, PosItem item) {
  self->editing_ = true;
  // A product scanned while the sheet is open is added as one scanned into the search.
  const QPointer<PosProductPicker> picker(self->picker_);
  std::function<void(const QString&)> onScan = [picker](const QString& code) {
    if (picker) picker->submitCode(code);
  };
  const std::optional<PosProductEditResult> result = co_await PosProductEditPresenter::show(self, item, onScan);
  if (!self) co_return;
  self->editing_ = false;
  if (result) {
    if (const auto sale = self->pos()) {
      // Both numbers are finite and in range: the sheet reads them that way.
      sale->setItemQuantity(item.productId, result->quantity);
      sale->setItemUnitPrice(item.productId, result->unitPrice);
    }
  }
  // The window takes the keys back from the closed sheet, the search the focus.
  self->window()->activateWindow();
  self->focusSearch();
}

void PosInvoiceDetailsPanel::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  if (container_) return;
  container_ = ProviderScope::maybeOf(this);
  if (!container_) return;
  subscription_ = container_->listenState(posProvider, [this](const PosState&) { render(); });
  render();
}

void PosInvoiceDetailsPanel::render() {
  const auto sale = pos();
  if (!sale) return;
  const PosState& state = sale->state();
  const bool enabled = !state.isCreatingInvoice;
  add_->setEnabled(enabled);
  picker_->setEnabled(enabled);

  // Each line keeps its own widgets (and a price being edited) while lines
  // before it come and go.
  QSet<QString> present;
  int position = 0;
  for (const PosItem& item : state.draft->items) {
    present.insert(item.productId);
    PosInvoiceItemRow* row = rows_.value(item.productId);
    if (!row) {
      row = new PosInvoiceItemRow(item.productId, list_);
      const QString id = item.productId;
      connect(row, &PosInvoiceItemRow::decreaseRequested, this, [this, id] {
        if (auto sale = pos()) sale->decrementItem(id);
      });
      connect(row, &PosInvoiceItemRow::increaseRequested, this, [this, id] {
        if (auto sale = pos()) sale->incrementItem(id);
      });
      connect(row, &PosInvoiceItemRow::deleteRequested, this, [this, id] {
        if (auto sale = pos()) sale->removeItem(id);
        picker_->field()->setFocus(Qt::OtherFocusReason);
      });
      connect(row, &PosInvoiceItemRow::priceChanged, this, [this, id](double price) {
        if (auto sale = pos()) sale->setItemUnitPrice(id, price);
      });
      connect(row, &PosInvoiceItemRow::editRequested, this, [this, id] { editLine(id); });
      connect(row, &PosInvoiceItemRow::moveRequested, this, [this, row](int delta) {
        const int index = int(rows().indexOf(row)) + delta;
        if (index < 0 || index >= rows_.size()) {
          focusSearch();
        } else {
          focusRow(index);
        }
      });
      connect(row, &PosInvoiceItemRow::leaveRequested, this, &PosInvoiceDetailsPanel::focusSearch);
      rows_.insert(item.productId, row);
    }
    if (QLayoutItem* at = listLayout_->itemAt(position); !at || at->widget() != row) {
      listLayout_->removeWidget(row);
      listLayout_->insertWidget(position, row);
    }
    row->display(item, enabled);
    row->setVisible(true);
    ++position;
  }
  for (auto it = rows_.begin(); it != rows_.end();) {
    if (present.contains(it.key())) {
      ++it;
      continue;
    }
    it.value()->deleteLater();
    listLayout_->removeWidget(it.value());
    it = rows_.erase(it);
  }
  const bool hasItems = !state.draft->items.isEmpty();
  empty_->setVisible(!hasItems);
  scroll_->setVisible(hasItems);
}

}  // namespace tallora
