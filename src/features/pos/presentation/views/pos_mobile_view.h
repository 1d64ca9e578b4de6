#pragma once

#include "core/providers/provider_container.h"
#include "features/pos/presentation/notifiers/pos_checkout_notifier.h"
#include "features/pos/presentation/notifiers/pos_flow_notifier.h"
#include "features/pos/presentation/notifiers/pos_notifier.h"
#include "features/pos/presentation/state/pos_mobile_step.h"
#include "features/pos/presentation/state/pos_voice_feedback.h"
#include "features/pos/presentation/widgets/pos_push_to_talk.h"

#include <QCoroTask>
#include <QPointer>
#include <QWidget>

#include <optional>

class QLabel;
class QStackedWidget;
class QToolButton;

namespace tallora {

class PosCompletedView;
class PosCustomerStep;
class PosProcessingOverlay;
class PosProductsStep;

// The point of sale in a narrow window, one step at a time: the customer,
// then the cart (whose button opens the confirmation sheet), then the
// invoice made. It holds no sale data, only the step and the line last
// touched: the sale, the flow and the checkout keep the rest, so the view
// can be dropped and made again without losing the sale. A round button in
// the header takes spoken commands while held (push-to-talk).
class PosMobileView : public QWidget {
  Q_OBJECT

 public:
  explicit PosMobileView(QWidget* parent = nullptr);

  PosMobileStep step() const { return step_; }
  const std::optional<QString>& highlightedProductId() const { return highlighted_; }
  PosCustomerStep* customerStep() const { return customer_; }
  PosProductsStep* productsStep() const { return products_; }
  PosCompletedView* completedView() const { return completed_; }
  PosProcessingOverlay* overlay() const { return overlay_; }
  // Holds the current step's view; a change of step cross-fades it.
  QStackedWidget* stepBody() const { return body_; }
  QWidget* header() const { return header_; }
  QString title() const;
  QString subtitle() const;
  QToolButton* backButton() const { return back_; }
  QToolButton* establishmentButton() const { return establishment_; }
  QToolButton* scanButton() const { return scan_; }
  QToolButton* addButton() const { return add_; }
  PosPushToTalk* pushToTalk() const { return talk_; }

  void goTo(PosMobileStep step);
  void goBack();
  // Closes the sale and starts the next one at the customer step.
  void newSale();

  // The line to highlight after the draft went from `previous` to `next`:
  // the one line added or changed by itself; the current one when no line
  // changed and it is still there; otherwise none.
  static std::optional<QString> trackHighlight(const PosDraft& previous, const PosDraft& next,
                                               const std::optional<QString>& current);

 signals:
  void stepChanged(PosMobileStep step);

 protected:
  void showEvent(QShowEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void paintEvent(QPaintEvent* event) override;

 private:
  static QCoro::Task<> announceSaleCompleted(QPointer<PosMobileView> self);
  // The sheet of establishments; a different one starts the sale over there.
  static QCoro::Task<> openEstablishments(QPointer<PosMobileView> self);
  // One spoken command through the voice conversation, told back as a short feedback.
  static QCoro::Task<PosVoiceFeedback> executeVoice(QPointer<PosMobileView> self, QString text, bool heardForSure,
                                                    PosPushToTalk::IsCurrent isCurrent);
  std::optional<QString> establishmentId() const;
  void onSaleChanged(const PosState& sale);
  void render();
  void setHighlighted(const std::optional<QString>& productId);

  ProviderContainer* container_ = nullptr;
  ProviderSubscription<std::shared_ptr<PosNotifier>> saleSubscription_;
  ProviderSubscription<std::shared_ptr<PosCheckoutNotifier>> checkoutSubscription_;
  ProviderSubscription<std::shared_ptr<PosFlowNotifier>> flowSubscription_;
  std::shared_ptr<const PosDraft> previousDraft_;
  PosMobileStep step_ = PosMobileStep::customer;
  std::optional<QString> highlighted_;
  bool completionScheduled_ = false;
  QWidget* header_;
  QToolButton* back_;
  QLabel* title_;
  QLabel* subtitle_;
  QToolButton* establishment_;
  QToolButton* scan_;
  QToolButton* add_;
  QStackedWidget* body_;
  PosCustomerStep* customer_;
  PosProductsStep* products_;
  PosCompletedView* completed_;
  PosProcessingOverlay* overlay_;
  PosPushToTalk* talk_;
};

}  // namespace tallora
