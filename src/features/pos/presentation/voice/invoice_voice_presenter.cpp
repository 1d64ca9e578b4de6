/*
 * Chooses between a bottom sheet and a dialog by the host's width, puts an InvoiceVoiceSheet
 * inside and waits until it is closed. Both ways turn the sheet's closeRequested flag into the
 * same result: openConfirmation when it is true, and an empty optional otherwise. Without a
 * context or an overlay host nothing opens and the result is empty.
 */
#include "features/pos/presentation/voice/invoice_voice_presenter.h"

#include "features/pos/presentation/voice/invoice_voice_sheet.h"
#include "presentation/widgets/app_bottom_sheet.h"
#include "presentation/widgets/barrier_dialog.h"
#include "presentation/widgets/overlay_host.h"

#include <QFrame>
#include <QVBoxLayout>

#include <algorithm>

namespace tallora {

QSize InvoiceVoicePresenter::dialogSize(const QSize& window) {
  // A 700 × 600 window gives 652 × 552, and one of 1200 × 1000 stops at 680 × 760. In a window 420
  // high the lower bound of 400 wins over 372.
  return {std::clamp(window.width() - 48, 520, 680), std::clamp(window.height() - 48, 400, 760)};
}

QCoro::Task<std::optional<InvoiceVoicePresenterResult>> InvoiceVoicePresenter::show(QWidget* context) {
  QWidget* host = context ? OverlayHost::of(context) : nullptr;
  if (!host) co_return std::nullopt;
  if (host->width() < kDialogFromWidth) {
    const int tallest = host->height() * 9 / 10;
    // Named before the await: a capturing lambda made inside the awaited call
    // is a temporary that GCC 12 destroys twice.
    AppBottomSheet::Builder builder = [tallest]() -> QWidget* {
      auto* content = new QWidget;
      content->setObjectName(QStringLiteral("InvoiceVoiceBottomSheet"));
      content->setMaximumHeight(tallest);
      // The smaller value keeps the minimum from exceeding the maximum. A host 800 high gives 560
      // to 720, one 500 high fixes both at 450.
      content->setMinimumHeight(std::min(tallest, 560));
      auto* layout = new QVBoxLayout(content);
      layout->setContentsMargins(0, 0, 0, 0);
      auto* sheet = new InvoiceVoiceSheet(content);
      layout->addWidget(sheet);
      QObject::connect(sheet, &InvoiceVoiceSheet::closeRequested, content, [content](bool openConfirmation) {
        // An empty variant reads as false below, the same as a sheet dismissed without a result.
        AppBottomSheet::close(content, openConfirmation ? QVariant(true) : QVariant());
      });
      return content;
    };
    const QVariant result = co_await AppBottomSheet::show(context, std::move(builder));
    if (result.toBool()) co_return InvoiceVoicePresenterResult::openConfirmation;
    co_return std::nullopt;
  }
  auto* panel = new QFrame;
  panel->setObjectName(QStringLiteral("AppDialogPanel"));
  auto* layout = new QVBoxLayout(panel);
  layout->setContentsMargins(0, 0, 0, 0);
  auto* sheet = new InvoiceVoiceSheet(panel);
  layout->addWidget(sheet);
  auto* dialog = new BarrierDialog(host, panel, true);
  dialog->setObjectName(QStringLiteral("InvoiceVoiceDialog"));
  const QSize size = dialogSize(host->size());
  dialog->setPanelSize(size.width(), size.height());
  // Lives in the coroutine's frame, which stays alive while the dialog is awaited, so the handler
  // may write to it by reference.
  bool openConfirmation = false;
  QObject::connect(sheet, &InvoiceVoiceSheet::closeRequested, dialog, [&openConfirmation, dialog](bool confirm) {
    // A request that comes after the dialog was hidden must not change the answer or accept twice.
    if (dialog->isHidden()) return;
    openConfirmation = confirm;
    dialog->accept();
  });
  co_await openUntilClosed(dialog);
  if (openConfirmation) co_return InvoiceVoicePresenterResult::openConfirmation;
  co_return std::nullopt;
}

}  // namespace tallora
