#pragma once

#include "features/customer/domain/entities/customer.h"

#include <QList>
#include <QString>

#include <optional>

namespace tallora {

enum class InvoiceVoiceCustomerResolutionType { found, multiple, notFound };

// What a spoken customer came to: one customer, candidates to choose
// from (in the order of the page), or nothing. Immutable.
class InvoiceVoiceCustomerResolution {
 public:
  static InvoiceVoiceCustomerResolution found(Customer customer);
  static InvoiceVoiceCustomerResolution multiple(QList<Customer> candidates);
  static const InvoiceVoiceCustomerResolution& notFound();

  InvoiceVoiceCustomerResolutionType type() const { return type_; }
  const std::optional<Customer>& customer() const { return customer_; }
  const QList<Customer>& candidates() const { return candidates_; }

  // Diagnostics: the type, the customer's id and the number of candidates.
  QString toString() const;

 private:
  InvoiceVoiceCustomerResolution(InvoiceVoiceCustomerResolutionType type, std::optional<Customer> customer,
                                 QList<Customer> candidates)
      : type_(type), customer_(std::move(customer)), candidates_(std::move(candidates)) {}

  InvoiceVoiceCustomerResolutionType type_;
  std::optional<Customer> customer_;
  QList<Customer> candidates_;
};

}  // namespace tallora
