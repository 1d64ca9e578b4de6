/*
 * Translates stock movement kinds to and from the server's text, and gives them their label, sign,
 * quantity text and icon. apiValue serves both directions: tryFromApi walks all() and compares
 * against apiValue, so a kind missing from either cannot be parsed. The sign comes from isOutgoing
 * and the icon from groupOf, two separate classifications that a new kind has to be added to.
 */
#include "features/inventory/domain/entities/inventory_movement_type.h"

#include "core/errors/app_errors.h"

#include <cmath>

namespace tallora::InventoryMovementTypes {

// Adjustments are picked out before direction is considered, so adjustmentOut lands in the
// adjustment group although isOutgoing is true for it.
Group groupOf(InventoryMovementType type) {
  switch (type) {
    case InventoryMovementType::adjustmentIn:
    case InventoryMovementType::adjustmentOut:
      return Group::adjustment;
    case InventoryMovementType::sale:
    case InventoryMovementType::transferOut:
    case InventoryMovementType::damaged:
      return Group::outgoing;
    // Purchase, returnMovement and transferIn end here, and so would a new kind that no case above
    // names.
    default:
      return Group::incoming;
  }
}

const QList<InventoryMovementType>& all() {
  // Built once, on the first call, and returned by reference afterwards.
  static const QList<InventoryMovementType> members{
      InventoryMovementType::purchase,     InventoryMovementType::sale,         InventoryMovementType::returnMovement,
      InventoryMovementType::adjustmentIn, InventoryMovementType::adjustmentOut, InventoryMovementType::transferIn,
      InventoryMovementType::transferOut,  InventoryMovementType::damaged};
  return members;
}

QString apiValue(InventoryMovementType type) {
  switch (type) {
    case InventoryMovementType::purchase: return QStringLiteral("PURCHASE");
    case InventoryMovementType::sale: return QStringLiteral("SALE");
    case InventoryMovementType::returnMovement: return QStringLiteral("RETURN");
    case InventoryMovementType::adjustmentIn: return QStringLiteral("ADJUSTMENT_IN");
    case InventoryMovementType::adjustmentOut: return QStringLiteral("ADJUSTMENT_OUT");
    case InventoryMovementType::transferIn: return QStringLiteral("TRANSFER_IN");
    case InventoryMovementType::transferOut: return QStringLiteral("TRANSFER_OUT");
    case InventoryMovementType::damaged: return QStringLiteral("DAMAGED");
  }
  // Reached for a value outside the enumerators; the null string cannot match in tryFromApi, which
  // has already turned away empty text.
  return {};
}

QString label(InventoryMovementType type) {
  switch (type) {
    case InventoryMovementType::purchase: return QStringLiteral("Compra");
    case InventoryMovementType::sale: return QStringLiteral("Venta");
    case InventoryMovementType::returnMovement: return QStringLiteral("Devolución");
    case InventoryMovementType::adjustmentIn: return QStringLiteral("Entrada por ajuste");
    case InventoryMovementType::adjustmentOut: return QStringLiteral("Salida por ajuste");
    case InventoryMovementType::transferIn: return QStringLiteral("Entrada por transferencia");
    case InventoryMovementType::transferOut: return QStringLiteral("Salida por transferencia");
    case InventoryMovementType::damaged: return QStringLiteral("Producto dañado");
  }
  return {};
}

std::optional<InventoryMovementType> tryFromApi(const std::optional<QString>& text) {
  if (!text) return std::nullopt;
  // Surrounding spaces and case do not matter: " sale " becomes "SALE" and matches, while the
  // label "Venta" becomes "VENTA" and does not.
  const QString value = text->trimmed().toUpper();
  if (value.isEmpty()) return std::nullopt;
  for (const InventoryMovementType type : all()) {
    if (apiValue(type) == value) return type;
  }
  return std::nullopt;
}

InventoryMovementType fromApi(const std::optional<QString>& text) {
  if (const auto type = tryFromApi(text)) return *type;
  // The message quotes the text as received, before trimming and upper-casing.
  throw FormatException(QStringLiteral("Tipo de movimiento de inventario no soportado: ") +
                        text.value_or(QStringLiteral("null")));
}

bool isOutgoing(InventoryMovementType type) {
  return type == InventoryMovementType::sale || type == InventoryMovementType::adjustmentOut ||
         type == InventoryMovementType::transferOut || type == InventoryMovementType::damaged;
}

QString quantitySign(InventoryMovementType type) { return isOutgoing(type) ? QStringLiteral("-") : QStringLiteral("+"); }

QString formatQuantity(InventoryMovementType type, double quantity) {
  // The incoming sign is dropped because the kind alone decides it: -3 for a purchase reads "+3".
  const double value = quantity == 0 ? 0.0 : std::abs(quantity);
  QString number;
  // Below 1e15 a whole double converts to qint64 exactly; larger ones take the decimal branch,
  // which strips their zeros anyway.
  if (value == std::floor(value) && std::abs(value) < 1e15) {
    number = QString::number(static_cast<qint64>(value));
  } else {
    // A sale of 2.5 gives "2.5000", then "2.5" and finally "-2.5". The point stops the loop, so
    // 10.00001 goes from "10.0000" to "10." and then "10", keeping the zero of the ten.
    number = QString::number(value, 'f', 4);
    while (number.endsWith(QLatin1Char('0'))) number.chop(1);
    if (number.endsWith(QLatin1Char('.'))) number.chop(1);
  }
  return quantitySign(type) + number;
}

char16_t icon(InventoryMovementType type) {
  switch (groupOf(type)) {
    case Group::adjustment: return 0xe429;  // tune
    case Group::outgoing: return 0xe8e3;    // trending_down
    case Group::incoming: return 0xe8e5;    // trending_up
  }
  // groupOf returns one of the three groups above, so this only gives the function a value on its
  // last path.
  return 0xe8e5;
}

}  // namespace tallora::InventoryMovementTypes
