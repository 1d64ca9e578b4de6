/*
 * Turns a business area into text: a Spanish label, an identifier spelled like the enumerator, and
 * that identifier behind the type's name. The functions keep no state beyond one list built on
 * first use. A new enumerator has to be entered by hand in that list and in both switches.
 */
#include "features/assistant/domain/assistant_module.h"

namespace tallora::assistant_module {

using namespace Qt::StringLiterals;

// Built once, on the first call, then shared by reference for the rest of the run. The order is
// the enum's, and `unknown` closes the list, so a caller that wants only real areas has to filter
// with isKnown().
const QList<AssistantModule>& all() {
  static const QList<AssistantModule> modules{
      AssistantModule::customer,    AssistantModule::invoice,       AssistantModule::inventory,
      AssistantModule::product,     AssistantModule::category,      AssistantModule::tax,
      AssistantModule::creditNote,  AssistantModule::debitNote,     AssistantModule::purchaseSettlement,
      AssistantModule::withholding, AssistantModule::remissionGuide, AssistantModule::company,
      AssistantModule::analytics,   AssistantModule::unknown};
  return modules;
}

QString label(AssistantModule module) {
  switch (module) {
    case AssistantModule::customer: return u"Clientes"_s;
    case AssistantModule::invoice: return u"Facturación"_s;
    case AssistantModule::inventory: return u"Inventario"_s;
    case AssistantModule::product: return u"Productos"_s;
    case AssistantModule::category: return u"Categorías"_s;
    case AssistantModule::tax: return u"Impuestos"_s;
    case AssistantModule::creditNote: return u"Notas de crédito"_s;
    case AssistantModule::debitNote: return u"Notas de débito"_s;
    case AssistantModule::purchaseSettlement: return u"Liquidaciones de compra"_s;
    case AssistantModule::withholding: return u"Retenciones"_s;
    case AssistantModule::remissionGuide: return u"Guías de remisión"_s;
    case AssistantModule::company: return u"Empresa"_s;
    case AssistantModule::analytics: return u"Reportes"_s;
    case AssistantModule::unknown: return u"Desconocido"_s;
  }
  // Reached only by a value outside the enumerators, such as a cast integer. With no default in
  // the switch, a compiler can warn about an enumerator left out.
  return QString();
}

QString name(AssistantModule module) {
  switch (module) {
    case AssistantModule::customer: return u"customer"_s;
    case AssistantModule::invoice: return u"invoice"_s;
    case AssistantModule::inventory: return u"inventory"_s;
    case AssistantModule::product: return u"product"_s;
    case AssistantModule::category: return u"category"_s;
    case AssistantModule::tax: return u"tax"_s;
    case AssistantModule::creditNote: return u"creditNote"_s;
    case AssistantModule::debitNote: return u"debitNote"_s;
    case AssistantModule::purchaseSettlement: return u"purchaseSettlement"_s;
    case AssistantModule::withholding: return u"withholding"_s;
    case AssistantModule::remissionGuide: return u"remissionGuide"_s;
    case AssistantModule::company: return u"company"_s;
    case AssistantModule::analytics: return u"analytics"_s;
    case AssistantModule::unknown: return u"unknown"_s;
  }
  return QString();
}

// creditNote gives "AssistantModule.creditNote"; a value outside the enumerators gives the bare
// prefix.
QString toString(AssistantModule module) { return u"AssistantModule."_s + name(module); }

}  // namespace tallora::assistant_module
