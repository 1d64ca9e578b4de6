/*
 * Converts the server's quote and creation replies into models, refusing a reply whose values
 * break the rules. Both fromJson functions wrap the object in a StrictReader and pull the keys one
 * after another; the first bad key throws, so no half-filled model reaches the caller. Values that
 * the domain entity has a place for go into the nested quote or invoice, and the rest stay on the
 * model around it. The order of the reads decides which key is named when several are wrong.
 */
#include "features/billing/invoice/data/models/invoice_response_model.h"

#include "core/errors/app_errors.h"
#include "core/json/json_reader.h"
#include "features/billing/invoice/domain/entities/invoice_json_text.h"

#include <cmath>
#include <limits>

namespace tallora {
namespace {

// The strict rules of the quote and create replies.
class StrictReader {
 public:
  // Keeps a reference to the object, so the object must outlive the reader; both fromJson
  // functions use it only within their own call.
  explicit StrictReader(const QJsonObject& json) : json_(json) {}

  // An absent key and an explicit null give the same "es requerido" message, while text that is
  // blank after trimming gives its own. The result is therefore never empty and carries no outer
  // spaces.
  QString requiredText(const char* key) const {
    const QJsonValue value = json_.value(QLatin1String(key));
    if (value.isUndefined() || value.isNull()) fail(key, QStringLiteral(" es requerido."));
    const QString text = jsonTextForm(value).trimmed();
    if (text.isEmpty()) fail(key, QStringLiteral(" no puede estar vacío."));
    return text;
  }

  // Absent, null and blank all become nullopt, so a caller never has to tell an empty string from
  // a missing one.
  std::optional<QString> optionalText(const char* key) const {
    const QJsonValue value = json_.value(QLatin1String(key));
    if (value.isUndefined() || value.isNull()) return std::nullopt;
    const QString text = jsonTextForm(value).trimmed();
    if (text.isEmpty()) return std::nullopt;
    return text;
  }

  // There is no separate check for a missing key: whatever machineNumber cannot read ends in the
  // "número válido" message instead of "es requerido".
  double requiredNumber(const char* key) const {
    const QJsonValue value = json_.value(QLatin1String(key));
    if (const auto number = json::machineNumber(value)) return *number;
    failWithValue(key, QStringLiteral(" no contiene un número válido. Valor recibido: "), value);
  }

  std::optional<double> optionalNumber(const char* key) const {
    const QJsonValue value = json_.value(QLatin1String(key));
    if (value.isUndefined() || value.isNull()) return std::nullopt;
    // A blank string counts as not sent. Other text that is not a number still fails below, so
    // optional means the value may be missing, not malformed.
    if (value.isString() && value.toString().trimmed().isEmpty()) return std::nullopt;
    if (const auto number = json::machineNumber(value)) return *number;
    failWithValue(key, QStringLiteral(" no contiene un número válido. Valor recibido: "), value);
  }

  // `lenientText`: the create rule, where a text may be a whole decimal (3.0).
  int integer(const char* key, bool lenientText) const {
    const QJsonValue value = json_.value(QLatin1String(key));
    std::optional<double> whole;
    if (value.isDouble()) {
      // A JSON number loses its fraction towards zero whatever lenientText says: 3.7 gives 3 and
      // -3.7 gives -3. The flag matters for strings alone.
      whole = std::trunc(value.toDouble());
    } else if (value.isString()) {
      const QString text = value.toString().trimmed();
      bool ok = false;
      // Accepts plain base-10 digits with an optional sign, so "3" passes here and "3.0" does not.
      const qlonglong parsed = text.toLongLong(&ok, 10);
      if (ok) {
        whole = static_cast<double>(parsed);
      } else if (lenientText) {
        const auto number = json::machineNumber(text);
        // Text, unlike a JSON number, is not truncated: "3.0" equals its own truncation and gives
        // 3, whereas "3.5" leaves whole unset and fails below.
        if (number && std::trunc(*number) == *number) whole = *number;
      }
    }
    // An unset whole covers a missing key, null, booleans, objects and arrays. The range is
    // checked before the cast because converting a double that does not fit in an int is
    // undefined, and isfinite is needed because a NaN would pass the comparison. The limit is
    // symmetric, so 2147483647 is accepted and -2147483648 is refused.
    if (!whole || !std::isfinite(*whole) || std::fabs(*whole) > std::numeric_limits<int>::max()) {
      failWithValue(key, QStringLiteral(" no contiene un entero válido. Valor recibido: "), value);
    }
    return static_cast<int>(*whole);
  }

