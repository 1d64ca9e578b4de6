#pragma once

#include <QList>
#include <QString>

#include <optional>

namespace tallora {

// The eight kinds of stock movement, in the server's order, each with its API
// value ("PURCHASE", ...), its Spanish label and its sign.
enum class InventoryMovementType {
  purchase,
  sale,
  returnMovement,
  adjustmentIn,
  adjustmentOut,
  transferIn,
  transferOut,
  damaged,
};

namespace InventoryMovementTypes {

// Every member in declared order.
const QList<InventoryMovementType>& all();

QString apiValue(InventoryMovementType type);
QString label(InventoryMovementType type);
// The member whose API value equals the trimmed, upper-cased text; none for
// no text, empty text or an unknown value.
std::optional<InventoryMovementType> tryFromApi(const std::optional<QString>& text);
// Like `tryFromApi`, but an unknown value fails with FormatException
// ("Tipo de movimiento de inventario no soportado: " and the text, "null" for none).
InventoryMovementType fromApi(const std::optional<QString>& text);

// Sale, adjustment out, transfer out and damaged take stock away.
bool isOutgoing(InventoryMovementType type);
QString quantitySign(InventoryMovementType type);
// The sign and the absolute quantity: whole numbers without decimals, others
// with up to four decimals ("-3", "+2.5", "+1.2346").
QString formatQuantity(InventoryMovementType type, double quantity);

// The two adjustments, the other outgoing kinds and the other incoming ones:
// each group has its own colour and icon on screen.
enum class Group { incoming, outgoing, adjustment };
Group groupOf(InventoryMovementType type);
// A Material icon code point: one for adjustments, one for the other outgoing
// kinds and one for the other incoming kinds.
char16_t icon(InventoryMovementType type);

}  // namespace InventoryMovementTypes

}  // namespace tallora
