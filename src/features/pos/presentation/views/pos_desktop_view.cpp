#include "features/pos/presentation/views/pos_desktop_view.h"

#include "core/providers/provider_scope.h"
#include "features/pos/presentation/providers/pos_providers.h"
#include "features/pos/presentation/views/pos_checkout_panel.h"
#include "features/pos/presentation/views/pos_customer_panel.h"
#include "features/pos/presentation/views/pos_invoice_details_panel.h"
#include "features/pos/presentation/widgets/pos_inline_price.h"
#include "features/pos/presentation/widgets/pos_product_picker.h"
#include "presentation/widgets/divider_line.h"

#include <QApplication>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShortcut>
#include <QStackedLayout>

#include <algorithm>

namespace tallora {
namespace {

// In the theme's divider colour: a sheet's "palette(midlight)" is read once,
// before the view joins its window, and stayed light on the dark theme.
QFrame* verticalDivider(QWidget* parent) { return dividerLine(parent, Qt::Vertical); }

// The three columns side by side, 25:50:25 with a hairline between them. They
// are placed by hand, not by a layout: every scan changes what a column shows,
// and a layout would carry each change up to a pass over the whole window;
// here a column's own layout absorbs it.
class SaleColumns : public QWidget {
 public:
  SaleColumns(QWidget* parent) : QWidget(parent) {}

  void setColumns(QWidget* customer, QWidget* details, QWidget* checkout) {
    columns_ = {customer, details, checkout};
    dividers_ = {verticalDivider(this), verticalDivider(this)};
    place();
  }

  QSize minimumSizeHint() const override {
    QSize size(dividers_.size(), 0);
    for (QWidget* column : columns_) {
      const QSize least = column->minimumSizeHint().expandedTo(column->minimumSize());
      size = QSize(size.width() + least.width(), std::max(size.height(), least.height()));
    }
    return size;
  }

 protected:
  void resizeEvent(QResizeEvent* event) override {
    QWidget::resizeEvent(event);
    place();
  }
  bool event(QEvent* event) override {
    // A column's size hint changed: its minimum may have too.
    if (event->type() == QEvent::LayoutRequest) place();
    return QWidget::event(event);
  }

 private:
  void place() {
    if (columns_.size() != 3) return;
    const auto least = [](QWidget* column) {
      return std::max(column->minimumWidth(), column->minimumSizeHint().width());
    };
    const int room = std::max(0, width() - int(dividers_.size()));
    // The side columns keep room for their tiles and tabs; the lines give way.
    const int customer = std::max(least(columns_[0]), room / 4);
    const int checkout = std::max(least(columns_[2]), room / 4);
    const int details = std::max(0, room - customer - checkout);
    int x = 0;
    const auto put = [&](QWidget* widget, int w) {
      widget->setGeometry(x, 0, w, height());
      x += w;
    };
    put(columns_[0], customer);
    put(dividers_[0], 1);
    put(columns_[1], details);
    put(dividers_[1], 1);
    put(columns_[2], checkout);
  }

  QList<QWidget*> columns_;
  QList<QWidget*> dividers_;
};

}  // namespace

// ---- view ----

PosDesktopView::PosDesktopView(QWidget* parent)
    : QWidget(parent),
      stack_(new QStackedLayout(this)),
      columns_(new SaleColumns(this)),
      customer_(new PosCustomerPanel(columns_)),
      details_(new PosInvoiceDetailsPanel(columns_)),
      checkout_(new PosCheckoutPanel(columns_)),
      success_(new PosInvoiceSuccess(this)),
      overlay_(new PosProcessingOverlay(this)) {
  // At the window's narrowest, beside the open sidebar, the customer column
  // keeps room for its tiles.
  customer_->setMinimumWidth(260);
  static_cast<SaleColumns*>(columns_)->setColumns(customer_, details_, checkout_);
  stack_->addWidget(columns_);
  stack_->addWidget(success_);
  connect(customer_, &PosCustomerPanel::customerChosen, this,
          [this] { details_->picker()->field()->setFocus(Qt::OtherFocusReason); });
  connect(success_, &PosInvoiceSuccess::newSaleRequested, this, [this] {
    if (container_) container_->read(posCheckoutProvider)->newSale();
  });

  // The keys of a sale, wherever the focus is in the three columns.
  const auto shortcut = [this](Qt::Key key, auto action) {
    auto* shortcut = new QShortcut(QKeySequence(key), columns_);
    shortcut->setContext(Qt::WidgetWithChildrenShortcut);
    connect(shortcut, &QShortcut::activated, this, action);
  };
  shortcut(Qt::Key_F2, [this] { details_->addButton()->click(); });
  shortcut(Qt::Key_F3, [this] { customer_->openPicker(); });
  shortcut(Qt::Key_F4, [this] {
    if (customer_->finalConsumerButton()->isVisible() && customer_->finalConsumerButton()->isEnabled()) {
      customer_->selectFinalConsumer();
    }
  });
  shortcut(Qt::Key_F9, [this] {
    // A price being typed is taken or refused first, as a click elsewhere
    // would: what is billed is what the line reads.
    for (QWidget* focused = QApplication::focusWidget(); focused; focused = focused->parentWidget()) {
      if (auto* price = qobject_cast<PosInlinePrice*>(focused)) {
        price->submit();
        break;
      }
    }
    checkout_->checkout();
  });
}

bool PosDesktopView::showsSuccess() const { return stack_->currentWidget() == success_; }

void PosDesktopView::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  if (container_) return;
  container_ = ProviderScope::maybeOf(this);
  if (!container_) return;
  saleSubscription_ = container_->listenState(posProvider, [this](const PosState&) { render(); });
  checkoutSubscription_ = container_->listenState(posCheckoutProvider, [this](const PosCheckoutState&) { render(); });
  render();
}

void PosDesktopView::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  overlay_->setGeometry(rect());
}

void PosDesktopView::render() {
  if (!container_) return;
  const PosState& sale = container_->read(posProvider)->state();
  const PosCheckoutState& checkout = container_->read(posCheckoutProvider)->state();
  const std::optional<Invoice>& invoice = checkout.invoice ? checkout.invoice : sale.invoice;
  // The sale holds the invoice a moment before the checkout is done: the
  // success view waits for both.
  const bool busy = checkout.isProcessing || sale.isCreatingInvoice;
  const bool success = invoice && !busy;
  if (success) {
    success_->display(*invoice);
    stack_->setCurrentWidget(success_);
    if (!wasSuccess_) success_->newSaleButton()->setFocus(Qt::OtherFocusReason);
  } else {
    stack_->setCurrentWidget(columns_);
    if (wasSuccess_) {
      success_->endSale();
      details_->picker()->field()->setFocus(Qt::OtherFocusReason);
    }
  }
  wasSuccess_ = success;
  // The invoice may exist already: the sale cannot change until its retry is answered.
  customer_->setEnabled(!sale.isOutcomeUnknown);
  details_->setEnabled(!sale.isOutcomeUnknown);
  overlay_->setGeometry(rect());
  overlay_->setVisible(busy);
  if (busy) {
    overlay_->raise();
    overlay_->setFocus(Qt::OtherFocusReason);
  }
}

}  // namespace tallora
