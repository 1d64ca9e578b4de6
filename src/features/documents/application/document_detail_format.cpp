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

// The text form of a value; null and missing read as the empty text.
QString textOf(const QJsonValue& value) {
  if (value.isUndefined() || value.isNull()) return {};
  return json::textForm(value);
}

// "2,5" reads as 2.5; anything that does not parse (a missing value too) as 0.
double parseNum(const QJsonValue& value) {
  QString text = value.isUndefined() || value.isNull() ? QStringLiteral("null") : json::textForm(value);
  bool ok = false;
  const double number = text.replace(u',', u'.').trimmed().toDouble(&ok);
  return ok ? number : 0;
}

// A list member of `map`; none when missing or null, a FormatException when
// it holds anything else.
QJsonArray listOf(const QJsonObject& map, const QString& key) {
  const QJsonValue value = map.value(key);
  if (value.isUndefined() || value.isNull()) return {};
  if (!value.isArray()) throw FormatException(QStringLiteral("No se pudo completar la operación."));
  return value.toArray();
}

void collect(const QJsonValue& value, QStringList& lines) {
  static const QStringList keys{QStringLiteral("estado"), QStringLiteral("mensaje"),
                                QStringLiteral("message"), QStringLiteral("informacionAdicional"),
                                QStringLiteral("error"), QStringLiteral("identificador")};
  if (value.isObject()) {
    const QJsonObject map = value.toObject();
    // Qt keeps an object's keys sorted, losing the payload's order: a map's
    // own messages come first, then what its nested values hold, which is the
    // order the authority writes them in.
    for (auto it = map.begin(); it != map.end(); ++it) {
      if (keys.contains(it.key()) && !it.value().isNull()) {
        lines << (it.value().isArray() || it.value().isObject() ? json::textForm(it.value()) : textOf(it.value()));
      }
    }
    for (auto it = map.begin(); it != map.end(); ++it) {
      if (!keys.contains(it.key()) && (it.value().isObject() || it.value().isArray())) collect(it.value(), lines);
    }
  } else if (value.isArray()) {
    for (const QJsonValue& element : value.toArray()) collect(element, lines);
  }
}

}  // namespace

QString documentMoney(const QString& amount) {
  bool ok = false;
  const double value = QString(amount).replace(u',', u'.').trimmed().toDouble(&ok);
  if (!ok) return amount.trimmed();
  return MoneyText::format(value);
}

QString documentTimestamp(const QString& text) {
  const QString trimmed = text.trimmed();
  QDateTime instant = QDateTime::fromString(trimmed, Qt::ISODateWithMs);
  if (!instant.isValid()) instant = QDateTime::fromString(trimmed, Qt::ISODate);
  if (!instant.isValid()) return text;
  return instant.toLocalTime().toString(QStringLiteral("dd/MM/yyyy · HH:mm"));
}

QString sriMessage(const QJsonValue& payload) {
  QJsonValue value = payload;
  if (payload.isString()) {
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(payload.toString().toUtf8(), &error);
    if (error.error != QJsonParseError::NoError) {
      // Scalars are valid JSON too, though QJsonDocument only reads containers.
      const QJsonDocument wrapped =
          QJsonDocument::fromJson("[" + payload.toString().toUtf8() + "]", &error);
      if (error.error != QJsonParseError::NoError) return payload.toString();
      value = wrapped.array().first();
    } else {
      value = document.isArray() ? QJsonValue(document.array()) : QJsonValue(document.object());
    }
  }
  QStringList lines;
  collect(value, lines);
  if (lines.isEmpty()) return QStringLiteral("Respuesta registrada; sin mensajes adicionales.");
  return lines.join(u'\n');
}

QString safeDocumentFileName(const QString& name) {
  QString safe;
  for (const QChar c : name) {
    safe += c.isLetterOrNumber() || c == u'-' || c == u'_' || c == u'.' ? c : QChar(u'_');
  }
  while (safe.contains(QLatin1String(".."))) safe.replace(QLatin1String(".."), QStringLiteral("."));
  while (safe.startsWith(u'.')) safe.remove(0, 1);
  return safe.isEmpty() ? QStringLiteral("documento") : safe;
}

QList<PosItem> _ticketItems(ElectronicDocumentKind kind, const QJsonObject& details) {
  QList<PosItem> items;
  if (kind == ElectronicDocumentKind::retention) {
    for (const QJsonValue& element : listOf(documentMap(details.value(QStringLiteral("withholding"))),
                                            QStringLiteral("retentions"))) {
      const QJsonObject retention = documentMap(element);
      const QString code = textOf(retention.value(QStringLiteral("retentionCode")));
      const QString base = textOf(retention.value(QStringLiteral("base")));
      const QString rate = textOf(retention.value(QStringLiteral("rate")));
      PosItem item;
      item.productId = code;
      item.name = QStringLiteral("Retencion ") + code + QStringLiteral(" · Base ") +
                  (base.isEmpty() ? QStringLiteral("0") : base) + QStringLiteral(" (") +
                  (rate.isEmpty() ? QStringLiteral("0") : rate) + QStringLiteral("%)");
      item.quantity = 1;
      item.unitPrice = parseNum(retention.value(QStringLiteral("total")));
      items << item;
    }
    return items;
  }
  for (const QJsonValue& element : listOf(details, QStringLiteral("lines"))) {
    const QJsonObject line = documentMap(element);
    const QString code = textOf(line.value(QStringLiteral("code")));
    const QString description = textOf(line.value(QStringLiteral("description")));
    PosItem item;
    item.productId = code;
    item.codeMain = code;
    item.name = !description.isEmpty() ? description : !code.isEmpty() ? code : QStringLiteral("Detalle");
    item.quantity = parseNum(line.value(QStringLiteral("quantity")));
    item.unitPrice = parseNum(line.value(QStringLiteral("unitPrice")));
    items << item;
  }
  return items;
}

QList<std::pair<QString, QString>> _ticketTransport(ElectronicDocumentKind kind, const QJsonObject& details) {
  if (kind != ElectronicDocumentKind::guide) return {};
  const QJsonObject transport = documentMap(details.value(QStringLiteral("transport")));
  QList<std::pair<QString, QString>> block;
  for (const auto& [label, key] : {std::pair{"Transportista", "carrierName"}, std::pair{"Placa", "plate"},
                                   std::pair{"Origen", "originAddress"}, std::pair{"Destino", "destinationAddress"},
                                   std::pair{"Ruta", "route"}}) {
    block.append({QString::fromUtf8(label), textOf(transport.value(QLatin1String(key)))});
  }
  return block;
}

}  // namespace tallora
