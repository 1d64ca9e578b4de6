#pragma once

#include "features/pos/presentation/voice/invoice_voice_presenter_result.h"

#include <QCoroTask>

#include <optional>

class QWidget;

namespace tallora {

// Opens the voice invoicing sheet over the point of sale: a dialog in a
// window at least 700 wide, a bottom sheet below. Completes with
// `openConfirmation` when the conversation asked for the sale confirmation,
// and with none when it was closed any other way (the close button, a tap
// outside, Escape, a drag down).
class InvoiceVoicePresenter {
 public:
  static constexpr int kDialogFromWidth = 700;

  static QCoro::Task<std::optional<InvoiceVoicePresenterResult>> show(QWidget* context);

  // The dialog's panel for a window of `window`: 520 to 680 wide and 400 to
  // 760 high, 24 from every edge where the window allows.
  static QSize dialogSize(const QSize& window);
};

}  // namespace tallora
