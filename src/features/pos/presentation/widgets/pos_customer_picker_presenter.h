#pragma once

#include "features/customer/domain/entities/customer.h"

#include <QCoroTask>

#include <optional>

class QWidget;

namespace tallora {

// Opens the customer picker over `context`'s window: a dialog from a width of
// 700, a bottom sheet below it. Completes with the customer chosen, or none
// when the picker was closed, dismissed or left for the customer form (whose
// saved customer becomes the sale's customer on its own).
class PosCustomerPickerPresenter {
 public:
  static QCoro::Task<std::optional<Customer>> show(QWidget* context);
};

}  // namespace tallora
