#include "presentation/widgets/app_bottom_sheet.h"

#include "presentation/widgets/bottom_sheet_overlay.h"
#include "presentation/widgets/overlay_host.h"

#include <QCoroSignal>

namespace tallora {

QCoro::Task<QVariant> AppBottomSheet::show(QWidget* context, Builder builder) {
  QWidget* host = context ? OverlayHost::of(context) : nullptr;
  if (!host) co_return QVariant();
  QWidget* content = builder ? builder() : nullptr;
  auto* overlay = new BottomSheetOverlay(host, content);
  co_return co_await qCoro(overlay, &BottomSheetOverlay::finished);
}

void AppBottomSheet::close(QWidget* content, const QVariant& result) {
  for (QWidget* current = content; current; current = current->parentWidget()) {
    if (auto* overlay = qobject_cast<BottomSheetOverlay*>(current)) {
      overlay->finish(result);
      return;
    }
  }
}

}  // namespace tallora
