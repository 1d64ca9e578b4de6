/*
 * Wires a creation form to the services its context provides and shows it over the window,
 * returning the document it created. `build` reads the container, fills the model's services and
 * hands back a form without a parent; `show` calls it, then puts the form in a bottom sheet or a
 * dialog depending on the host's width. Either way the coroutine waits until the form's `closed`
 * signal brings an answer, and an empty answer means that nothing was created.
 */
#include "features/documents/presentation/widgets/document_form_presenter.h"

#include "core/auth/session_providers.h"
#include "core/providers/provider_container.h"
#include "core/providers/provider_scope.h"
#include "core/time/clock_provider.h"
#include "features/documents/application/document_submit_coordinator.h"
#include "features/documents/presentation/providers/document_providers.h"
#include "features/documents/presentation/widgets/document_form.h"
#include "features/product/presentation/providers/product_providers.h"
#include "features/tax/presentation/providers/tax_providers.h"
#include "features/taxpayer/presentation/providers/taxpayer_providers.h"
#include "presentation/layout/breakpoints.h"
#include "presentation/widgets/app_bottom_sheet.h"
#include "presentation/widgets/assistant_background.h"
#include "presentation/widgets/barrier_dialog.h"
#include "presentation/widgets/overlay_host.h"

#include <QScrollArea>
#include <QVBoxLayout>

namespace tallora {

DocumentForm* DocumentFormPresenter::build(QWidget* context, const InvoiceDetail& invoice,
                                           ElectronicDocumentKind kind, bool overlay,
                                           std::shared_ptr<DocumentSubmitCoordinator> coordinator) {
  // All the reads happen here, once, while the form is being built. The taxpayer is a snapshot:
  // with none loaded, the model gets an empty environment text.
  ProviderContainer& container = ProviderScope::of(context);
  const std::shared_ptr<ElectronicDocumentsApi> api = container.read(electronicDocumentsApiProvider);
  Clock* clock = container.read(clockProvider);
  const std::shared_ptr<SessionNotifier> session = container.read(sessionProvider);
  const std::optional<Taxpayer> taxpayer = container.read(taxpayerProvider)->state().taxpayer;
  DocumentFormModel::Services services{
      .coordinator = coordinator ? std::move(coordinator)
                                 : std::make_shared<DocumentSubmitCoordinator>(
                                       api, DocumentSubmitCoordinator::randomKey(), *clock),
      .taxes = container.read(taxRepositoryProvider),
      .products = container.read(getProductUseCaseProvider),
      .currentTenant =
          [session] {
            // Read at every call, unlike the environment below, so the model sees the tenant of
            // the session as it is then, or an empty text after a sign-out. The captured shared
            // pointer keeps the notifier alive as long as the model can ask.
            const auto& current = session->state().session;
            return current ? current->tenantId : QString();
          },
      .companyEnvironment = taxpayer ? taxpayer->environment : QString(),
      .clock = clock};
  // The form has no parent yet; the caller must put it in a layout or give it one, as `show` does
  // on both of its paths.
  return new DocumentForm(new DocumentFormModel(kind, invoice, std::move(services)), overlay);
}

QCoro::Task<std::optional<ElectronicDocument>> DocumentFormPresenter::show(QWidget* context, InvoiceDetail invoice,
                                                                           ElectronicDocumentKind kind) {
  QWidget* host = OverlayHost::of(context);
  DocumentForm* form = build(context, invoice, kind, true);
  // Decided once, on opening: resizing the window later does not turn a sheet into a dialog.
  if (host->width() < Breakpoints::kNarrowPage) {
    // Named before the await: a capturing lambda made inside the awaited call
    // is a temporary that GCC 12 destroys twice.
    AppBottomSheet::Builder builder = [form, host]() -> QWidget* {
      // One surface from the handle down: the form's background runs up under
      // the sheet's handle, with the sheet's rounded top and a square bottom.
      auto* sheet = new AssistantBackground(1.0);
      sheet->setSquareBottom(true);
      AppBottomSheet::paintsUnderHandle(sheet);
      auto* layout = new QVBoxLayout(sheet);
      layout->setContentsMargins(0, 20, 0, 0);
      layout->addWidget(form);
      // A fixed nine tenths of the host, so the sheet keeps its height when the steps change: 720
      // for a host 800 high.
      sheet->setFixedHeight(int(host->height() * 0.9));
      QObject::connect(form, &DocumentForm::closed, sheet, [sheet](const std::optional<ElectronicDocument>& created) {
        AppBottomSheet::close(sheet, created ? QVariant::fromValue(*created) : QVariant());
      });
      return sheet;
    };
    const QVariant result = co_await AppBottomSheet::show(context, std::move(builder));
    // A form closed without a document sends an invalid QVariant, which cannot convert and so
    // falls through to none.
    if (result.canConvert<ElectronicDocument>()) co_return result.value<ElectronicDocument>();
    co_return std::nullopt;
  }
  auto* background = new AssistantBackground(0.9);
  auto* layout = new QVBoxLayout(background);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(form);
  auto* dialog = new BarrierDialog(host, background, false);
  dialog->setObjectName(QStringLiteral("DocumentFormDialog"));
  // At most 900 by 860, and 48 less than the host where that is smaller: a host of 1000 by 700
  // gives 900 by 652.
  dialog->setPanelSize(std::min(900, host->width() - 48), std::min(860, host->height() - 48));
  const std::optional<ElectronicDocument> answer = co_await firstAnswerOf(dialog, form, &DocumentForm::closed);
  co_return answer;
}

}  // namespace tallora
