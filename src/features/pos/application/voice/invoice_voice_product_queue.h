#pragma once

#include "core/providers/ref.h"
#include "features/billing/invoice/domain/entities/pos_item.h"
#include "features/pos/application/voice/invoice_voice_pending_product_operation.h"
#include "features/pos/application/voice/invoice_voice_product_operation.h"
#include "features/product/domain/entities/product.h"

#include <QList>
#include <QString>

#include <functional>
#include <optional>

namespace tallora {

class PosFlowNotifier;
struct PosDraft;

// The product operations of one spoken command and how each one changes the
// sale: which of them wait their turn, which act on a line already in the
// cart and which on a product to look up, the lines a spoken name picks, and
// every change made through the point of sale's flow and checked against the
// line afterwards. It keeps no conversation of its own: the voice notifier
// holds the operations still waiting and says what came of each.
class InvoiceVoiceProductQueue {
 public:
  // What one change came to: nothing when it took effect, else the refusal
  // to answer with.
  using ChangeRefusal = std::optional<QString>;

  static inline const QString kNotInSale = QStringLiteral("Ese producto no está en la factura.");
  static inline const QString kChangeFailed = QStringLiteral("No pude modificar ese producto en la factura.");
  // A count alone on a product the sale holds: add to its line or set it?
  static inline const QString kAddOrSet =
      QStringLiteral("Ese producto ya está en la factura. Di «agrega» para sumar o «deja» para cambiar su cantidad.");

  // Reads the sale, its flow and the cart's changed-line mark through `ref`.
  explicit InvoiceVoiceProductQueue(Ref ref);

  // The operations worth carrying out, in the order they were said; empty
  // when none is valid.
  static QList<InvoiceVoicePendingProductOperation> queue(const QList<InvoiceVoiceProductOperation>& operations);
  // Whether `operation` acts on a line of the sale (the last one, the one in
  // focus, or anything but an addition in a push-to-talk command) rather than
  // on a product to look up.
  static bool actsOnALine(const InvoiceVoiceProductOperation& operation, bool directCommand);

  // The sale's lines `productQuery` names: the last line, the line in focus
  // (the only line when none is in focus), or those whose name or main code
  // match the words.
  QList<PosItem> matchingLines(const QString& productQuery, const std::optional<QString>& focusedProductId) const;
  // Carries `operation` out for a product looked up: an addition adds it
  // (a count alone only to a product the sale does not hold yet), anything
  // else changes its line.
  ChangeRefusal applyToProduct(const InvoiceVoiceProductOperation& operation, const Product& product) const;
  // Carries `operation` out on the sale's line of `productId`.
  ChangeRefusal applyToLine(const InvoiceVoiceProductOperation& operation, const QString& productId) const;

 private:
  // Makes `change` and checks that the line moved as the operation asked;
  // otherwise answers the point of sale's refusal, or why nothing changed.
  ChangeRefusal verifiedChange(const InvoiceVoiceProductOperation& operation, const QString& productId,
                               const std::function<void(PosFlowNotifier&)>& change) const;
  PosDraft draft() const;

  Ref ref_;
};

}  // namespace tallora
