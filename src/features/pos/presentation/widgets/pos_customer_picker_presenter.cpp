/*
 * Shows the customer picker in one of two overlays and turns its signals into a single awaited
 * answer. In a narrow window the choice travels as a QVariant through the bottom sheet's result;
 * in a wide one the chosen handler writes it to a local of the suspended coroutine. In both, the
 * coroutine resumes once the overlay has closed, and closing without a choice gives nullopt.
 */
#include "features/pos/presentation/widgets/pos_customer_picker_presenter.h"

#include "core/providers/provider_scope.h"
#include "features/customer/presentation/widgets/customer_form.h"
#include "features/pos/presentation/widgets/pos_customer_picker.h"
#include "presentation/widgets/app_bottom_sheet.h"
#include "presentation/widgets/barrier_dialog.h"
#include "presentation/widgets/overlay_host.h"

#include <QFrame>
#include <QVBoxLayout>

#include <algorithm>

namespace tallora {

QCoro::Task<std::optional<Customer>> PosCustomerPickerPresenter::show(QWidget* context) {
  ProviderContainer* container = context ? ProviderScope::maybeOf(context) : nullptr;
  // A null context, or one with no provider scope, ends here with no customer and nothing opened.
  if (!container) co_return std::nullopt;
  QWidget* host = OverlayHost::of(context);
  const QPointer<QWidget> navigator(context);

  if (host->width() < 700) {
    const AppBottomSheet::Builder builder = [container, navigator]() -> QWidget* {
      auto* picker = new PosCustomerPicker(container);
      picker->setNavigator(navigator);
      QObject::connect(picker, &PosCustomerPicker::chosen, picker, [picker](const Customer& customer) {
        AppBottomSheet::close(picker, QVariant::fromValue(customer));
      });
      QObject::connect(picker, &PosCustomerPicker::closeRequested, picker,
                       [picker] { AppBottomSheet::close(picker); });
      return picker;
    };
    QCoro::Task<QVariant> sheet = AppBottomSheet::show(context, builder);
    const QVariant result = co_await std::move(sheet);
    // An invalid variant, or one that holds some other type, counts as no choice.
    if (result.isValid() && result.canConvert<Customer>()) co_return result.value<Customer>();
    co_return std::nullopt;
  }

  auto* panel = new QFrame;
  panel->setObjectName(QStringLiteral("AppDialogPanel"));
  auto* inner = new QVBoxLayout(panel);
  inner->setContentsMargins(0, 0, 0, 0);
  auto* picker = new PosCustomerPicker(container, panel);
  picker->setNavigator(navigator);
  inner->addWidget(picker);
  // A tap on the barrier or Escape closes it without a customer.
  auto* dialog = new BarrierDialog(host, panel, true);
  dialog->setObjectName(QStringLiteral("PosCustomerPickerDialog"));
  const auto place = [dialog, panel, host] {
    // A host of 700 or more gives 580. The narrower widths come up when the host has shrunk by a
    // later call: 600 gives 544, and 500 is the floor.
    const int width = std::clamp(host->width() - 56, 500, 580);
    const int natural = panel->hasHeightForWidth() ? panel->heightForWidth(width) : panel->sizeHint().height();
    // The smallest limit wins: in a host 600 high, a panel that wants 650 gets 544.
    dialog->setPanelSize(width, std::min({natural, 720, host->height() - 56}));
  };
  place();
  QObject::connect(picker, &PosCustomerPicker::contentChanged, dialog, place);
  std::optional<Customer> outcome;
  QObject::connect(picker, &PosCustomerPicker::chosen, dialog, [&outcome, dialog](const Customer& customer) {
    // A choice that arrives once the dialog is hidden is dropped: outcome belongs to the
    // coroutine's frame and must not be written after it returns.
    if (dialog->isHidden()) return;
    outcome = customer;
    dialog->accept();
  });
  QObject::connect(picker, &PosCustomerPicker::closeRequested, dialog, [dialog] { dialog->reject(); });
  co_await openUntilClosed(dialog);
  co_return outcome;
}

}  // namespace tallora
