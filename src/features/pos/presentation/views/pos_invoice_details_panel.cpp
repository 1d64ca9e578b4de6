#include "features/pos/presentation/views/pos_invoice_details_panel.h"

#include "core/providers/provider_scope.h"
#include "features/pos/presentation/providers/pos_providers.h"
#include "features/pos/presentation/widgets/pos_inline_price.h"
#include "features/pos/presentation/widgets/pos_product_picker.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>

#include <cmath>

namespace tallora {
namespace {

QPushButton* smallButton(const QString& text, const QString& tooltip, QWidget* parent) {
  auto* button = new QPushButton(text, parent);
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
      price_(new PosInlinePrice(this)) {
  setObjectName(QStringLiteral("item-") + productId);
  setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
  price_->setObjectName(QStringLiteral("price-") + productId);
  auto* layout = new QHBoxLayout(this);
  layout->setContentsMargins(12, 6, 12, 6);
  auto* text = new QVBoxLayout;
  text->setSpacing(2);
  QFont bold = name_->font();
  bold.setBold(true);
  name_->setFont(bold);
  code_->setStyleSheet(QStringLiteral("color: palette(mid);"));
  text->addWidget(name_);
  text->addWidget(code_);
  layout->addLayout(text, 1);

  auto* quantityBox = new QWidget(this);
  quantityBox->setFixedWidth(108);
  auto* quantityLayout = new QHBoxLayout(quantityBox);
  quantityLayout->setContentsMargins(0, 0, 0, 0);
  quantityLayout->setSpacing(0);
  quantity_->setMinimumWidth(36);
  quantity_->setAlignment(Qt::AlignCenter);
  quantityLayout->addWidget(decrease_);
  quantityLayout->addWidget(quantity_, 1);
  quantityLayout->addWidget(increase_);
  layout->addWidget(quantityBox);
  price_->setFixedWidth(112);
  layout->addWidget(price_);
  delete_->setFixedWidth(40);
  layout->addWidget(delete_);

  connect(decrease_, &QPushButton::clicked, this, &PosInvoiceItemRow::decreaseRequested);
  connect(increase_, &QPushButton::clicked, this, &PosInvoiceItemRow::increaseRequested);
  connect(delete_, &QPushButton::clicked, this, &PosInvoiceItemRow::deleteRequested);
  connect(price_, &PosInlinePrice::priceChanged, this, &PosInvoiceItemRow::priceChanged);
}

QString PosInvoiceItemRow::formatQuantity(double quantity) {
  if (std::isfinite(quantity) && quantity == std::trunc(quantity)) return QString::number(quantity, 'f', 0);
  return QString::number(quantity, 'g', QLocale::FloatingPointShortest);
}

void PosInvoiceItemRow::display(const PosItem& item, bool enabled) {
  // A sale of many lines changes one line at a time: the others keep what they show.
  if (shown_ == item && shownEnabled_ == enabled) return;
  const QString name = item.name.trimmed();
  name_->setText(name.isEmpty() ? QStringLiteral("Producto") : name);
  const QString code = item.codeMain.value_or(QString()).trimmed();
  code_->setText(code);
  code_->setVisible(!code.isEmpty());
  quantity_->setText(formatQuantity(item.quantity));
  if (!price_->isEditing()) price_->setPrice(item.unitPrice);
  for (QPushButton* button : {decrease_, increase_, delete_}) button->setEnabled(enabled);
  price_->setEditable(enabled);
  // A price being edited was not shown: the next display shows it again.
  shown_ = price_->isEditing() ? std::nullopt : std::optional<PosItem>(item);
  shownEnabled_ = enabled;
}

// ---- column ----

PosInvoiceDetailsPanel::PosInvoiceDetailsPanel(QWidget* parent)
    : QWidget(parent),
      picker_(new PosProductPicker(this)),
      add_(new QPushButton(QStringLiteral("+  Agregar producto"), this)),
      empty_(new QWidget(this)),
      list_(new QWidget),
      listLayout_(new QVBoxLayout(list_)) {
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(16, 16, 16, 16);
  layout->setSpacing(12);

  auto* header = new QHBoxLayout;
  auto* titles = new QVBoxLayout;
  auto* title = new QLabel(QStringLiteral("Detalle de factura"), this);
  QFont titleFont = title->font();
  titleFont.setBold(true);
  titleFont.setPointSizeF(titleFont.pointSizeF() + 2);
  title->setFont(titleFont);
  titles->addWidget(title);
  titles->addWidget(new QLabel(QStringLiteral("Productos y servicios"), this));
  header->addLayout(titles, 1);
  add_->setObjectName(QStringLiteral("posAddProduct"));
  add_->setToolTip(QStringLiteral("F2"));
  header->addWidget(add_);
  layout->addLayout(header);
  layout->addWidget(picker_);

  auto* emptyLayout = new QVBoxLayout(empty_);
  auto* emptyTitle = new QLabel(QStringLiteral("Todavía no hay productos"), empty_);
  emptyTitle->setFont(titleFont);
  auto* emptyText = new QLabel(QStringLiteral("Agrega productos o servicios para comenzar la facturación."), empty_);
  emptyText->setWordWrap(true);
  emptyText->setFixedWidth(360);  // a fixed width lets the wrapped text take its full height
  for (QLabel* label : {emptyTitle, emptyText}) {
    label->setAlignment(Qt::AlignCenter);
    emptyLayout->addWidget(label, 0, Qt::AlignHCenter);
  }
  emptyLayout->addStretch();
  emptyLayout->insertStretch(0);
  layout->addWidget(empty_, 1);

  listLayout_->setContentsMargins(0, 0, 0, 0);
  listLayout_->setSpacing(0);
  // The list grows to its lines before they are placed: a new line does not first squeeze and move every other one.
  listLayout_->setSizeConstraint(QLayout::SetMinimumSize);
  listLayout_->addStretch(1);
  auto* scroll = new QScrollArea(this);
  scroll_ = scroll;
  scroll->setObjectName(QStringLiteral("posLines"));
  scroll->setWidgetResizable(true);
  scroll->setFrameShape(QFrame::NoFrame);
  scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  scroll->setWidget(list_);
  layout->addWidget(scroll, 1);

  const auto focusSearch = [this] {
    picker_->field()->setFocus(Qt::ShortcutFocusReason);
    picker_->field()->selectAll();
  };
  connect(add_, &QPushButton::clicked, this, focusSearch);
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
