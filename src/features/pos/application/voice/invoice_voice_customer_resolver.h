#pragma once

#include "features/customer/domain/usecases/customer_use_cases.h"
#include "features/pos/application/voice/invoice_voice_customer_resolution.h"

#include <QCoroTask>
#include <QList>
#include <QString>

#include <memory>
#include <optional>

namespace tallora {

// Turns the spoken customer of a sale (a name, an identification or the
// final consumer) into one customer: searches page 0 of the customers,
// decides between one customer, candidates and nothing, picks among
// candidates from a spoken answer and words the question that reads them
// out. Stateless; `resolve` is virtual so the conversation's tests can hold a
// lookup and complete it by hand.
class InvoiceVoiceCustomerResolver {
 public:
  static constexpr int kPageSize = 10;

  explicit InvoiceVoiceCustomerResolver(std::shared_ptr<GetCustomersUseCase> getCustomers)
      : getCustomers_(std::move(getCustomers)) {}
  virtual ~InvoiceVoiceCustomerResolver() = default;

  // `isDirectCommand`: a push-to-talk command, which accepts a single row
  // only when it clearly names it. Fails when a customer request fails.
  virtual QCoro::Task<InvoiceVoiceCustomerResolution> resolve(QString words, bool isDirectCommand) const;
  // The candidate an answer names: by ordinal or number, identification or
  // its last digits, or name; none when nothing names exactly one.
  std::optional<Customer> resolveCandidate(const QList<Customer>& candidates, const QString& answer) const;
  QString buildDisambiguationMessage(const QList<Customer>& candidates) const;
  static QString describeCandidate(const Customer& customer);

  static QString _normalize(const QString& text);
  static QString _normalizeIdentification(const QString& text);
  static bool _looksLikeIdentification(const QString& digits);
  static bool _isFinalConsumerQuery(const QString& form);
  static std::optional<qsizetype> _parseCandidateIndex(const QString& form);
  static std::optional<QString> _extractIdentificationSuffix(const QString& form);

 private:
  std::shared_ptr<GetCustomersUseCase> getCustomers_;
};

}  // namespace tallora
