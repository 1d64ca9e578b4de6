#pragma once

#include "sandbox_api/sandbox_server.h"

#include <QHash>
#include <QJsonObject>
#include <QList>
#include <QObject>

#include <optional>

namespace tallora::sandbox {

// The invoices of the sandbox under "/billing/invoices": quotes and creations
// whose totals come from the catalogue's products (price as sent, the
// product's IVA, ICE and IRBPNR rates), the list, the detail, the stored
// documents, the e-mail and authorization retries and the SRI history.
//
// Quotes and creations answer in the strict {"body": {"success", "data"}}
// envelope. A creation with an "Idempotency-Key" already used answers the
// invoice first created with it, creating nothing. Refusals answer in one of
// two styles that tests choose, as the catalogue's do.
class SandboxInvoices : public QObject {
  Q_OBJECT

 public:
  enum class RefusalStyle { errorStatus, envelope };

  explicit SandboxInvoices(SandboxServer& server);
  static SandboxInvoices* of(SandboxServer& server);

  void setRefusalStyle(RefusalStyle style) { style_ = style; }
  // Answers the next request of "METHOD /path" with `reply` instead.
  void replyOnce(const QString& methodAndPath, SandboxResponse reply);

  // Created invoices, oldest first.
  const QList<QJsonObject>& invoices() const { return invoices_; }
  std::optional<QJsonObject> invoice(const QString& id) const;
  // "POST /billing/invoices/:id/email" and retries received, in order.
  const QStringList& emailsResent() const { return emailsResent_; }
  const QStringList& retriedIds() const { return retriedIds_; }

  // The PDF the sandbox stores for an invoice.
  static QByteArray pdfOf(const QJsonObject& invoice);

 private:
  using Handler = SandboxResponse (SandboxInvoices::*)(const SandboxRequest&);
  void serve(const QString& method, const QString& pattern, Handler handler);

  SandboxResponse quote(const SandboxRequest& request);
  SandboxResponse create(const SandboxRequest& request);
  SandboxResponse search(const SandboxRequest& request);
  SandboxResponse detail(const SandboxRequest& request);
  SandboxResponse document(const SandboxRequest& request);
  SandboxResponse resendEmail(const SandboxRequest& request);
  SandboxResponse retryAuthorization(const SandboxRequest& request);
  SandboxResponse sriResponses(const SandboxRequest& request);

  SandboxResponse refusal(int status, const QString& code, const QString& message) const;
  SandboxResponse strictOk(const QJsonObject& data) const;
  // The totals of a request body, or the refusal when it is unusable.
  std::optional<SandboxResponse> computeTotals(const QJsonObject& body, QJsonObject* totals) const;

  SandboxServer& server_;
  RefusalStyle style_ = RefusalStyle::errorStatus;
  QList<QJsonObject> invoices_;
  QHash<QString, QString> invoiceByKey_;
  QHash<QString, QList<SandboxResponse>> canned_;
  QStringList emailsResent_;
  QStringList retriedIds_;
  int nextSequential_ = 1;
};

// Adds the invoice routes. Needs the catalogue for the products.
void installInvoiceRoutes(SandboxServer& server);

}  // namespace tallora::sandbox
