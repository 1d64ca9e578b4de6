#include "features/pos/presentation/views/pos_invoice_details_panel.h"

#include "core/async/detached.h"
#include "core/errors/app_errors.h"
#include "core/providers/provider_scope.h"
#include "features/pos/application/pos_number_input.h"
#include "features/pos/presentation/providers/pos_providers.h"
#include "features/pos/presentation/providers/pos_voice_changed_line_provider.h"
#include "features/pos/presentation/views/pos_cart_line_list.h"
#include "features/pos/presentation/widgets/pos_product_edit_presenter.h"
#include "features/pos/presentation/widgets/pos_product_picker.h"
#include "features/pos/presentation/widgets/pos_product_search.h"
#include "presentation/theme/app_theme.h"
#include "presentation/theme/material_icons.h"
#include "presentation/theme/text_style.h"
#include "presentation/widgets/app_snack_bar.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include <algorithm>

namespace tallora {

PosInvoiceDetailsPanel::PosInvoiceDetailsPanel(QWidget* parent)
    : QWidget(parent),
      picker_(new PosProductPicker(this)),
      add_(new QPushButton(QStringLiteral("Agregar producto"), this)),
      empty_(new QWidget(this)),
      lines_(new PosCartLineList(this)) {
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
  setTextStyle(title, TextStyle::subtitle);
  titles->addWidget(title);
  auto* subtitle = new QLabel(QStringLiteral("Productos y servicios"), this);
  subtitle->setObjectName(QStringLiteral("posPanelSubtitle"));
  setTextStyle(subtitle, TextStyle::note);
  // Beside the add button of a narrow column the words break over lines.
  title->setWordWrap(true);
  subtitle->setWordWrap(true);
  titles->addWidget(subtitle);
  header->addLayout(titles, 1);
  add_->setObjectName(QStringLiteral("posAddProduct"));
  add_->setProperty("variant", QStringLiteral("filled"));
  add_->setIcon(MaterialIcons::icon(0xe145, ColorRole::onAccent));  // add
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
  setTextStyle(emptyTitle, TextStyle::subtitle);
  auto* emptyText = new QLabel(QStringLiteral("Agrega productos o servicios para comenzar la facturación."), empty_);
  emptyText->setObjectName(QStringLiteral("posPanelSubtitle"));
  setTextStyle(emptyText, TextStyle::note);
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

  // The list is laid out from the start, under the empty view, so its rows are
  // made while the page is idle and the sale's first line only hides the
  // empty view: nothing in the column is laid out again.
  lines_->setObjectName(QStringLiteral("posLines"));
  layout->addWidget(lines_, 1);
  lines_->installEventFilter(this);
  empty_->raise();
  AppTheme::setThemedStyleSheet(this, QStringLiteral(R"(
QLabel#posPanelIcon, QLabel#posEmptyIcon { color: @accent; background: @accentSoft; border-radius: 12px; }
QLabel#posEmptyIcon { border-radius: 32px; }
QLabel#posPanelTitle { color: @onSurface; }
QLabel#posPanelSubtitle { color: @onSurfaceVariant; }
QPushButton#posAddProduct { border-radius: 12px; padding: 9px 16px; }
)"));

  connect(add_, &QPushButton::clicked, this, &PosInvoiceDetailsPanel::focusSearch);
  // ↑ from an empty search goes to the last line, ↓ to the first.
  connect(picker_->search(), &PosProductSearch::moveRequested, this, [this](int delta) {
    if (!picker_->field()->text().isEmpty() || !picker_->captionText().isEmpty() || lines_->lineCount() == 0) return;
    lines_->focusLine(delta < 0 ? lines_->lineCount() - 1 : 0);
  });
  connect(picker_, &PosProductPicker::productAdded, this,
          [this](const QString& productId) { lines_->scrollToLine(lines_->indexOf(productId)); });
  connect(lines_, &PosCartLineList::decreaseRequested, this, [this](const QString& productId) {
    if (auto sale = pos()) sale->decrementItem(productId);
  });
  connect(lines_, &PosCartLineList::increaseRequested, this, [this](const QString& productId) {
    changeSale([&productId](PosNotifier& sale) { sale.incrementItem(productId); });
  });
  connect(lines_, &PosCartLineList::deleteRequested, this, [this](const QString& productId) {
    if (auto sale = pos()) sale->removeItem(productId);
    picker_->field()->setFocus(Qt::OtherFocusReason);
  });
  connect(lines_, &PosCartLineList::priceChanged, this, [this](const QString& productId, double price) {
    changeSale([&](PosNotifier& sale) { sale.setItemUnitPrice(productId, price); });
  });
  connect(lines_, &PosCartLineList::editRequested, this, &PosInvoiceDetailsPanel::editLine);
  connect(lines_, &PosCartLineList::leaveRequested, this, &PosInvoiceDetailsPanel::focusSearch);
}

PosInvoiceItemRow* PosInvoiceDetailsPanel::row(const QString& productId) const { return lines_->row(productId); }

QList<PosInvoiceItemRow*> PosInvoiceDetailsPanel::rows() const { return lines_->rows(); }

std::shared_ptr<PosNotifier> PosInvoiceDetailsPanel::pos() const {
  return container_ ? container_->read(posProvider) : nullptr;
}

void PosInvoiceDetailsPanel::changeSale(const std::function<void(PosNotifier&)>& change) {
  const auto sale = pos();
  if (!sale) return;
  // The sale refuses a line it could not invoice; the cashier reads why.
  try {
    change(*sale);
  } catch (const ArgumentError& refused) {
    AppSnackBar::show(this, {.message = refused.message()});
  }
}

void PosInvoiceDetailsPanel::focusSearch() {
  picker_->field()->setFocus(Qt::ShortcutFocusReason);
  picker_->field()->selectAll();
}

void PosInvoiceDetailsPanel::editLine(const QString& productId) {
  const auto sale = pos();
  if (!sale || editing_ || sale->state().isFrozen()) return;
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
      // Scans of this very product while the sheet was open count on top of
      // the quantity the cashier set.
      double scanned = 0;
      for (const PosItem& line : sale->state().draft->items) {
        if (line.productId == item.productId) scanned = std::max(0.0, posQuantitySum(line.quantity, -item.quantity));
      }
      // Both numbers are finite and in range: the sheet reads them that way.
      // A lower price goes first, so that no step holds the new quantity at the old price.
      self->changeSale([&](PosNotifier& edited) {
        if (result->unitPrice < item.unitPrice) edited.setItemUnitPrice(item.productId, result->unitPrice);
        edited.setItemQuantity(item.productId, posQuantitySum(result->quantity, scanned));
        edited.setItemUnitPrice(item.productId, result->unitPrice);
      });
    }
  }
  // The window takes the keys back from the closed sheet, the search the focus.
  self->window()->activateWindow();
  self->focusSearch();
}

