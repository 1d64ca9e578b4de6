/*
 * Turns raw status strings into the labels, tones and timeline texts of the invoice screens.
 * Matching works on the normalized form, mostly by substring, so the order of the checks decides
 * the result; labels without a fixed text come from the raw status.
 */
#include "features/billing/invoice/presentation/state/invoice_status.h"

namespace tallora::invoice_status {
namespace {

// Expects normalized input. NO_AUTORIZADO also contains AUTORIZADO, hence the second test.
bool authorized(const QString& s) { return s.contains(QLatin1String("AUTORIZADO")) && !s.contains(QLatin1String("NO_")); }

QString blanks(const QString& status) { return QString(status).replace(u'_', u' ').trimmed(); }

}  // namespace

// Trims first, so outer blanks do not become underscores: " no autorizado " gives NO_AUTORIZADO.
QString normalized(const QString& status) { return status.trimmed().toUpper().replace(u' ', u'_'); }

QString listLabel(const QString& status) {
  if (normalized(status) == QLatin1String("RIDE_GENERADO")) return QStringLiteral("AUTORIZADO");
  return blanks(status);
}

InvoiceStatusTone listTone(const QString& status) {
  const QString s = normalized(status);
  // RIDE_GENERADO must be caught here, or the GENERADO test below would make it inProgress.
  if (s == QLatin1String("RIDE_GENERADO") || authorized(s)) return InvoiceStatusTone::done;
  if (s.contains(QLatin1String("ERROR")) || s.contains(QLatin1String("NO_AUTORIZADO"))) return InvoiceStatusTone::failed;
  if (s.contains(QLatin1String("PROCES")) || s.contains(QLatin1String("GENERADO"))) return InvoiceStatusTone::inProgress;
  return InvoiceStatusTone::other;
}

QString pillLabel(const QString& status) {
  if (normalized(status) == QLatin1String("RIDE_GENERADO")) return QStringLiteral("AUTORIZADO");
  return blanks(status).toUpper();
}

InvoiceStatusTone pillTone(const QString& status) { return listTone(status); }

QString timelineTitle(const QString& status) {
  const QString s = normalized(status);
  if (authorized(s)) return QStringLiteral("Factura autorizada");
  if (s == QLatin1String("RECIBIDA")) return QStringLiteral("Factura recibida");
  if (s.contains(QLatin1String("PROCES"))) return QStringLiteral("Procesando factura");
  if (s.contains(QLatin1String("NO_AUTORIZADO"))) return QStringLiteral("Factura no autorizada");
  if (s.contains(QLatin1String("ERROR"))) return QStringLiteral("Error de procesamiento");
  return blanks(status);
}

QString timelineMessage(const QString& message, const QString& status) {
  const QString s = normalized(status);
  if (authorized(s)) return QStringLiteral("Autorización completada correctamente");
  if (s == QLatin1String("RECIBIDA")) return QStringLiteral("Comprobante recibido correctamente");
  // Other statuses keep the message they came with.
  return message;
}

InvoiceStatusTone timelineTone(const QString& status) {
  const QString s = normalized(status);
  if (s == QLatin1String("RIDE_GENERADO") || s == QLatin1String("RECIBIDA") || authorized(s)) {
    return InvoiceStatusTone::done;
  }
  // These stems are tested before PROCES, so a status holding both ERROR and PROCES counts as
  // failed. RECHAZ and DEVUEL fail only here; listTone has no test for them.
  for (const char* word : {"ERROR", "RECHAZ", "DEVUEL", "NO_AUTORIZADO"}) {
    if (s.contains(QLatin1String(word))) return InvoiceStatusTone::failed;
  }
  if (s.contains(QLatin1String("PROCES")) || s.contains(QLatin1String("GENERADO"))) return InvoiceStatusTone::inProgress;
  return InvoiceStatusTone::other;
}

}  // namespace tallora::invoice_status
