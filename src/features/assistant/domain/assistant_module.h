#pragma once

#include <QList>
#include <QString>

namespace tallora {

// The business area a request to the assistant is about.
enum class AssistantModule {
  customer, invoice, inventory, product, category, tax, creditNote, debitNote, purchaseSettlement,
  withholding, remissionGuide, company, analytics, unknown
};

namespace assistant_module {
const QList<AssistantModule>& all();
// "Clientes", "Facturación", …
QString label(AssistantModule module);
QString name(AssistantModule module);
// "AssistantModule." and the name.
QString toString(AssistantModule module);
inline bool isKnown(AssistantModule module) { return module != AssistantModule::unknown; }
}  // namespace assistant_module

}  // namespace tallora
