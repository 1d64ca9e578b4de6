#pragma once

#include "core/auth/session.h"
#include "core/providers/state_notifier.h"
#include "features/billing/invoice/domain/repositories/invoice_repository.h"
#include "features/billing/invoice/presentation/notifiers/invoice_feed_link.h"
#include "features/billing/invoice/presentation/state/invoice_list_state.h"

#include <QCoroTask>
#include <QJsonObject>

#include <functional>
#include <memory>
#include <optional>

namespace tallora {

// The company's invoices, 20 to a page, newest first, kept current by the
// live feed: an event for a row on the page changes that row in place; any
// other event reloads the first page of the current search.
//
// Every load carries a sequence number; a reply for a load that a newer one
// overtook is dropped, so rows of an older search never show under a newer
// one. A page change is ignored while a load runs.
//
// A renewed token is the same session (same company and user): the page, the
// search and the rows stay, and only the live feed reconnects with the new
// token. Another company or user starts over from page 0 of no search.
class InvoiceListNotifier final : public StateNotifier<InvoiceListState> {
 public:
  using FeedFactory = InvoiceFeedFactory;

  InvoiceListNotifier(std::shared_ptr<InvoiceRepository> repository, FeedFactory feeds,
                      std::optional<Session> session, QObject* parent = nullptr);

  // Page 0 of `query` (trimmed), or of the current search when none is given.
  QCoro::Task<> refresh(std::optional<QString> query = std::nullopt);
  QCoro::Task<> goToPage(int page);
  QCoro::Task<> firstPage() { return goToPage(0); }
  QCoro::Task<> previousPage() { return goToPage(state().page - 1); }
  QCoro::Task<> nextPage() { return goToPage(state().page + 1); }
  QCoro::Task<> lastPage() { return goToPage(state().totalPages - 1); }

  void changeSession(const std::optional<Session>& session);

 protected:
  void onDisposed() override;

 private:
  QCoro::Task<> load(QString query, int page);
  void applyEvent(const QJsonObject& event);
  void publish(const InvoiceListState::Patch& patch) { setState(state().copyWith(patch)); }

  std::shared_ptr<InvoiceRepository> repository_;
  InvoiceFeedLink feed_;
  quint64 loadSerial_ = 0;
};

}  // namespace tallora
