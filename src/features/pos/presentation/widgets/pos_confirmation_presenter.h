#pragma once

#include <QCoroTask>

class QWidget;

namespace tallora {

// Opens the sale's confirmation (PosConfirmationStep) in a sheet over the
// whole window; completes when the sheet has closed, by its close button, a
// pull down, or the swipe that starts the checkout.
class PosConfirmationPresenter {
 public:
  static QCoro::Task<> show(QWidget* context);
};

}  // namespace tallora
