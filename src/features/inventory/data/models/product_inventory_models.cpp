/*
 * Converts inventory JSON into models, models into domain entities, and stock requests into JSON
 * bodies. The InventoryJson readers set the policy: identifying texts and dates must be present,
 * while quantities and counters fall back to 0. Each fromJson() builds on them, and the page
 * reader applies the movement reader to each row. An exception from a reader is not caught here,
 * so one bad required field fails the whole reply.
 */
#include "features/inventory/data/models/product_inventory_models.h"

#include "core/errors/app_errors.h"
#include "core/json/json_reader.h"
#include "core/json/lenient_json.h"
#include "core/json/page_reader.h"


#include <cmath>

namespace tallora {
namespace InventoryJson {
namespace {

// The text form of a scalar JSON value, as the server's own readers see it.
QString textForm(const QJsonValue& value) {
  if (value.isString()) return value.toString();
  if (value.isBool()) return value.toBool() ? QStringLiteral("true") : QStringLiteral("false");
  if (value.isDouble()) {
    const double number = value.toDouble();
    // Whole numbers lose their decimal form, so an id sent as 42 reads "42" and not "4.2e+01" or
    // similar. The bound keeps the cast within the range where a double holds integers exactly.
    // Other numbers get 17 significant digits, enough to restore the same double.
    if (number == std::floor(number) && std::abs(number) < 1e15) return QString::number(static_cast<qint64>(number));
    return QString::number(number, 'g', 17);
  }
  // Objects and lists become empty text, which requiredText() then rejects and optionalText()
  // treats as absent.
  return {};
}

bool missing(const QJsonValue& value) { return value.isUndefined() || value.isNull(); }

}  // namespace

double number(const QJsonValue& value) { return json::machineNumber(value).value_or(0); }

// Texts are read as strict integers: " 25 " gives 25, while "2.5" or a value beyond the int range
// gives 0.
int integer(const QJsonValue& value) {
  if (value.isString()) return value.toString().trimmed().toInt();
  return lenient::wholeNumber(value).value_or(0);
}

QString requiredText(const QJsonObject& json, const QString& key) {
  const QJsonValue value = json.value(key);
  if (missing(value)) throw FormatException(QStringLiteral("El campo \"%1\" es obligatorio.").arg(key));
  const QString text = textForm(value).trimmed();
  if (text.isEmpty()) throw FormatException(QStringLiteral("El campo \"%1\" no puede estar vacío.").arg(key));
  return text;
}

std::optional<QString> optionalText(const QJsonValue& value) {
  if (missing(value)) return std::nullopt;
  const QString text = textForm(value).trimmed();
  if (text.isEmpty()) return std::nullopt;
  return text;
}

// Tries the form with milliseconds first, then the plain ISO one. A text without an offset is
// taken as local time, and no conversion to UTC is made.
QDateTime requiredDateTime(const QJsonObject& json, const QString& key) {
  const QJsonValue value = json.value(key);
  if (missing(value)) throw FormatException(QStringLiteral("El campo \"%1\" es obligatorio.").arg(key));
  const QString text = textForm(value).trimmed();
  if (text.isEmpty()) throw FormatException(QStringLiteral("El campo \"%1\" no puede estar vacío.").arg(key));
  QDateTime parsed = QDateTime::fromString(text, Qt::ISODateWithMs);
  if (!parsed.isValid()) parsed = QDateTime::fromString(text, Qt::ISODate);
  if (!parsed.isValid()) {
    throw FormatException(QStringLiteral("El campo \"%1\" contiene una fecha inválida: %2").arg(key, text));
  }
  return parsed;
}

}  // namespace InventoryJson

using namespace InventoryJson;

// Only productId is compulsory. A stock of 0 may therefore mean that the server left the field
// out.
ProductInventoryModel ProductInventoryModel::fromJson(const QJsonObject& json) {
  ProductInventoryModel model;
  model.productId = requiredText(json, QStringLiteral("productId"));
  model.stockActual = number(json.value(QStringLiteral("stockActual")));
  model.stockDamaged = number(json.value(QStringLiteral("stockDamaged")));
  model.stockAlert = number(json.value(QStringLiteral("stockAlert")));
  return model;
}

// The id, productId, productName and createdAt must be present and not blank; the other fields
// accept absence.
InventoryMovementModel InventoryMovementModel::fromJson(const QJsonObject& json) {
  InventoryMovementModel model;
  model.id = requiredText(json, QStringLiteral("id"));
  model.productId = requiredText(json, QStringLiteral("productId"));
  model.productName = requiredText(json, QStringLiteral("productName"));
  const QJsonValue type = json.value(QStringLiteral("movementType"));
  // Absence is passed on as nullopt, and any present value as its text, untrimmed. fromApi() alone
  // decides which type results.
  model.movementType = InventoryMovementTypes::fromApi(
      type.isUndefined() || type.isNull() ? std::nullopt : std::optional<QString>(textForm(type)));
  model.quantity = number(json.value(QStringLiteral("quantity")));
  model.previousStock = number(json.value(QStringLiteral("previousStock")));
  model.newStock = number(json.value(QStringLiteral("newStock")));
  model.referenceType = optionalText(json.value(QStringLiteral("referenceType")));
  model.referenceId = optionalText(json.value(QStringLiteral("referenceId")));
  model.observation = optionalText(json.value(QStringLiteral("observation")));
  model.createdAt = requiredDateTime(json, QStringLiteral("createdAt"));
  model.createdBy = optionalText(json.value(QStringLiteral("createdBy")));
  return model;
}

// The values are matched by position, so their order must follow the fields of InventoryMovement.
// The product's id and name are not carried over.
InventoryMovement InventoryMovementModel::toEntity() const {
  return InventoryMovement{id,          movementType, quantity,    previousStock, newStock,
                           referenceType, referenceId, observation, createdAt,     createdBy};
}

// A movement that cannot be read fails the page instead of being skipped, so a list is never
// silently short by such a row.
InventoryMovementPageModel InventoryMovementPageModel::fromJson(const QJsonObject& json) {
  InventoryMovementPageModel model;
  for (const QJsonObject& row : json::objectsIn(json.value(QStringLiteral("content")))) {
    model.content.append(InventoryMovementModel::fromJson(row));
  }
  // Within this type the name number means the page field and hides the InventoryJson reader of
  // that name; integer() is unaffected.
  model.number = integer(json.value(QStringLiteral("number")));
  model.size = integer(json.value(QStringLiteral("size")));
  model.totalElements = integer(json.value(QStringLiteral("totalElements")));
  model.totalPages = integer(json.value(QStringLiteral("totalPages")));
  model.first = lenient::flag(json.value(QStringLiteral("first")));
  model.last = lenient::flag(json.value(QStringLiteral("last")));
  return model;
}

// The first flag stays behind in the model.
InventoryMovementPage InventoryMovementPageModel::toEntity() const {
  InventoryMovementPage page;
  for (const InventoryMovementModel& movement : content) page.content.append(movement.toEntity());
  page.number = number;
  page.size = size;
  page.totalElements = totalElements;
  page.totalPages = totalPages;
  page.last = last;
  return page;
}

namespace {

// A blank observation leaves the key out altogether, and " roto " is sent as "roto".
void addObservation(QJsonObject& json, const std::optional<QString>& observation) {
  if (observation && !observation->trimmed().isEmpty()) {
    json.insert(QStringLiteral("observation"), observation->trimmed());
  }
}

}  // namespace

// Also serves RemoveStockRequest. The reference fields are written even when empty; only the
// observation is optional.
QJsonObject AddStockRequest::toJson() const {
  QJsonObject json{{QStringLiteral("productId"), productId},
                   {QStringLiteral("movementType"), InventoryMovementTypes::apiValue(movementType)},
                   {QStringLiteral("quantity"), quantity},
                   {QStringLiteral("referenceType"), referenceType},
                   {QStringLiteral("referenceId"), referenceId}};
  addObservation(json, observation);
  return json;
}

// newStock is the stock the product should end up with, so neither a quantity nor a movement type
// is sent.
QJsonObject AdjustStockRequest::toJson() const {
  QJsonObject json{{QStringLiteral("productId"), productId}, {QStringLiteral("newStock"), newStock}};
  addObservation(json, observation);
  return json;
}

}  // namespace tallora
