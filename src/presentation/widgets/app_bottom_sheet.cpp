#include "presentation/widgets/app_bottom_sheet.h"

#include "core/async/wake_signal.h"
#include "presentation/widgets/bottom_sheet_overlay.h"
#include "presentation/widgets/overlay_host.h"

#include <optional>

namespace tallora {

QCoro::Task<QVariant> AppBottomSheet::show(QWidget* context, Builder builder) {
  QWidget* host = context ? OverlayHost::of(context) : nullptr;
  if (!host) co_return QVariant();
  QWidget* content = builder ? builder() : nullptr;
  auto* overlay = new BottomSheetOverlay(host, content);
  // Listened to directly: the overlay also reports from its destructor, and a
  // queued signal tied to it would be dropped with it, leaving this caller waiting.
  std::optional<QVariant> result;
  WakeSignal settled;
  QObject::connect(overlay, &BottomSheetOverlay::finished, &settled, [&result, &settled](const QVariant& value) {
    if (!result) result = value;
    settled.wake();
  });
  while (!result) co_await settled.next();
  co_return QVariant(*result);
}

void AppBottomSheet::close(QWidget* content, const QVariant& result) {
  for (QWidget* current = content; current; current = current->parentWidget()) {
    if (auto* overlay = qobject_cast<BottomSheetOverlay*>(current)) {
      overlay->finish(result);
      return;
    }
  }
}

void AppBottomSheet::paintsUnderHandle(QWidget* content) {
  content->setProperty(BottomSheetOverlay::kUnderHandleProperty, true);
}

}  // namespace tallora