  // Goes through requiredText first, so a missing or blank date gets that method's message and
  // only unreadable text gets the date message.
  QDateTime requiredDate(const char* key) const {
    const QString text = requiredText(key);
    if (const auto date = parseIsoDateTime(text)) return *date;
    failWithValue(key, QStringLiteral(" no contiene una fecha válida. Valor recibido: "), text);
  }

  // Nullopt stands for absent, null or blank; text that is present but does not parse as an ISO
  // date throws.
  std::optional<QDateTime> optionalDate(const char* key) const {
    const QJsonValue value = json_.value(QLatin1String(key));
    if (value.isUndefined() || value.isNull()) return std::nullopt;
    const QString text = jsonTextForm(value).trimmed();
    if (text.isEmpty()) return std::nullopt;
    if (const auto date = parseIsoDateTime(text)) return *date;
    failWithValue(key, QStringLiteral(" no contiene una fecha válida. Valor recibido: "), text);
  }

 private:
  // The noreturn mark lets the readers end on a failure call without a return value after it.
  [[noreturn]] static void fail(const char* key, const QString& tail) {
    throw FormatException(QStringLiteral("El campo \"") + QLatin1String(key) + QLatin1Char('"') + tail);
  }
  [[noreturn]] static void failWithValue(const char* key, const QString& tail, const QJsonValue& value) {
    fail(key, tail + jsonTextForm(value));
  }

