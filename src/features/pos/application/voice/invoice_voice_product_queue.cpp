/*
 * Turns valid spoken operations into changes of the sale and proves each one by comparing the
 * product's line before and after. queue filters the operations, actsOnALine tells whether the
 * target is a line or a catalogue product, and matchingLines finds the lines meant. applyToProduct
 * and applyToLine then pick the flow call and hand it to verifiedChange, which runs it and answers
 * with a refusal or nothing. The sale is read anew through ref_ each time, so no copy of it is
 * kept between calls.
 */
#include "features/pos/application/voice/invoice_voice_product_queue.h"

#include "core/errors/app_errors.h"
#include "features/pos/application/voice/utils/invoice_voice_text_normalizer.h"
#include "features/pos/domain/entities/pos_draft.h"
#include "features/pos/presentation/providers/pos_providers.h"
#include "features/pos/presentation/providers/pos_voice_changed_line_provider.h"

#include <cmath>

namespace tallora {
namespace {

using OperationType = InvoiceVoiceProductOperationType;

const QString& kLastLineQuery = InvoiceVoiceProductOperation::kLastTarget;
const QString& kCurrentLineQuery = InvoiceVoiceProductOperation::kCurrentTarget;

bool same(double a, double b) { return std::abs(a - b) < 1e-9; }

// Whether the line moved the way the operation asked.
bool tookEffect(const InvoiceVoiceProductOperation& operation, const std::optional<PosItem>& before,
                const std::optional<PosItem>& after) {
  switch (operation.type) {
    case OperationType::add:
    case OperationType::increment:
      // Only the direction counts, not the amount: for an addition of 3, going from 2 to 5 passes
      // and staying at 2 does not. A line that did not exist before passes at any quantity.
      return after && (!before || after->quantity > before->quantity);
    case OperationType::decrement:
      // A line that is gone counts as decreased, as when 1 is taken from a quantity of 1 and the
      // flow drops the line.
      return before && (!after || after->quantity < before->quantity);
    case OperationType::setQuantity:
      // The fallback of 1 must stay the same as in applyToLine, or a change made with the default
      // would be judged against another number.
      return after && same(after->quantity, operation.quantity.value_or(1));
    case OperationType::setUnitPrice:
      return after && operation.unitPrice && same(after->unitPrice, *operation.unitPrice);
    case OperationType::remove:
      // Removing a product that had no line is no success, so verifiedChange can answer
      // kNotInSale.
      return before && !after;
  }
  return false;
}

}  // namespace

InvoiceVoiceProductQueue::InvoiceVoiceProductQueue(Ref ref) : ref_(std::move(ref)) {}

QList<InvoiceVoicePendingProductOperation> InvoiceVoiceProductQueue::queue(
    const QList<InvoiceVoiceProductOperation>& operations) {
  QList<InvoiceVoicePendingProductOperation> valid;
  for (const InvoiceVoiceProductOperation& operation : operations) {
    // Invalid operations are dropped silently and the rest keep their order; a setQuantity to 0,
    // for one, never gets into the queue.
    if (operation.isValid()) valid << InvoiceVoicePendingProductOperation::fromOperation(operation);
  }
  return valid;
}

bool InvoiceVoiceProductQueue::actsOnALine(const InvoiceVoiceProductOperation& operation, bool directCommand) {
  // An addition to "@last" or "@current" also acts on a line, because neither marker is a name the
  // catalogue could be searched for.
  return operation.productQuery == kLastLineQuery || operation.productQuery == kCurrentLineQuery ||
         (directCommand && operation.type != OperationType::add);
}

// Returns a copy, which lets verifiedChange hold the state from before a change while the flow
// moves on.
PosDraft InvoiceVoiceProductQueue::draft() const { return *ref_.read(posProvider)->state().draft; }

QList<PosItem> InvoiceVoiceProductQueue::matchingLines(const QString& productQuery,
                                                       const std::optional<QString>& focusedProductId) const {
  const QList<PosItem> items = draft().items;
  QList<PosItem> lines;
  if (productQuery == kLastLineQuery) {
    if (items.isEmpty()) return lines;
    for (const PosItem& item : items) {
      // Whole items are compared, so a line equal to the last one is returned with it.
      if (item == items.last()) lines << item;
    }
    return lines;
  }
  if (productQuery == kCurrentLineQuery) {
    // Without a focus the current line is clear only when the sale has exactly one; with two lines
    // the answer is empty rather than a guess.
    if (!focusedProductId) return items.size() == 1 ? items : lines;
    for (const PosItem& item : items) {
      if (item.productId == *focusedProductId) lines << item;
    }
    return lines;
  }
  for (const PosItem& item : items) {
    // The name may match loosely, while the main code has to equal the words as a whole. Several
    // lines can come back, and choosing among them is left to the caller.
    if (InvoiceVoiceTextNormalizer::matchesSpokenQuery(item.name, productQuery, true) ||
        (item.codeMain && InvoiceVoiceTextNormalizer::equals(*item.codeMain, productQuery))) {
      lines << item;
    }
  }
  return lines;
}

InvoiceVoiceProductQueue::ChangeRefusal InvoiceVoiceProductQueue::applyToProduct(
    const InvoiceVoiceProductOperation& operation, const Product& product) const {
  if (operation.type != OperationType::add) return applyToLine(operation, product.id);
  // This is checked before the flow is touched, so the sale stays as it was while the cashier is
  // asked whether to add or set.
  if (operation.countAlone && draft().itemByProductId(product.id)) return kAddOrSet;
  return verifiedChange(operation, product.id,
                        [&](PosFlowNotifier& flow) { flow.addProduct(product, operation.quantity.value_or(1)); });
}

InvoiceVoiceProductQueue::ChangeRefusal InvoiceVoiceProductQueue::applyToLine(
    const InvoiceVoiceProductOperation& operation, const QString& productId) const {
  const double quantity = operation.quantity.value_or(1);
  return verifiedChange(operation, productId, [&](PosFlowNotifier& flow) {
    switch (operation.type) {
      case OperationType::add:
      // An addition aimed at an existing line is carried out as an increment, since only the
      // product's id is known here and addProduct needs the whole product.
      case OperationType::increment:
        flow.incrementProduct(productId, quantity);
        return;
      case OperationType::decrement:
        flow.decrementProduct(productId, quantity);
        return;
      case OperationType::setQuantity:
        flow.setProductQuantity(productId, quantity);
        return;
      case OperationType::setUnitPrice:
        // A price of 0 is allowed. The error thrown here passes through verifiedChange, which
        // disconnects its counter, and goes on to the caller.
        if (!operation.unitPrice || *operation.unitPrice < 0) throw StateError(QStringLiteral("Precio no válido."));
        flow.setProductUnitPrice(productId, *operation.unitPrice);
        return;
      case OperationType::remove:
        flow.removeProduct(productId);
        return;
    }
  });
}

InvoiceVoiceProductQueue::ChangeRefusal InvoiceVoiceProductQueue::verifiedChange(
    const InvoiceVoiceProductOperation& operation, const QString& productId,
    const std::function<void(PosFlowNotifier&)>& change) const {
  const std::shared_ptr<PosFlowNotifier> flow = ref_.read(posFlowProvider);
  const std::optional<PosItem> before = draft().itemByProductId(productId);
  // The flow publishes once per operation, with its refusal or without error.
  int published = 0;
  // The slot writes to a local variable, so the connection has to end before this method returns
  // or throws; both ways out disconnect it.
  const QMetaObject::Connection counting =
      QObject::connect(flow.get(), &StateNotifierBase::changed, flow.get(), [&published] { ++published; });
  try {
    change(*flow);
  } catch (...) {
    QObject::disconnect(counting);
    throw;
  }
  QObject::disconnect(counting);
  const std::optional<PosItem> after = draft().itemByProductId(productId);
  if (tookEffect(operation, before, after)) {
    // The cart marks the line for a moment, so the cashier sees what was done.
    ref_.read(posVoiceChangedLineProvider)->mark(productId);
    return std::nullopt;
  }
  // The state may still hold an error from an earlier operation, so its message is used only if
  // the flow published during this change.
  if (published > 0 && flow->state().hasError()) return flow->state().errorMessage;
  // An addition is left out because it needs no earlier line; when it fails without a message, the
  // general refusal below applies.
  if (!before && operation.type != OperationType::add) return kNotInSale;
  return kChangeFailed;
}

}  // namespace tallora
