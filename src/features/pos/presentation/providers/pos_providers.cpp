/*
 * Creates the point of sale's shared objects and sets which of them belong to one company. The
 * sale, flow, checkout and product search are tenant scoped; the printer reminder and the
 * automatic quote are not.
 */
#include "features/pos/presentation/providers/pos_providers.h"

#include "core/providers/ref.h"
#include "core/time/clock_provider.h"
#include "features/billing/invoice/presentation/providers/invoice_providers.h"

namespace tallora {

const Provider<std::shared_ptr<PosNotifier>> posProvider{
    QStringLiteral("posProvider"),
    [](Ref& ref) {
      // A rebuilt sale is a new object, so its quote sequence counts from 0 again.
      return std::make_shared<PosNotifier>(ref.watch(quoteInvoiceUseCaseProvider),
                                           ref.watch(createInvoiceUseCaseProvider));
    },
    ProviderOptions{.tenantScoped = true}};

const Provider<std::shared_ptr<PosFlowNotifier>> posFlowProvider{
    QStringLiteral("posFlowProvider"), [](Ref& ref) { return std::make_shared<PosFlowNotifier>(ref); },
    ProviderOptions{.tenantScoped = true}};

const Provider<std::shared_ptr<PosCheckoutNotifier>> posCheckoutProvider{
    QStringLiteral("posCheckoutProvider"), [](Ref& ref) { return std::make_shared<PosCheckoutNotifier>(ref); },
    ProviderOptions{.tenantScoped = true}};

const Provider<std::shared_ptr<PosProductSearchFlow>> posProductSearchFlowProvider{
    QStringLiteral("posProductSearchFlowProvider"),
    [](Ref& ref) { return std::make_shared<PosProductSearchFlow>(ref); }, ProviderOptions{.tenantScoped = true}};

// Without tenant scope, told stays true when another company signs in.
const Provider<std::shared_ptr<PosPrinterReminder>> posPrinterReminderProvider{
    QStringLiteral("posPrinterReminderProvider"), [](Ref&) { return std::make_shared<PosPrinterReminder>(); }};

const Provider<std::shared_ptr<PosQuoteAutoNotifier>> posQuoteAutoProvider{
    QStringLiteral("posQuoteAutoProvider"), [](Ref& ref) {
      // The notifier stores the clock as a reference, so the clock must outlive it.
      auto notifier = std::make_shared<PosQuoteAutoNotifier>(ref, *ref.read(clockProvider));
      // Starts the listening on posProvider; without it no draft change would reach the timer.
      notifier->build();
      return notifier;
    }};

}  // namespace tallora