bool PosInvoiceDetailsPanel::eventFilter(QObject* watched, QEvent* event) {
  if (watched == lines_ && (event->type() == QEvent::Resize || event->type() == QEvent::Move)) {
    empty_->setGeometry(lines_->geometry());
  }
  return QWidget::eventFilter(watched, event);
}

void PosInvoiceDetailsPanel::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  if (container_) return;
  container_ = ProviderScope::maybeOf(this);
  if (!container_) return;
  subscription_ = container_->listenState(posProvider, [this](const PosState&) { render(); });
  voiceChanges_ = container_->listenState(posVoiceChangedLineProvider,
                                          [this](const PosVoiceChangedLine& line) { lines_->flashLine(line.productId); });
  render();
}

void PosInvoiceDetailsPanel::render() {
  const auto sale = pos();
  if (!sale) return;
  const PosState& state = sale->state();
  const bool enabled = !state.isFrozen();
  add_->setEnabled(enabled);
  picker_->setEnabled(enabled);

  const bool hasItems = !state.draft->items.isEmpty();
  empty_->setVisible(!hasItems);
  // Under the empty view the list takes no focus, as when it was hidden.
  lines_->setFocusPolicy(hasItems ? Qt::StrongFocus : Qt::NoFocus);
  // Only the lines in view are built: a change costs the same however long the sale.
  lines_->setLines(state.draft->items, enabled);
}

}  // namespace tallora
