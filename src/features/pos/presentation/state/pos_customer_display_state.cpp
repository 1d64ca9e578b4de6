/*
 * Converts the customer display's state to and from a keyed map, with lenient rules for values of
 * unexpected types. Reading passes each field through a helper that answers with none or false
 * when the value does not fit, so a bad field costs only itself and not the whole state. Writing
 * adds derived entries, such as line totals and the item count, which reading ignores. The text
 * form is for diagnostics and masks the identification.
 */
#include "features/pos/presentation/state/pos_customer_display_state.h"

#include "core/json/json_reader.h"
#include "core/money/decimal_money.h"

#include <QLocale>
#include <QMetaType>

#include <cmath>
#include <limits>

namespace tallora {

namespace pos_customer_display_status {

QString apiValue(PosCustomerDisplayStatus status) {
  switch (status) {
    case PosCustomerDisplayStatus::idle: return QStringLiteral("IDLE");
    case PosCustomerDisplayStatus::sale: return QStringLiteral("SALE");
    case PosCustomerDisplayStatus::processing: return QStringLiteral("PROCESSING");
    case PosCustomerDisplayStatus::success: return QStringLiteral("SUCCESS");
  }
  // Reached only when the enum holds a value outside the four cases, for instance after a cast; it
  // then counts as idle.
  return QStringLiteral("IDLE");
}

// Case and outer spaces do not matter: " sale " becomes "SALE" and matches. Unknown or empty text
// gives idle, so a status is always available. Comparing with apiValue keeps both directions on
// one set of names.
PosCustomerDisplayStatus fromApiValue(const QString& text) {
  const QString wanted = text.trimmed().toUpper();
  for (const auto status : {PosCustomerDisplayStatus::idle, PosCustomerDisplayStatus::sale,
                            PosCustomerDisplayStatus::processing, PosCustomerDisplayStatus::success}) {
    if (apiValue(status) == wanted) return status;
  }
  return PosCustomerDisplayStatus::idle;
}

QString toString(PosCustomerDisplayStatus status) {
  return QStringLiteral("PosCustomerDisplayStatus.") + apiValue(status).toLower();
}

}  // namespace pos_customer_display_status

// The result is sorted by key, whatever order the input had, and if a key came twice the later
// value would win.
QVariantMap toVariantMap(const OrderedVariantMap& ordered) {
  QVariantMap map;
  for (const auto& [key, value] : ordered) map.insert(key, value);
  return map;
}

namespace {

// A missing key gives an invalid variant and a JSON null gives a null one; both count as absent.
bool isNull(const QVariant& value) { return !value.isValid() || value.isNull(); }

// Bool is left out on purpose of type, so a flag is not taken for the number 1 or 0.
bool isInteger(const QVariant& value) {
  switch (value.metaType().id()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::Long:
    case QMetaType::ULong:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
      return true;
    default:
      return false;
  }
}

bool isReal(const QVariant& value) {
  const int id = value.metaType().id();
  return id == QMetaType::Double || id == QMetaType::Float;
}

// Uses the fewest digits that read back as the same double, so 0.1 gives "0.1" without a tail of
// rounding digits.
QString shortestNumberText(double value) { return QString::number(value, 'g', QLocale::FloatingPointShortest); }

QVariant optionalText(const std::optional<QString>& text) { return text ? QVariant(*text) : QVariant(); }
QVariant optionalNumber(const std::optional<double>& number) { return number ? QVariant(*number) : QVariant(); }


}  // namespace

// Gives text by type: lists and maps become short placeholders instead of their content, and types
// not named here rely on QVariant's own conversion. An absent value becomes the word "null", so
// callers that must tell it from real text test isNull first.
QString posDisplayRawText(const QVariant& value) {
  if (isNull(value)) return QStringLiteral("null");
  if (value.metaType().id() == QMetaType::Bool) return value.toBool() ? QStringLiteral("true") : QStringLiteral("false");
  if (isInteger(value)) return QString::number(value.toLongLong());
  if (isReal(value)) return shortestNumberText(value.toDouble());
  if (value.metaType().id() == QMetaType::QVariantList) return QStringLiteral("[…]");
  if (value.metaType().id() == QMetaType::QVariantMap || value.metaType().id() == QMetaType::QVariantHash) {
    return QStringLiteral("{…}");
  }
  return value.toString();
}

std::optional<double> PosCustomerDisplayState::_number(const QVariant& value) {
  if (isNull(value)) return std::nullopt;
  // Values that are already numeric skip the text path, so a double of 1000 is taken however it
  // was written at its source.
  if (isInteger(value) || isReal(value)) {
    const double number = value.toDouble();
    // Nothing on the display can show an infinity: it reads as no value.
    if (!std::isfinite(number)) return std::nullopt;
    return number;
  }
  // Integer or decimal syntax as the app reads a server's numbers, without
  // the exponent ("1e3") that reader also takes.
  const QString text = posDisplayRawText(value);
  // Flags end here too, since the texts "true" and "false" both contain an e.
  if (text.contains(u'e', Qt::CaseInsensitive)) return std::nullopt;
  return json::machineNumber(text);
}

std::optional<qint64> PosCustomerDisplayState::_integer(const QVariant& value) {
  if (isNull(value)) return std::nullopt;
  if (isInteger(value)) return value.toLongLong();
  if (isReal(value)) {
    const double real = value.toDouble();
    // The bound lies just under the largest qint64, about 9.22e18, because casting a double
    // outside that range is undefined.
    if (!std::isfinite(real) || std::abs(real) >= 9.2e18) return std::nullopt;
    // The fraction is dropped towards zero: 2.9 gives 2 and -2.9 gives -2.
    return static_cast<qint64>(std::trunc(real));
  }
  bool ok = false;
  // Text must be a whole number throughout: " 42 " gives 42 and "4.5" gives none, although a real
  // 4.5 gives 4 above.
  const qint64 number = posDisplayRawText(value).trimmed().toLongLong(&ok);
  if (!ok) return std::nullopt;
  return number;
}

std::optional<QString> PosCustomerDisplayState::_text(const QVariant& value) {
  if (isNull(value)) return std::nullopt;
  // Numbers are accepted as text, so an identifier sent as 123 becomes "123".
  const QString text = posDisplayRawText(value).trimmed();
  if (text.isEmpty()) return std::nullopt;
  return text;
}

// Stricter than the other readers: the number 1, the text "true" and an absent value all give
// false.
bool PosCustomerDisplayState::_bool(const QVariant& value) {
  return value.metaType().id() == QMetaType::Bool && value.toBool();
}

PosCustomerDisplayState PosCustomerDisplayState::fromJson(const QVariantMap& json) {
  PosCustomerDisplayState state;
  const std::optional<qint64> version = _integer(json.value(QStringLiteral("version")));
  // Read as 64 bits and then range-checked, so 3000000000 falls back to 1 instead of being cut
  // down to a wrong int. A missing or unreadable version is also 1.
  state.version = version && *version >= std::numeric_limits<int>::min() && *version <= std::numeric_limits<int>::max()
                      ? static_cast<int>(*version)
                      : 1;
  const QVariant status = json.value(QStringLiteral("status"));
  state.status = pos_customer_display_status::fromApiValue(isNull(status) ? QString() : posDisplayRawText(status));
  state.customerId = _text(json.value(QStringLiteral("customerId")));
  state.customerName = _text(json.value(QStringLiteral("customerName")));
  state.customerIdentification = _text(json.value(QStringLiteral("customerIdentification")));
  state.customerIdentificationType = _text(json.value(QStringLiteral("customerIdentificationType")));
  state.hasCustomer = _bool(json.value(QStringLiteral("hasCustomer")));

  const QVariant items = json.value(QStringLiteral("items"));
  // Anything other than a list leaves the items empty.
  if (items.metaType().id() == QMetaType::QVariantList) {
    for (const QVariant& entry : items.toList()) {
      const int type = entry.metaType().id();
      // Entries that are not maps are skipped, so the result can be shorter than the list
      // received.
      if (type != QMetaType::QVariantMap && type != QMetaType::QVariantHash) continue;
      // Both kinds of map are brought into a QVariantMap, so that one set of lookups below serves
      // them.
      QVariantMap copy = type == QMetaType::QVariantMap ? entry.toMap() : QVariantMap();
      if (type == QMetaType::QVariantHash) {
        const QVariantHash hash = entry.toHash();
        for (auto it = hash.cbegin(); it != hash.cend(); ++it) copy.insert(it.key(), it.value());
      }
      PosItem item;
      const QVariant productId = copy.value(QStringLiteral("productId"));
      const QVariant name = copy.value(QStringLiteral("name"));
      // Unlike the two codes, the id and the name are not optional: absence gives an empty string,
      // and outer spaces are kept.
      item.productId = isNull(productId) ? QString() : posDisplayRawText(productId);
      item.name = isNull(name) ? QString() : posDisplayRawText(name);
      item.codeMain = _text(copy.value(QStringLiteral("codeMain")));
      item.codeAuxiliar = _text(copy.value(QStringLiteral("codeAuxiliar")));
      // An unreadable quantity or price counts as 0 and the line stays, whereas the sale's amounts
      // further down remain absent.
      item.quantity = _number(copy.value(QStringLiteral("quantity"))).value_or(0);
      item.unitPrice = _number(copy.value(QStringLiteral("unitPrice"))).value_or(0);
      state.items.append(item);
    }
  }

  state.subtotal = _number(json.value(QStringLiteral("subtotal")));
  state.iva = _number(json.value(QStringLiteral("iva")));
  state.discount = _number(json.value(QStringLiteral("discount")));
  state.total = _number(json.value(QStringLiteral("total")));
  state.ice = _number(json.value(QStringLiteral("ice")));
  state.irbpnr = _number(json.value(QStringLiteral("irbpnr")));
  state.tip = _number(json.value(QStringLiteral("tip")));
  state.isQuoting = _bool(json.value(QStringLiteral("isQuoting")));
  state.hasQuote = _bool(json.value(QStringLiteral("hasQuote")));
  state.isProcessing = _bool(json.value(QStringLiteral("isProcessing")));
  state.isCompleted = _bool(json.value(QStringLiteral("isCompleted")));
  state.hasInvoice = _bool(json.value(QStringLiteral("hasInvoice")));
  state.invoiceSequential = _text(json.value(QStringLiteral("invoiceSequential")));
  return state;
}

OrderedVariantMap PosCustomerDisplayState::toJson() const {
  QVariantList lines;
  for (const PosItem& item : items) {
    // The line total is computed from quantity and price at each call, so it cannot drift from
    // them.
    lines.append(toVariantMap(OrderedVariantMap{
        {QStringLiteral("productId"), item.productId},
        {QStringLiteral("name"), item.name},
        {QStringLiteral("codeMain"), optionalText(item.codeMain)},
        {QStringLiteral("codeAuxiliar"), optionalText(item.codeAuxiliar)},
        {QStringLiteral("quantity"), QVariant(item.quantity)},
        {QStringLiteral("unitPrice"), QVariant(item.unitPrice)},
        {QStringLiteral("total"), QVariant(DecimalMoney::lineTotal(item.quantity, item.unitPrice))},
    }));
  }
  // Absent optionals are still written, as empty values under their keys, so the set of keys is
  // the same for every state.
  return OrderedVariantMap{
      {QStringLiteral("version"), version},
      {QStringLiteral("status"), pos_customer_display_status::apiValue(status)},
      {QStringLiteral("isProcessing"), isProcessing},
      {QStringLiteral("isCompleted"), isCompleted},
      {QStringLiteral("customerId"), optionalText(customerId)},
      {QStringLiteral("customerName"), optionalText(customerName)},
      {QStringLiteral("customerIdentification"), optionalText(customerIdentification)},
      {QStringLiteral("customerIdentificationType"), optionalText(customerIdentificationType)},
      {QStringLiteral("hasCustomer"), hasCustomer},
      {QStringLiteral("items"), lines},
      {QStringLiteral("itemCount"), static_cast<int>(items.size())},
      {QStringLiteral("hasItems"), hasItems()},
      {QStringLiteral("subtotal"), optionalNumber(subtotal)},
      {QStringLiteral("iva"), optionalNumber(iva)},
      {QStringLiteral("discount"), optionalNumber(discount)},
      {QStringLiteral("total"), optionalNumber(total)},
      {QStringLiteral("ice"), optionalNumber(ice)},
      {QStringLiteral("irbpnr"), optionalNumber(irbpnr)},
      {QStringLiteral("tip"), optionalNumber(tip)},
      {QStringLiteral("isQuoting"), isQuoting},
      {QStringLiteral("hasQuote"), hasQuote},
      {QStringLiteral("hasInvoice"), hasInvoice},
      {QStringLiteral("invoiceSequential"), optionalText(invoiceSequential)},
  };
}

QString PosCustomerDisplayState::toString() const {
  const auto text = [](const std::optional<QString>& value) { return value ? *value : QStringLiteral("null"); };
  // An absent amount prints as null, which keeps it apart from a real 0.
  const auto number = [](const std::optional<double>& value) {
    return value ? shortestNumberText(*value) : QStringLiteral("null");
  };
  const auto flag = [](bool value) { return value ? QStringLiteral("true") : QStringLiteral("false"); };
  // The identification is personal data: diagnostics only say whether there is one.
  const QString identification = customerIdentification ? QStringLiteral("***") : QStringLiteral("null");
  // Items are given by count only, and the customer's id, ice, irbpnr and tip are left out.
  return QStringLiteral("PosCustomerDisplayState(version: ") + QString::number(version) +
         QStringLiteral(", status: ") + pos_customer_display_status::apiValue(status) +
         QStringLiteral(", customerName: ") + text(customerName) + QStringLiteral(", customerIdentification: ") +
         identification + QStringLiteral(", items: ") + QString::number(items.size()) +
         QStringLiteral(", subtotal: ") + number(subtotal) + QStringLiteral(", iva: ") + number(iva) +
         QStringLiteral(", discount: ") + number(discount) + QStringLiteral(", total: ") + number(total) +
         QStringLiteral(", isQuoting: ") + flag(isQuoting) + QStringLiteral(", hasQuote: ") + flag(hasQuote) +
         QStringLiteral(", isProcessing: ") + flag(isProcessing) + QStringLiteral(", isCompleted: ") +
         flag(isCompleted) + QStringLiteral(", hasInvoice: ") + flag(hasInvoice) +
         QStringLiteral(", invoiceSequential: ") + text(invoiceSequential) + QLatin1Char(')');
}

}  // namespace tallora
