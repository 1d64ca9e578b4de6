#pragma once

#include "features/customer/application/voice/customer_voice_flow_result.h"
#include "features/customer/domain/usecases/customer_use_cases.h"

#include <QCoroTask>
#include <QList>
#include <QString>

#include <memory>
#include <utility>

namespace tallora {

// Registers a customer by conversation: asks for the identification type,
// the identification, the name, the address, the e-mail and the telephone,
// skipping what is known, looks a RUC up at the tax authority, and ends with
// a summary the user confirms, corrects or cancels. It keeps no state: the
// caller hands each call the draft and step of the previous result. It never
// creates the customer (the result says `shouldCreateCustomer`) and never
// throws: a failed lookup or an invalid value is a result with `hasError`.
class CustomerVoiceFlow {
 public:
  // Keys "typeId", "identification", "name", "address", "email", "phone".
  using Parameters = QList<std::pair<QString, QString>>;

  explicit CustomerVoiceFlow(std::shared_ptr<LookupSriTaxpayerUseCase> lookup) : lookup_(std::move(lookup)) {}

  CustomerVoiceFlowResult start() const;
  QCoro::Task<CustomerVoiceFlowResult> process(CustomerCreationDraft draft, CustomerCreationStep step, QString text) const;
  // The values a recognised command already carried, applied in the order
  // above; the first invalid one ends the call at its step.
  QCoro::Task<CustomerVoiceFlowResult> processParameters(CustomerCreationDraft draft, Parameters parameters) const;

  static QString confirmationPrompt(const CustomerCreationDraft& draft);
  // What the conversation's answers and corrections are read from, for a recogniser.
  static QStringList spokenPhrases();

 private:
  QCoro::Task<CustomerVoiceFlowResult> processSriLookup(CustomerCreationDraft draft) const;
  static CustomerVoiceFlowResult processConfirmation(const CustomerCreationDraft& draft, const QString& text);
  // The next question, or the summary once every field is there.
  static CustomerVoiceFlowResult nextQuestion(const CustomerCreationDraft& draft, const QString& lead = QString());

  std::shared_ptr<LookupSriTaxpayerUseCase> lookup_;
};

}  // namespace tallora
