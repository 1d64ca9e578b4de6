#pragma once

#include "core/auth/session.h"
#include "core/providers/state_notifier.h"
#include "features/billing/invoice/domain/repositories/invoice_repository.h"
#include "features/billing/invoice/presentation/notifiers/invoice_feed_link.h"
#include "features/billing/invoice/presentation/state/sri_response_history_state.h"

#include <QCoroTask>

#include <memory>
#include <optional>

namespace tallora {

// The tax authority's answers about one invoice: read once, then kept
// current by the company's "/sri" live topic, where an answer with a known id
// moves to the top and replaces its old copy. A renewed token keeps the items
// and only reconnects the feed; another company or user reads them again.
class SriResponseHistoryNotifier final : public StateNotifier<SriResponseHistoryState> {
 public:
  SriResponseHistoryNotifier(std::shared_ptr<InvoiceRepository> repository, QString invoiceId,
                             InvoiceFeedFactory feeds, std::optional<Session> session,
                             QObject* parent = nullptr);

  void changeSession(const std::optional<Session>& session);

 protected:
  void onDisposed() override;

 private:
  QCoro::Task<> load();
  void applyEvent(const QJsonObject& event);
  void publish(const SriResponseHistoryState::Patch& patch) { setState(state().copyWith(patch)); }

  std::shared_ptr<InvoiceRepository> repository_;
  QString invoiceId_;
  InvoiceFeedLink feed_;
  quint64 loadSerial_ = 0;
};

}  // namespace tallora
