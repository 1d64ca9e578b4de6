#pragma once

#include "core/json/ordered_json.h"
#include "features/documents/data/electronic_documents_api.h"
#include "features/documents/domain/document_form_data.h"
#include "features/documents/domain/document_form_submit_result.h"

#include <QByteArray>
#include <QCoroTask>
#include <QDateTime>
#include <QString>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>

namespace tallora {

class Clock;

// Sends one open form's document exactly once whatever the network does.
//
// The first submit checks the record, builds the body and keeps its JSON text
// and the idempotency key. A failure that may have reached the server (a
// time-out, a lost reply, another status) keeps both: the next submit resends
// those very bytes under the same key, whatever the record holds by then, so
// the server answers the document it made instead of a second one. A refusal
// (400, 422, or an envelope with "success" false) and `releaseRequest`, called
// whenever the form unlocks for editing, drop both: the next submit sends what
// the form holds then under a new key. A failed check sends nothing and keeps
// the key.
//
// Every request goes through the client given at creation, with its tenant
// and user. One submit at a time (the form guarantees it); a submit in flight
// keeps the coordinator alive.
class DocumentSubmitCoordinator : public std::enable_shared_from_this<DocumentSubmitCoordinator> {
 public:
  using KeyGenerator = std::function<QString()>;
  // How long a creation may take before it counts as timed out (and retryable).
  static constexpr std::chrono::seconds kTimeout{30};
  // What starts the refusal of a supplier's or a carrier's identification,
  // before the reason a customer's would be refused.
  static const QString kPartyIdentification;
  static const QString kCarrierIdentification;

  DocumentSubmitCoordinator(std::shared_ptr<ElectronicDocumentsApi> api, QString firstKey, Clock& clock,
                            KeyGenerator nextKey = &randomKey, std::chrono::milliseconds timeout = kTimeout);

  const std::shared_ptr<ElectronicDocumentsApi>& api() const { return api_; }
  const QString& idempotencyKey() const { return key_; }
  bool holdsRequest() const { return cachedBody_.has_value(); }

  // Never fails: every error becomes a result.
  QCoro::Task<DocumentFormSubmitResult> submit(DocumentFormData data);
  // Forgets the kept body and, when one was sent, its key.
  void releaseRequest();

  // The body of the create request, keys in the contract's order; a
  // FormatException with the user's message when a check fails.
  static OrderedJsonObject buildRequest(const DocumentFormData& data, const QDateTime& now);
  // "TEST" or "PRODUCTION" for an environment as servers spell it; none when unknown.
  static std::optional<QString> environmentOf(const QString& environment);
  static QString randomKey();

 private:
  std::shared_ptr<ElectronicDocumentsApi> api_;
  QString key_;
  Clock& clock_;
  KeyGenerator nextKey_;
  std::chrono::milliseconds timeout_;
  std::optional<QByteArray> cachedBody_;
};

}  // namespace tallora
