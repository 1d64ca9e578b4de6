/*
 * Turns the sale and the flow's customer into one snapshot map and delivers it to the customer
 * display. Changes of the sale, changes of the flow and the presenter's ready signal all end in
 * _scheduleSend, which starts _queueSend or, while a delivery runs, just marks pending_. sending_
 * and pending_ together keep one delivery in flight and one follow-up waiting. snapshotOf does the
 * mapping from its arguments alone, without touching those flags.
 */
#include "features/pos/presentation/notifiers/pos_customer_display_sync_notifier.h"

#include "core/async/settle.h"
#include "core/async/detached.h"
#include "core/money/decimal_money.h"
#include "features/pos/application/pos_totals_rows.h"
#include "features/pos/presentation/providers/pos_customer_display_providers.h"
#include "features/pos/presentation/providers/pos_providers.h"

#include <QPointer>

#include <exception>

namespace tallora {
namespace {

// Puts an invoice's totals into the shape of a quote, so that snapshotOf reads both the same way.
// The tip is not set here; snapshotOf adds it.
InvoiceQuote invoicedTotals(const Invoice& invoice) {
  InvoiceQuote totals;
  totals.totalWithoutTaxes = invoice.totalWithoutTaxes;
  totals.subtotal = invoice.subtotal;
  totals.subtotal0 = invoice.subtotal0;
  totals.subNoIva = invoice.subNoIva;
  totals.subExemptIva = invoice.subExemptIva;
  totals.valueIce = invoice.valueIce;
  totals.valueIrbpnr = invoice.valueIrbpnr;
  totals.valueIva = invoice.valueIva;
  totals.totalDiscount = invoice.totalDiscount;
  totals.totalValue = invoice.totalValue;
  return totals;
}

}  // namespace

PosCustomerDisplaySyncNotifier::PosCustomerDisplaySyncNotifier(Ref ref, QObject* parent)
    : StateNotifierBase(parent), ref_(std::move(ref)) {}

void PosCustomerDisplaySyncNotifier::build() {
  const QPointer<PosCustomerDisplaySyncNotifier> self(this);
  // Raises the same flag as onDisposed, so that whichever comes first stops further sends while
  // the object still exists.
  ref_.onDispose([self] {
    if (self) self->disposed_ = true;
  });
  // Before the listeners: the first one fires at once and sends through it.
  presenter_ = ref_.read(posCustomerDisplayPresenterProvider);
  // A display that just opened has shown nothing of the sale yet.
  connect(presenter_.get(), &PosCustomerDisplayPresenter::becameReady, this, [self] {
    if (self) self->_scheduleCurrentState();
  });
  ref_.listenState(
      posProvider,
      [self](const PosState& sale) {
        if (self) self->_scheduleSend(sale);
      },
      true);
  // The flow's state is ignored here because _createSnapshot reads the customer from the provider
  // itself; what a send needs from the caller is the sale.
  ref_.listenState(posFlowProvider, [self](const PosFlowState&) {
    if (self) self->_scheduleCurrentState();
  });
}

void PosCustomerDisplaySyncNotifier::_scheduleCurrentState() {
  if (disposed_ || !ref_.mounted()) return;
  _scheduleSend(ref_.read(posProvider)->state());
}

void PosCustomerDisplaySyncNotifier::_scheduleSend(const PosState& sale) {
  // Without a remembered window the change is dropped and not marked pending: becameReady sends
  // the full current sale later.
  if (disposed_ || !presenter_->rememberedWindow()) return;
  if (sending_) {
    // The sale passed in is not kept, since the follow-up reads the provider again. Three changes
    // during one delivery give one more delivery, carrying the third.
    pending_ = true;
    return;
  }
  runDetached(_queueSend(QPointer<PosCustomerDisplaySyncNotifier>(this), sale));
}

// Static, with the notifier behind a QPointer, because the notifier may be destroyed while the
// delivery is awaited.
QCoro::Task<> PosCustomerDisplaySyncNotifier::_queueSend(QPointer<PosCustomerDisplaySyncNotifier> self, PosState sale) {
  if (!self || self->disposed_ || !self->presenter_->rememberedWindow()) co_return;
  if (self->sending_) {
    self->pending_ = true;
    co_return;
  }
  self->sending_ = true;
  const QVariantMap snapshot = toVariantMap(self->_createSnapshot(sale));
  // A shared copy keeps the presenter alive until its send ends, even if the notifier goes first.
  const std::shared_ptr<PosCustomerDisplayPresenter> presenter = self->presenter_;
  // The failure comes back as a value, so the flags below are put right before it is raised again.
  const std::exception_ptr failure = co_await settle(presenter->send(snapshot));
  if (self) {
    // Has to come down before the follow-up is scheduled: _scheduleSend would otherwise find a
    // delivery running and mark pending_ again without sending.
    self->sending_ = false;
    if (self->pending_ && !self->disposed_) {
      self->pending_ = false;
      self->_scheduleCurrentState();
    }
  }
  // Raised last, so a failed delivery does not hold back the follow-up.
  if (failure) std::rethrow_exception(failure);
}

QVariantMap PosCustomerDisplaySyncNotifier::_itemToJson(const PosItem& item) {
  // An absent code becomes a null value under its key rather than a missing key.
  const auto optionalText = [](const std::optional<QString>& text) { return text ? QVariant(*text) : QVariant(); };
  return toVariantMap(OrderedVariantMap{
      {QStringLiteral("productId"), item.productId},
      {QStringLiteral("name"), item.name},
      {QStringLiteral("codeMain"), optionalText(item.codeMain)},
      {QStringLiteral("codeAuxiliar"), optionalText(item.codeAuxiliar)},
      {QStringLiteral("quantity"), item.quantity},
      {QStringLiteral("unitPrice"), item.unitPrice},
      {QStringLiteral("total"), DecimalMoney::lineTotal(item.quantity, item.unitPrice)},
  });
}

OrderedVariantMap PosCustomerDisplaySyncNotifier::_createSnapshot(const PosState& sale) const {
  return snapshotOf(sale, ref_.read(posFlowProvider)->state().customer);
}

OrderedVariantMap PosCustomerDisplaySyncNotifier::snapshotOf(const PosState& sale,
                                                             const std::optional<Customer>& customer) {
  const PosDraft& draft = *sale.draft;

  QVariantList items;
  for (const PosItem& item : draft.items) items.append(_itemToJson(item));

  const auto trimmedOrNull = [](const QString& text) {
    const QString trimmed = text.trimmed();
    return trimmed.isEmpty() ? QVariant() : QVariant(trimmed);
  };
  // The flow's customer wins over the draft's id. With just the draft's id, customerId is filled
  // while hasCustomer stays false and the name is null.
  QVariant customerId;
  if (customer) {
    customerId = customer->id;
  } else if (draft.customerId) {
    customerId = *draft.customerId;
  }

  // The order decides: a creation in progress beats an invoice, and an invoice beats the lines. A
  // sale with two lines goes from SALE to PROCESSING to SUCCESS, though its lines are still there.
  QString status = QStringLiteral("IDLE");
  if (sale.isCreatingInvoice) {
    status = QStringLiteral("PROCESSING");
  } else if (sale.invoice) {
    status = QStringLiteral("SUCCESS");
  } else if (draft.hasItems()) {
    status = QStringLiteral("SALE");
  }

  // Once invoiced, the display shows what the server invoiced, not the last quote.
  std::optional<InvoiceQuote> quote = sale.quote;
  if (sale.invoice) {
    quote = invoicedTotals(*sale.invoice);
    // An invoice does not carry its tip: the quote it was made from does.
    if (sale.quote) quote->tip = sale.quote->tip;
  }
  // The sums are the server's, as the cashier reads them, or none: the
  // lines' prices alone are not what the customer pays.
  const auto amount = [&quote](double PosTotalsAmounts::*field) {
    return quote ? QVariant(PosTotalsAmounts::of(*quote).*field) : QVariant();
  };
  // The keys are the same for each sale, with null where there is no value. hasQuote is also true
  // for an invoiced sale without a quote, because the invoice's totals took its place above.
  return OrderedVariantMap{
      {QStringLiteral("version"), kVersion},
      {QStringLiteral("status"), status},
      {QStringLiteral("isProcessing"), sale.isCreatingInvoice},
      {QStringLiteral("isCompleted"), sale.invoice.has_value() && !sale.isCreatingInvoice},
      {QStringLiteral("customerId"), customerId},
      {QStringLiteral("customerName"), customer ? trimmedOrNull(customer->name) : QVariant()},
      {QStringLiteral("customerIdentification"), customer ? trimmedOrNull(customer->identification) : QVariant()},
      {QStringLiteral("customerIdentificationType"), QVariant()},
      {QStringLiteral("hasCustomer"), customer.has_value()},
      {QStringLiteral("items"), items},
      {QStringLiteral("itemCount"), static_cast<int>(draft.items.size())},
      {QStringLiteral("hasItems"), draft.hasItems()},
      {QStringLiteral("subtotal"), amount(&PosTotalsAmounts::subtotal)},
      {QStringLiteral("iva"), amount(&PosTotalsAmounts::iva)},
      {QStringLiteral("discount"), amount(&PosTotalsAmounts::discount)},
      {QStringLiteral("total"), quote ? QVariant(quote->totalValue) : QVariant()},
      {QStringLiteral("ice"), amount(&PosTotalsAmounts::ice)},
      {QStringLiteral("irbpnr"), amount(&PosTotalsAmounts::irbpnr)},
      {QStringLiteral("tip"), amount(&PosTotalsAmounts::tip)},
      {QStringLiteral("isQuoting"), sale.isQuoting},
      {QStringLiteral("hasQuote"), quote.has_value()},
      {QStringLiteral("hasInvoice"), sale.invoice.has_value()},
      {QStringLiteral("invoiceSequential"), QVariant()},
  };
}

}  // namespace tallora
