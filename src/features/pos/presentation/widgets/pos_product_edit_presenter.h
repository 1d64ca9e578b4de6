#pragma once

#include "features/billing/invoice/domain/entities/pos_item.h"
#include "features/pos/presentation/widgets/pos_product_edit_result.h"

#include <QCoroTask>

#include <functional>
#include <optional>

class QWidget;

namespace tallora {

// Opens the line edit sheet for `item`: a dialog at most 460 wide from a
// window 700 wide, a bottom sheet below. Completes with what was saved, or
// none when it was closed or dismissed (Escape, a tap outside). A barcode
// scanned while it is open goes to `onScan` (PosProductEditSheet::setScanHandler).
class PosProductEditPresenter {
 public:
  static constexpr int kDialogFromWidth = 700;
  static constexpr int kDialogWidth = 460;

  static QCoro::Task<std::optional<PosProductEditResult>> show(QWidget* context, PosItem item,
                                                               std::function<void(const QString&)> onScan = {});
};

}  // namespace tallora