  // A reference, not a copy.
  const QJsonObject& json_;
};

}  // namespace

InvoiceQuoteResponseModel InvoiceQuoteResponseModel::fromJson(const QJsonObject& json) {
  const StrictReader read(json);
  InvoiceQuoteResponseModel model;
  InvoiceQuote& q = model.quote;
  model.paysheetId = read.optionalText("paysheetId");
  q.ptoEmissionId = read.requiredText("ptoEmissionId");
  q.customerId = read.requiredText("customerId");
  q.saleChannel = InvoiceSaleChannel::fromApiValue(read.requiredText("saleChanel"));
  q.paymentMethod = InvoicePaymentMethod::fromApiValue(read.requiredText("paymentMethod"));
  // The strict text rule: the string "30" is accepted and "30.0" is refused, though the JSON
  // number 30.0 passes.
  q.term = read.integer("term", false);
  q.totalWithoutTaxes = read.requiredNumber("totalWithoutTaxes");
  q.subtotal = read.requiredNumber("subtotal");
  q.subtotal0 = read.requiredNumber("subtotal0");
  q.subNoIva = read.requiredNumber("subNoIva");
  q.subExemptIva = read.requiredNumber("subExemptIva");
  q.valueIce = read.requiredNumber("valueIce");
  q.valueIrbpnr = read.requiredNumber("valueIrbpnr");
  q.valueIva = read.requiredNumber("valueIva");
  q.totalDiscount = read.requiredNumber("totalDiscount");
  q.tip = read.requiredNumber("tip");
  q.totalValue = read.requiredNumber("totalValue");
  // Kept as optionals so that a subsidy the server left out stays distinct from one of zero.
  q.totalSubsidio = read.optionalNumber("totalSubsidio");
  q.subsidioWithoutIva = read.optionalNumber("subsidioWithoutIva");
  model.observation = read.optionalText("observation").value_or(QString());
  return model;
}

QString InvoiceQuoteResponseModel::toString() const {
  return QStringLiteral("InvoiceQuoteResponseModel(ptoEmissionId: ") + quote.ptoEmissionId +
         QStringLiteral(", customerId: ") + quote.customerId +
         QStringLiteral(", saleChannel: InvoiceSaleChannel.pos, paymentMethod: InvoicePaymentMethod.") +
         quote.paymentMethod.name() + QStringLiteral(", term: ") + QString::number(quote.term) +
         QStringLiteral(", totalWithoutTaxes: ") + numberText(quote.totalWithoutTaxes) +
         QStringLiteral(", subtotal: ") + numberText(quote.subtotal) + QStringLiteral(", subtotal0: ") +
         numberText(quote.subtotal0) + QStringLiteral(", valueIva: ") + numberText(quote.valueIva) +
         QStringLiteral(", totalValue: ") + numberText(quote.totalValue) + QLatin1Char(')');
}

InvoiceResponseModel InvoiceResponseModel::fromJson(const QJsonObject& json) {
  const StrictReader read(json);
  InvoiceResponseModel model;
  Invoice& i = model.invoice;
  model.createdAt = read.requiredDate("createdAt");
  model.createdBy = read.requiredText("createdBy");
  // The lenient text rule, here and for "term" below: the string "3.0" reads as 3.
  model.version = read.integer("version", true);
  i.id = read.requiredText("id");
  model.paysheetId = read.optionalText("paysheetId");
  i.ptoEmissionId = read.requiredText("ptoEmissionId");
  i.customerId = read.requiredText("customerId");
  model.saleChanel = read.requiredText("saleChanel");
  // Called for its check alone and the result is dropped: an unknown channel throws, while the
  // model keeps the text as received.
  InvoiceSaleChannel::fromApiValue(model.saleChanel);
  i.accessKey = read.requiredText("accessKey");
  model.authNumber = read.optionalText("authNumber");
  model.authDate = read.optionalDate("authDate");
  i.emissionDate = read.requiredDate("emissionDate");
  i.status = read.requiredText("status");
  i.environment = read.requiredText("environment");
  model.typeIssue = read.requiredText("typeIssue");
  i.sequential = read.requiredText("sequential");
  // Kept as the server's text with no lookup in InvoicePaymentMethod, so a method this program
  // does not know does not make the reply fail, unlike in the quote.
  i.paymentMethod = read.requiredText("paymentMethod");
  i.term = read.integer("term", true);
  i.totalWithoutTaxes = read.requiredNumber("totalWithoutTaxes");
  i.subtotal = read.requiredNumber("subtotal");
  i.subtotal0 = read.requiredNumber("subtotal0");
  i.subNoIva = read.requiredNumber("subNoIva");
  i.subExemptIva = read.requiredNumber("subExemptIva");
  i.valueIce = read.requiredNumber("valueIce");
  i.valueIrbpnr = read.requiredNumber("valueIrbpnr");
  i.valueIva = read.requiredNumber("valueIva");
  i.totalDiscount = read.requiredNumber("totalDiscount");
  model.tip = read.requiredNumber("tip");
  i.totalValue = read.requiredNumber("totalValue");
  model.totalSubsidio = read.optionalNumber("totalSubsidio");
  model.subsidioWithoutIva = read.optionalNumber("subsidioWithoutIva");
  i.observation = read.optionalText("observation").value_or(QString());
  return model;
}

QString InvoiceResponseModel::toString() const {
  return QStringLiteral("InvoiceResponseModel(id: ") + invoice.id + QStringLiteral(", sequential: ") +
         invoice.sequential + QStringLiteral(", status: ") + invoice.status + QStringLiteral(", accessKey: ") +
         invoice.accessKey + QStringLiteral(", totalValue: ") + numberText(invoice.totalValue) + QLatin1Char(')');
}

}  // namespace tallora
