#pragma once

#include "sandbox_api/route_replies.h"
#include "sandbox_api/sandbox_server.h"

#include <QHash>
#include <QJsonArray>
#include <QJsonObject>
#include <QList>
#include <QObject>
#include <QStringList>

#include <QSet>

#include <chrono>
#include <memory>
#include <optional>
#include <vector>

class QHttpServerResponder;

namespace tallora::sandbox {

// The invoices of the sandbox under "/billing/invoices": quotes and creations
// whose totals come from the catalogue's products (price as sent, the
// product's IVA, ICE and IRBPNR rates), the list, the detail, the stored
// documents, the e-mail and authorization retries and the SRI history.
//
// Quotes and creations answer in the strict {"body": {"success", "data"}}
// envelope. A price below the product's base price counts as a discount.
// Invoices are numbered per emission point, from the point's invoice
// sequence. A creation with an "Idempotency-Key" already used answers the
// invoice first created with it, creating nothing; with another body it is
// refused (409 "IDEMPOTENCY_CONFLICT"). A cashier quotes and
// creates only on the emission points assigned to them (else a 403).
// Refusals answer in one of two styles that tests choose, as the catalogue's
// do. Tests can make quotes and creations slow, and lose the reply of a
// creation after the invoice was made.
class SandboxInvoices : public QObject, public RouteReplyHooks {
  Q_OBJECT

 public:
  enum class RefusalStyle { errorStatus, envelope };

  explicit SandboxInvoices(SandboxServer& server);
  static SandboxInvoices* of(SandboxServer& server);

  void setRefusalStyle(RefusalStyle style) { style_ = style; }
  // Quotes and creations answer this long after they came in (0: at once).
  void setSlowReplies(std::chrono::milliseconds delay) { slowReplies_ = delay; }
  // The next `count` creations do their work (create, or find by key) and
  // then close the connection without answering.
  void dropCreateReplies(int count = 1) { createRepliesToDrop_ = count; }
  // The emission points a user with the role CASHIER may invoice on.
  void assignEmissionPoints(const QString& userId, const QStringList& pointIds) {
    assignments_.insert(userId, pointIds);
  }
  // The emission points the caller may use when the caller is a cashier;
  // none for every other role (no restriction) or an unknown token.
  std::optional<QStringList> cashierPoints(const SandboxRequest& request) const;

  // The delay between two lifecycle steps; none: only `advanceLifecycle` moves them.
  void setLifecycleStep(std::optional<std::chrono::milliseconds> step) { lifecycleStep_ = step; }
  // Moves the invoice one step on now; false when it has reached its end.
  bool advanceLifecycle(const QString& invoiceId);
  // Invoices with this product or customer are not authorised.
  void markRejected(const QString& productOrCustomerId) { rejected_.insert(productOrCustomerId); }
  // Keeps the replies of the invoice searches until released (their work is done at once).
  void holdSearches(bool hold) { holdSearches_ = hold; }
  // Sends one held search reply, the `index`-th in arrival order; the others stay held.
  void releaseHeldSearch(int index);
  int heldSearches() const { return static_cast<int>(heldSearches_.size()); }

  // A search reply of `rows` invoices in one page, as a server that ignores
  // the page size would send: each row a pending sale of the final consumer
  // with an id of its own ("bulk-0", "bulk-1"…), about 460 bytes. For
  // `replyOnce` on "GET /billing/invoices/search".
  SandboxResponse oversizeSearchPage(int rows) const;

  // Restamps an invoice's emission, as a server writing another zone would.
  void setEmissionDate(const QString& invoiceId, const QString& stamp) {
    for (QJsonObject& record : invoices_) {
      if (record.value(QStringLiteral("id")).toString() == invoiceId) record.insert(QStringLiteral("emissionDate"), stamp);
    }
  }
  // Created invoices, oldest first.
  const QList<QJsonObject>& invoices() const { return invoices_; }
  std::optional<QJsonObject> invoice(const QString& id) const;
  // The company whose token created the invoice (empty without sessions).
  QString tenantOf(const QString& invoiceId) const { return tenantByInvoice_.value(invoiceId); }
  // "POST /billing/invoices/:id/email" and retries received, in order.
  const QStringList& emailsResent() const { return emailsResent_; }
  const QStringList& retriedIds() const { return retriedIds_; }

