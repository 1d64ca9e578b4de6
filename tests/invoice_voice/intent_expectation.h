/*
 * Builds the expected outcome of one parsed utterance and compares it with the intent the parser
 * produced. A table row makes its expectation with one of the expect helpers, meets gives the
 * verdict, and the describe overloads print both sides in the same layout so a mismatch can be
 * read line against line.
 */
#pragma once

#include "features/pos/application/voice/invoice_voice_intent.h"

#include <QList>
#include <QString>

#include <cmath>
#include <optional>
#include <string>

namespace tallora::testing {

// What a table row expects of an intent; the raw text is checked apart.
struct IntentExpectation {
  InvoiceVoiceIntentType type = InvoiceVoiceIntentType::unknown;
  std::optional<QString> customerQuery;
  QList<InvoiceVoiceProductOperation> operations;
};

// Leaves the customer and the operations empty, which is itself a demand: meets rejects an intent
// of this type that carries either.
inline IntentExpectation expectType(InvoiceVoiceIntentType type) { return {.type = type}; }

inline IntentExpectation expectCustomer(const QString& query) {
  return {.type = InvoiceVoiceIntentType::selectCustomer, .customerQuery = query};
}

inline InvoiceVoiceProductOperation op(InvoiceVoiceProductOperationType type, const QString& product,
                                       std::optional<double> quantity, std::optional<double> unitPrice = std::nullopt) {
  return {.type = type, .productQuery = product, .quantity = quantity, .unitPrice = unitPrice};
}

// The intent type follows from the operations' type.
inline IntentExpectation expectOps(const QList<InvoiceVoiceProductOperation>& operations) {
  // The list must not be empty, since first() needs an element; only that first operation decides
  // the type.
  return {.type = invoice_voice_product_operation_type::intentType(operations.first().type),
          .operations = operations};
}

// Two absent amounts match, but an absent one never equals 0. The tolerance lets 0.1 + 0.2 match
// 0.3.
inline bool sameAmount(const std::optional<double>& a, const std::optional<double>& b) {
  return a.has_value() == b.has_value() && (!a || std::abs(*a - *b) < 1e-9);
}

inline std::string describe(const IntentExpectation& e) {
  InvoiceVoiceIntent intent{.type = e.type, .customerQuery = e.customerQuery, .productOperations = e.operations};
  QString text = intent.toString();
  for (const auto& operation : e.operations) text += QStringLiteral("\n    ") + operation.toString();
  return text.toStdString();
}

inline std::string describe(const InvoiceVoiceIntent& intent) {
  QString text = intent.toString();
  for (const auto& operation : intent.productOperations) text += QStringLiteral("\n    ") + operation.toString();
  return text.toStdString();
}

inline bool meets(const InvoiceVoiceIntent& intent, const IntentExpectation& e) {
  if (intent.type != e.type || intent.customerQuery != e.customerQuery) return false;
  // Equal sizes make the indexing below valid; operations are then compared by position, so their
  // order counts.
  if (intent.productOperations.size() != e.operations.size()) return false;
  for (qsizetype i = 0; i < e.operations.size(); ++i) {
    const auto& got = intent.productOperations[i];
    const auto& want = e.operations[i];
    if (got.type != want.type || got.productQuery != want.productQuery || !sameAmount(got.quantity, want.quantity) ||
        !sameAmount(got.unitPrice, want.unitPrice)) {
      return false;
    }
  }
  return true;
}

}  // namespace tallora::testing
