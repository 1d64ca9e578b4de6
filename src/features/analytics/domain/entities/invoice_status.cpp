/*
 * Translates between the server's status words and the InvoiceStatus values through one constant
 * table. A status is its row number: fromApi searches the words and turns the index found into a
 * value, and the other methods index the table with that value. The rows and the enum must
 * therefore keep the same order and length, or a status would take its neighbour's word, name and
 * group.
 */
#include "features/analytics/domain/entities/invoice_status.h"

#include <array>

namespace tallora {
namespace {

// One row per InvoiceStatus::Value. The group decides how the status is counted; a returned,
// failed or unknown document counts as pending, not as rejected.
struct StatusEntry {
  const char* api;
  const char* name;
  InvoiceStatusGroup group;
};

// In declaration order; the last one matches no word.
constexpr std::array<StatusEntry, 17> kStatuses{{
    {"CREADO", "creado", InvoiceStatusGroup::pending},
    {"TICKET_GENERADO", "ticketGenerado", InvoiceStatusGroup::pending},
    {"PROCESANDO", "procesando", InvoiceStatusGroup::pending},
    {"XML_GENERADO", "xmlGenerado", InvoiceStatusGroup::pending},
    {"XML_FIRMADO", "xmlFirmado", InvoiceStatusGroup::pending},
    {"ENVIADO_SRI", "enviadoSri", InvoiceStatusGroup::pending},
    {"RECIBIDA", "recibida", InvoiceStatusGroup::pending},
    {"AUTORIZADO", "autorizado", InvoiceStatusGroup::valid},
    {"DEVUELTO", "devuelto", InvoiceStatusGroup::pending},
    {"NO_AUTORIZADO", "noAutorizado", InvoiceStatusGroup::rejected},
    {"RECHAZADO", "rechazado", InvoiceStatusGroup::rejected},
    {"RIDE_GENERADO", "rideGenerado", InvoiceStatusGroup::valid},
    {"EMAIL_ENVIADO", "emailEnviado", InvoiceStatusGroup::valid},
    {"ENTREGADO", "entregado", InvoiceStatusGroup::valid},
    {"ANULADO", "anulado", InvoiceStatusGroup::rejected},
    {"ERROR", "error", InvoiceStatusGroup::pending},
    {"", "desconocido", InvoiceStatusGroup::pending},
}};

}  // namespace

InvoiceStatus InvoiceStatus::fromApi(const QString& word) {
  // The tax authority writes some words with blanks ("NO AUTORIZADO") where
  // the server joins them with "_": both read alike.
  const QString normalized = word.trimmed().toUpper().replace(u' ', u'_');
  // Trimming came first, so outer blanks do not turn into "_". Two inner blanks would give "__",
  // which matches no row.
  if (normalized.isEmpty()) return desconocido;
  // Stops before the last row, the one for unknown words. " no autorizado " becomes
  // "NO_AUTORIZADO", matches at index 9 and is returned as noAutorizado.
  for (std::size_t i = 0; i + 1 < kStatuses.size(); ++i) {
    if (normalized == QLatin1String(kStatuses[i].api)) return static_cast<Value>(i);
  }
  return desconocido;
}

// Gives the table's spelling, not the one received: a status read from "NO AUTORIZADO" answers
// "NO_AUTORIZADO".
QString InvoiceStatus::apiText() const { return QLatin1String(kStatuses[value_].api); }

InvoiceStatusGroup InvoiceStatus::group() const { return kStatuses[value_].group; }

QString InvoiceStatus::toString() const {
  return QStringLiteral("InvoiceStatus.") + QLatin1String(kStatuses[value_].name);
}

QString invoiceStatusGroupName(InvoiceStatusGroup group) {
  switch (group) {
    case InvoiceStatusGroup::valid: return QStringLiteral("InvoiceStatusGroup.valid");
    case InvoiceStatusGroup::pending: return QStringLiteral("InvoiceStatusGroup.pending");
    case InvoiceStatusGroup::rejected: return QStringLiteral("InvoiceStatusGroup.rejected");
  }
  // A value outside the enumerators gives a null text, with no group as a fallback.
  return {};
}

}  // namespace tallora