  // The RIDE the sandbox draws for an invoice (A4, one page per 30 lines),
  // drawn once per state of the invoice and then served as stored, the same
  // bytes every time (a fresh drawing would carry a new creation time).
  QByteArray pdfOf(const QJsonObject& invoice) const;
  QByteArray xmlOf(const QJsonObject& invoice) const;
  // The detail as "GET /billing/invoices/:id" answers it.
  QJsonObject detailOf(const QJsonObject& invoice) const;
  // The invoice's buyer (the final consumer when its customer is unknown).
  QJsonObject customerOf(const QJsonObject& invoice) const;

 private:
  using Handler = SandboxResponse (SandboxInvoices::*)(const SandboxRequest&);
  QByteArray drawPdf(const QJsonObject& detail) const;
  mutable QHash<QByteArray, QByteArray> pdfByDetail_;
  void serve(const QString& method, const QString& pattern, Handler handler);

  SandboxResponse quote(const SandboxRequest& request);
  SandboxResponse create(const SandboxRequest& request);
  SandboxResponse createInvoice(const SandboxRequest& request);
  SandboxResponse search(const SandboxRequest& request);
  SandboxResponse detail(const SandboxRequest& request);
  SandboxResponse document(const SandboxRequest& request);
  SandboxResponse resendEmail(const SandboxRequest& request);
  SandboxResponse retryAuthorization(const SandboxRequest& request);
  SandboxResponse sriResponses(const SandboxRequest& request);

  void scheduleStep(const QString& invoiceId);
  void publish(const QString& invoiceId, const QString& suffix, const QJsonObject& event);
  void recordSriAnswer(const QString& invoiceId, const QString& status, const QString& type, const QString& message);
  void respondToSearch(const SandboxRequest& request, QHttpServerResponder&& responder);

  SandboxResponse refusal(int status, const QString& code, const QString& message,
                          const QJsonArray& errors = {}) const;
  SandboxResponse strictOk(const QJsonObject& data) const;
  // The totals of a request body and its lines with the taxes each carries,
  // or the refusal when it is unusable.
  // `ownCatalogue`: the caller's company holds the catalogue's products.
  std::optional<SandboxResponse> computeTotals(const QJsonObject& body, QJsonObject* totals, QJsonArray* details,
                                               bool ownCatalogue) const;
  // Whether the invoice is the caller's company's (every invoice without sessions).
  bool belongsToCaller(const QString& invoiceId, const SandboxRequest& request) const;
  // The 403 for a cashier's emission point that is not assigned to them.
  std::optional<SandboxResponse> refusedEmissionPoint(const SandboxRequest& request) const;
  // The next invoice number of an emission point, its sequence moved on.
  QString takeSequential(const QString& pointId);

  SandboxServer& server_;
  RefusalStyle style_ = RefusalStyle::errorStatus;
  QList<QJsonObject> invoices_;
  QHash<QString, QString> invoiceByKey_;
  QHash<QString, QJsonObject> bodyByKey_;
  QHash<QString, QString> tenantByInvoice_;
  QStringList emailsResent_;
  QStringList retriedIds_;
  int nextSequential_ = 1;
  QHash<QString, int> nextByPoint_;
  QHash<QString, QStringList> assignments_;
  std::chrono::milliseconds slowReplies_{0};
  std::optional<std::chrono::milliseconds> lifecycleStep_{std::chrono::seconds(3)};
  QSet<QString> rejected_;
  QHash<QString, QJsonArray> sriHistory_;
  bool holdSearches_ = false;
  std::vector<std::unique_ptr<QHttpServerResponder>> heldSearches_;
  std::vector<SandboxResponse> heldSearchReplies_;
  int createRepliesToDrop_ = 0;
};

// Adds the invoice routes. Needs the catalogue for the products.
void installInvoiceRoutes(SandboxServer& server);

}  // namespace tallora::sandbox
