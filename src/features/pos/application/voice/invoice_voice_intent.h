#pragma once

#include "features/pos/application/voice/invoice_voice_intent_type.h"
#include "features/pos/application/voice/invoice_voice_product_operation.h"

#include <QList>
#include <QString>

#include <optional>

namespace tallora {

// What one utterance of the cashier asks of the sale, as the parser read it.
struct InvoiceVoiceIntent {
  InvoiceVoiceIntentType type = InvoiceVoiceIntentType::unknown;
  // The utterance it was read from.
  QString rawText;
  // For selectCustomer: a name, an identification or "Consumidor final".
  std::optional<QString> customerQuery;
  // For the product intents: one or more operations in spoken order.
  QList<InvoiceVoiceProductOperation> productOperations;

  static InvoiceVoiceIntent simple(const QString& rawText, InvoiceVoiceIntentType type);
  static InvoiceVoiceIntent unknown(const QString& rawText);
  static InvoiceVoiceIntent selectCustomer(const QString& customerQuery, const QString& rawText);
  static InvoiceVoiceIntent products(const QList<InvoiceVoiceProductOperation>& operations, const QString& rawText,
                                     InvoiceVoiceIntentType type);

  // Operations present and every one valid.
  bool hasValidProductOperations() const;
  bool isValid() const;

  QString toString() const;
  bool operator==(const InvoiceVoiceIntent&) const = default;
};

}  // namespace tallora
