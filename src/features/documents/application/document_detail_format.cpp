/*
 * Turns the server's text for a document into what its page and tickets show: amounts, instants,
 * file names and ticket rows. The functions share no state. Amounts and instants that cannot be
 * read come back as text for display, whereas the numbers of a ticket row fall back to 0, so the
 * row is still printed.
 */
#include "features/documents/application/document_detail_format.h"

#include "core/errors/app_errors.h"
#include "core/json/json_reader.h"
#include "core/money/money_text.h"
#include "features/documents/domain/document_envelope.h"

#include <QDateTime>
#include <QJsonArray>
#include <QJsonDocument>
#include <QRegularExpression>
#include <QStringList>

namespace tallora {
namespace {

// The server's text of a number ("2,5" reads as 2.5); anything else (the empty text too) as 0.
double parseNum(const QString& text) { return json::machineNumber(text).value_or(0); }

}  // namespace

QString documentMoney(const QString& amount) {
  const std::optional<double> value = json::machineNumber(amount);
  if (!value) return amount.trimmed();
  return MoneyText::format(*value);
}

QString documentUnitPrice(const QString& price) {
  const std::optional<double> value = json::machineNumber(price);
  if (!value) return price.trimmed();
  return MoneyText::unitPrice(*value);
}

QString documentTimestamp(const QString& text) {
  const QString trimmed = text.trimmed();
  QDateTime instant = QDateTime::fromString(trimmed, Qt::ISODateWithMs);
  if (!instant.isValid()) instant = QDateTime::fromString(trimmed, Qt::ISODate);
  if (!instant.isValid()) return text;
  // A stamp with a zone is converted to this machine's; one without a zone is read as local time
  // already and keeps its hour.
  return instant.toLocalTime().toString(QStringLiteral("dd/MM/yyyy · HH:mm"));
}

QString safeDocumentFileName(const QString& name) {
  // Characters are replaced first, then dots are reduced: "../a b.pdf" becomes ".._a_b.pdf", then
  // "._a_b.pdf" and finally "_a_b.pdf". The ".." pass repeats because one replacement can leave
  // another pair: "...." gives ".." and only then ".".
  QString safe;
  for (const QChar c : name) {
    safe += c.isLetterOrNumber() || c == u'-' || c == u'_' || c == u'.' ? c : QChar(u'_');
  }
  while (safe.contains(QLatin1String(".."))) safe.replace(QLatin1String(".."), QStringLiteral("."));
  while (safe.startsWith(u'.')) safe.remove(0, 1);
  // Reached by an empty name or one made of dots alone; a name of slashes gives underscores
  // instead.
  return safe.isEmpty() ? QStringLiteral("documento") : safe;
}

QList<PosItem> _ticketItems(ElectronicDocumentKind kind, const DocumentDetails& details) {
  QList<PosItem> items;
  if (kind == ElectronicDocumentKind::retention) {
    for (const DocumentDetailRetention& retention : details.retentions) {
      PosItem item;
      item.productId = retention.retentionCode;
      item.name = QStringLiteral("Retencion ") + retention.retentionCode + QStringLiteral(" · Base ") +
                  (retention.base.isEmpty() ? QStringLiteral("0") : retention.base) + QStringLiteral(" (") +
                  (retention.rate.isEmpty() ? QStringLiteral("0") : retention.rate) + QStringLiteral("%)");
      // A retention has no quantity or price of its own, so it prints as one unit priced at the
      // amount retained. Its base and rate appear only in the name.
      item.quantity = 1;
      item.unitPrice = parseNum(retention.total);
      items << item;
    }
    return items;
  }
  for (const DocumentDetailLine& line : details.lines) {
    PosItem item;
    item.productId = line.code;
    item.codeMain = line.code;
    item.name = !line.description.isEmpty() ? line.description : !line.code.isEmpty() ? line.code : QStringLiteral("Detalle");
    item.quantity = parseNum(line.quantity);
    item.unitPrice = parseNum(line.unitPrice);
    items << item;
  }
  return items;
}

QList<std::pair<QString, QString>> _ticketTransport(ElectronicDocumentKind kind, const DocumentDetails& details) {
  if (kind != ElectronicDocumentKind::guide) return {};
  // A guide without transport data still gives the five labels, with empty values.
  const DocumentDetailTransport transport = details.transport.value_or(DocumentDetailTransport());
  return {{QStringLiteral("Transportista"), transport.carrierName},
          {QStringLiteral("Placa"), transport.plate},
          {QStringLiteral("Origen"), transport.originAddress},
          {QStringLiteral("Destino"), transport.destinationAddress},
          {QStringLiteral("Ruta"), transport.route}};
}

}  // namespace tallora
