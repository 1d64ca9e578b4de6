#pragma once

#include "sandbox_api/sandbox_server.h"

#include <QHash>
#include <QJsonArray>
#include <QJsonObject>
#include <QList>
#include <QObject>
#include <QTimer>

#include <chrono>
#include <optional>

namespace tallora::sandbox {

// The electronic documents issued against an invoice: credit and debit
// notes, withholdings, purchase settlements and remission guides, under
// "/billing/invoices/:invoiceId/<kind>" (creation, read, the invoice's source
// lines, the RIDE as a PDF, the XML) and "/billing/<kind>" (search).
//
// Every route needs a valid bearer token whose tenant and user are the
// request's "X-Tenant-Id" and "X-User-Id" (else 403), and a source invoice of
// that tenant (else 404). A creation is checked as a tax backend would
// (amounts not above the invoice's, quantities with two decimals, dates in
// range, retention codes, the parts each kind needs) and refused with a 422
// whose "errors" name the fields. A repeated "Idempotency-Key" answers the
// document first created with it; with another body it is refused (409).
// Tests can make creations slow and lose their reply after the work is done.
class SandboxDocuments : public QObject {
  Q_OBJECT

 public:
  explicit SandboxDocuments(SandboxServer& server);
  static SandboxDocuments* of(SandboxServer& server);

  // Answers the next request of "METHOD /path" with `reply` instead.
  void replyOnce(const QString& methodAndPath, SandboxResponse reply);
  // Creations answer this long after they came in (0: at once).
  void setSlowReplies(std::chrono::milliseconds delay) { slowReplies_ = delay; }
  // The next `count` creations do their work and then lose their reply.
  void dropCreateReplies(int count = 1) { createRepliesToDrop_ = count; }

  // Created documents, oldest first; each holds "kind" (its path segment).
  const QList<QJsonObject>& documents() const { return documents_; }

  // Authorisation. Each created document steps on its own GENERADO →
  // RECIBIDO → EN_PROCESO → AUTORIZADO, one step every `delay` (none: only
  // when a test calls `step`), recording the authority's answer of each step
  // in its SRI history. Once authorised it is e-mailed to its recipient.
  void setStepDelay(std::optional<std::chrono::milliseconds> delay);
  // Moves every document that is not final one step.
  void step();
  // Documents created from now on of `kind` ("" for any) whose total is at
  // least `minTotal` end with `finalStatus` ("NO_AUTORIZADO" after the
  // authority's review, "DEVUELTA" at reception) and the authority's messages.
  void markOutcome(const QString& kind, const QString& finalStatus, double minTotal = 0);
  // The next `count` e-mail deliveries fail.
  void failDeliveries(int count = 1) { deliveriesToFail_ = count; }

 private:
  struct Caller {
    QString tenantId;
    QString userId;
  };
  using Handler = SandboxResponse (SandboxDocuments::*)(const SandboxRequest&, const QString& kind);

  void serve(const QString& method, const QString& pattern, const QString& kind, Handler handler);
  // The caller of a request, or the refusal when its headers are not its token's.
  std::optional<SandboxResponse> refusedCaller(const SandboxRequest& request) const;
  // The source invoice of the tenant, or none.
  std::optional<QJsonObject> sourceInvoice(const SandboxRequest& request) const;
  std::optional<QJsonObject> document(const SandboxRequest& request, const QString& kind) const;

  SandboxResponse create(const SandboxRequest& request, const QString& kind);
  SandboxResponse createDocument(const SandboxRequest& request, const QString& kind);
  SandboxResponse search(const SandboxRequest& request, const QString& kind);
  SandboxResponse read(const SandboxRequest& request, const QString& kind);
  SandboxResponse sourceLines(const SandboxRequest& request, const QString& kind);
  SandboxResponse pdf(const SandboxRequest& request, const QString& kind);
  SandboxResponse xml(const SandboxRequest& request, const QString& kind);

  // Authorisation, histories and deliveries.
  struct Outcome {
    QString kind;
    QString finalStatus;
    double minTotal = 0;
  };
  qsizetype indexOf(const QString& documentId) const;
  void stepDocument(qsizetype index);
  void recordSri(const QString& documentId, const QString& phase, const QJsonObject& payload);
  void deliver(const QString& documentId);
  SandboxResponse sriResponses(const SandboxRequest& request, const QString& kind);
  SandboxResponse emails(const SandboxRequest& request, const QString& kind);
  SandboxResponse retry(const SandboxRequest& request, const QString& kind);
  SandboxResponse retryDelivery(const SandboxRequest& request, const QString& kind);
  SandboxResponse retryEmail(const SandboxRequest& request, const QString& kind);
  SandboxResponse changeRecipient(const SandboxRequest& request, const QString& kind);

  SandboxServer& server_;
  QList<QJsonObject> documents_;
  QHash<QString, QString> tenantByDocument_;
  QHash<QString, QString> documentByKey_;
  QHash<QString, QJsonObject> bodyByKey_;
  QHash<QString, int> nextSequential_;
  QHash<QString, QList<SandboxResponse>> canned_;
  std::chrono::milliseconds slowReplies_{0};
  int createRepliesToDrop_ = 0;
  QTimer stepTimer_;
  QList<Outcome> outcomes_;
  QHash<QString, QString> finalStatusByDocument_;
  QHash<QString, QJsonArray> sriByDocument_;
  QHash<QString, QJsonArray> emailsByDocument_;
  int deliveriesToFail_ = 0;
};

// Adds the document routes. Needs the invoices and the catalogue.
void installDocumentRoutes(SandboxServer& server);

}  // namespace tallora::sandbox
