#pragma once

#include "core/providers/provider_container.h"

#include <QAbstractButton>
#include <QCoroTask>
#include <QPointer>

#include <vector>

namespace tallora {

struct PosCheckoutState;
struct PosFlowState;
struct PosState;

// The point of sale's title-bar tile for invoicing by voice. Enabled while a
// sale can take spoken commands: establishment and point chosen, nothing
// initialising, no invoice being created or shown. A tap opens voice
// invoicing and waits until it closes.
class PosInvoiceVoiceAction : public QAbstractButton {
  Q_OBJECT

 public:
  static constexpr int kSize = 40;

  explicit PosInvoiceVoiceAction(QWidget* parent = nullptr);

  static bool isAvailable(const PosFlowState& flow, const PosState& sale, const PosCheckoutState& checkout);

  QSize sizeHint() const override { return {kSize, kSize}; }

 protected:
  void showEvent(QShowEvent* event) override;
  void paintEvent(QPaintEvent* event) override;

 private:
  static QCoro::Task<> openVoice(QPointer<PosInvoiceVoiceAction> self);
  void refresh();

  QPointer<ProviderContainer> container_;
  std::vector<Subscription> subscriptions_;
};

}  // namespace tallora
