/*
 * Opens the product editor as a bottom sheet on a narrow host and as a dialog otherwise, and
 * suspends until it closes. Either way the caller gets the saved quantity and unit price, or
 * nothing when the editor was closed without saving.
 */
#include "features/pos/presentation/widgets/pos_product_edit_presenter.h"

#include "features/pos/presentation/widgets/pos_product_edit_sheet.h"
#include "presentation/widgets/app_bottom_sheet.h"
#include "presentation/widgets/barrier_dialog.h"
#include "presentation/widgets/overlay_host.h"

#include <QFrame>
#include <QVBoxLayout>

namespace tallora {

// item and onScan are taken by value: the coroutine keeps its own copies, which stay valid while
// it is suspended.
QCoro::Task<std::optional<PosProductEditResult>> PosProductEditPresenter::show(
    QWidget* context, PosItem item, std::function<void(const QString&)> onScan) {
  // Without a context or a host there is nowhere to show the editor, and the answer is the same as
  // for a cancelled edit.
  QWidget* host = context ? OverlayHost::of(context) : nullptr;
  if (!host) co_return std::nullopt;
  if (host->width() < kDialogFromWidth) {
    // Named before the await: a capturing lambda made inside the awaited call
    // is a temporary that GCC 12 destroys twice.
    AppBottomSheet::Builder builder = [item, onScan]() -> QWidget* {
      auto* content = new QWidget;
      auto* layout = new QVBoxLayout(content);
      layout->setContentsMargins(20, 4, 20, 24);
      auto* sheet = new PosProductEditSheet(item, content);
      sheet->setScanHandler(onScan);
      layout->addWidget(sheet);
      QObject::connect(sheet, &PosProductEditSheet::saved, content, [content](const PosProductEditResult& saved) {
        // The sheet's result travels as a QVariant, so the two numbers go in a list: 3 units at
        // 1.5 become {3, 1.5}. The order must match the one read back below.
        AppBottomSheet::close(content, QVariant::fromValue(QList<double>{saved.quantity, saved.unitPrice}));
      });
      QObject::connect(sheet, &PosProductEditSheet::closeRequested, content, [content] { AppBottomSheet::close(content); });
      return content;
    };
    const QVariant result = co_await AppBottomSheet::show(context, std::move(builder));
    const QList<double> values = result.value<QList<double>>();
    // A sheet closed without a saved result yields no list of two numbers, which counts as
    // cancelled.
    if (values.size() != 2) co_return std::nullopt;
    co_return PosProductEditResult{values.at(0), values.at(1)};
  }
  auto* panel = new QFrame;
  panel->setObjectName(QStringLiteral("AppDialogPanel"));
  auto* layout = new QVBoxLayout(panel);
  layout->setContentsMargins(24, 24, 24, 24);
  auto* sheet = new PosProductEditSheet(item, panel);
  sheet->setScanHandler(onScan);
  layout->addWidget(sheet);
  auto* dialog = new BarrierDialog(host, panel, true);
  dialog->setObjectName(QStringLiteral("PosProductEditDialog"));
  dialog->setPanelSize(kDialogWidth);
  std::optional<PosProductEditResult> outcome;
  // outcome is captured by reference and lives in the coroutine, which stays suspended while the
  // dialog is open. It is filled before accept(), since closing is what lets the coroutine go on.
  QObject::connect(sheet, &PosProductEditSheet::saved, dialog, [&outcome, dialog](const PosProductEditResult& saved) {
    outcome = saved;
    dialog->accept();
  });
  QObject::connect(sheet, &PosProductEditSheet::closeRequested, dialog, [dialog] { dialog->reject(); });
  co_await openUntilClosed(dialog);
  // Still empty when the dialog was rejected, because only saved fills it.
  co_return outcome;
}

}  // namespace tallora
