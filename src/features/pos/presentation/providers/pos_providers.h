#pragma once

#include "core/providers/provider.h"
#include "features/pos/application/pos_product_search_flow.h"
#include "features/pos/presentation/notifiers/pos_checkout_notifier.h"
#include "features/pos/presentation/notifiers/pos_flow_notifier.h"
#include "features/pos/presentation/notifiers/pos_notifier.h"
#include "features/pos/presentation/notifiers/pos_quote_auto_notifier.h"

#include <memory>

namespace tallora {

// The point of sale's state. Each lives as long as the container; the sale,
// flow and checkout belong to the signed-in company and start over when it
// changes.
//   auto flow = container.read(posFlowProvider);
//   co_await flow->initialize();
//   container.read(posProvider)->addProduct(product);
//   container.read(posQuoteAutoProvider);  // the page keeps the automatic quote alive
//   const auto invoice = co_await container.read(posCheckoutProvider)->checkout();

// The sale: draft, quote, created invoice. Rebuilt (back to its initial
// state) when the quote or create use case changes.
extern const Provider<std::shared_ptr<PosNotifier>> posProvider;
// Establishment, emission point and customer of the sale.
extern const Provider<std::shared_ptr<PosFlowNotifier>> posFlowProvider;
// The cashier's checkout.
extern const Provider<std::shared_ptr<PosCheckoutNotifier>> posCheckoutProvider;
// Finding products and adding them to the sale: searches, queued codes, chosen rows.
extern const Provider<std::shared_ptr<PosProductSearchFlow>> posProductSearchFlowProvider;
// Whether the cashier was told, this run, that a sale's ticket found no
// printer to print on by itself: said once, not after every sale.
struct PosPrinterReminder {
  bool told = false;
};
extern const Provider<std::shared_ptr<PosPrinterReminder>> posPrinterReminderProvider;
// The automatic quote; exists for its timer.
extern const Provider<std::shared_ptr<PosQuoteAutoNotifier>> posQuoteAutoProvider;

}  // namespace tallora
