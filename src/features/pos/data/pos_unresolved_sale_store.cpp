/*
 * Writes an unanswered sale in two places and puts it together again at the next start. save sends
 * the preferences the sale's JSON without its private fields, then the secrets the whole sale
 * under the same key; load reads both, fills the preferences' copy from the secrets when the
 * idempotency keys agree, and splits a sale found whole in one place. Failures of the preferences
 * reach the caller, while those of the secrets are logged or dropped. An empty text in the
 * preferences, written by clear, means settled, which differs from no text.
 */
#include "features/pos/data/pos_unresolved_sale_store.h"

#include "core/async/settle.h"
#include "core/errors/app_errors.h"
#include "core/logging/debug_console.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace tallora {
namespace {

// No text becomes JSON null, so that it stays apart from an empty string when read back.
QJsonValue unresolvedText(const std::optional<QString>& text) { return text ? QJsonValue(*text) : QJsonValue(); }

std::optional<QString> readUnresolvedText(const QJsonValue& value) {
  if (!value.isString()) return std::nullopt;
  return value.toString();
}

// The company's sale in `text`, if it holds one.
std::optional<PosUnresolvedSale> keptSale(const std::optional<QString>& text, const QString& tenantId) {
  if (!text || text->isEmpty()) return std::nullopt;
  std::optional<PosUnresolvedSale> sale = PosUnresolvedSaleStore::fromText(*text);
  if (!sale || sale->tenantId != tenantId) return std::nullopt;
  return sale;
}

// What may lie in the clear: the customer only by id, and no observation
// (free text a cashier may fill with a name or a phone).
PosUnresolvedSale inTheClear(PosUnresolvedSale sale) {
  // The sale came by value, so the caller's stays whole; draft.customerId remains as the link to
  // the customer.
  sale.customer.reset();
  sale.draft.observation = PosDraft::kDefaultObservation;
  return sale;
}


}  // namespace

QString PosUnresolvedSaleStore::toText(const PosUnresolvedSale& sale) {
  const PosDraft& draft = sale.draft;
  QJsonArray items;
  for (const PosItem& item : draft.items) {
    items.append(QJsonObject{{"productId", item.productId},
                             {"name", item.name},
                             {"codeMain", unresolvedText(item.codeMain)},
                             {"codeAuxiliar", unresolvedText(item.codeAuxiliar)},
                             {"quantity", item.quantity},
                             {"unitPrice", item.unitPrice},
                             {"ivaPercent", item.rates.ivaPercent},
                             {"icePercent", item.rates.icePercent},
                             {"irbpnrPerUnit", item.rates.irbpnrPerUnit}});
  }
  // The sale channel and the payroll id are not written: a draft read back has their defaults, POS
  // and none.
  QJsonObject json{{"tenantId", sale.tenantId},
                   {"idempotencyKey", sale.idempotencyKey},
                   {"ptoEmissionId", unresolvedText(draft.ptoEmissionId)},
                   {"customerId", unresolvedText(draft.customerId)},
                   {"paymentMethod", draft.paymentMethod.apiValue()},
                   {"term", draft.term},
                   {"tip", draft.tip},
                   {"observation", draft.observation},
                   {"items", items}};
  if (sale.customer) {
    json.insert("customer", QJsonObject{{"id", sale.customer->id},
                                        {"name", sale.customer->name},
                                        {"typeId", sale.customer->typeId},
                                        {"identification", sale.customer->identification},
                                        {"email", sale.customer->email}});
  }
  // QJsonObject keeps its keys sorted, so equal sales give equal text; load counts on this when it
  // compares the stored text with a new one.
  return QString::fromUtf8(QJsonDocument(json).toJson(QJsonDocument::Compact));
}

std::optional<PosUnresolvedSale> PosUnresolvedSaleStore::fromText(const QString& text) {
  QJsonParseError error{};
  const QJsonDocument document = QJsonDocument::fromJson(text.toUtf8(), &error);
  if (error.error != QJsonParseError::NoError || !document.isObject()) return std::nullopt;
  const QJsonObject json = document.object();
  PosUnresolvedSale sale;
  sale.tenantId = json.value("tenantId").toString();
  sale.idempotencyKey = json.value("idempotencyKey").toString();
  if (sale.tenantId.isEmpty() || sale.idempotencyKey.isEmpty() || !json.value("items").isArray() ||
      !json.value("term").isDouble() || !json.value("tip").isDouble()) {
    return std::nullopt;
  }
  PosDraft& draft = sale.draft;
  draft.ptoEmissionId = readUnresolvedText(json.value("ptoEmissionId"));
  draft.customerId = readUnresolvedText(json.value("customerId"));
  try {
    draft.paymentMethod = InvoicePaymentMethod::fromApiValue(json.value("paymentMethod").toString());
  } catch (...) {
    return std::nullopt;
  }
  draft.term = json.value("term").toInt();
  draft.tip = json.value("tip").toDouble();
  // A missing observation reads as the default; one stored empty stays empty, and canQuote then
  // turns the sale down.
  draft.observation = json.value("observation").toString(PosDraft::kDefaultObservation);
  for (const QJsonValue& value : json.value("items").toArray()) {
    const QJsonObject line = value.toObject();
    // An entry that is no object reads as an empty one and fails here too. One bad line drops the
    // whole sale, as a sale short of a line would be other data under the same key.
    if (!line.value("quantity").isDouble() || !line.value("unitPrice").isDouble()) return std::nullopt;
    draft.items.append(PosItem{line.value("productId").toString(), line.value("name").toString(),
                               readUnresolvedText(line.value("codeMain")), readUnresolvedText(line.value("codeAuxiliar")),
                               line.value("quantity").toDouble(), line.value("unitPrice").toDouble(),
                               {line.value("ivaPercent").toDouble(), line.value("icePercent").toDouble(),
                                line.value("irbpnrPerUnit").toDouble()}});
  }
  // Only what could have gone out as a creation.
  if (!draft.canQuote()) return std::nullopt;
  if (json.value("customer").isObject()) {
    const QJsonObject record = json.value("customer").toObject();
    Customer customer;
    customer.id = record.value("id").toString();
    customer.name = record.value("name").toString();
    customer.typeId = record.value("typeId").toString();
    customer.identification = record.value("identification").toString();
    customer.email = record.value("email").toString();
    sale.customer = customer;
  }
  return sale;
}

QCoro::Task<std::optional<PosUnresolvedSale>> PosUnresolvedSaleStore::load(QString tenantId) {
  if (tenantId.isEmpty()) co_return std::nullopt;
  // Copies held by the coroutine: after a suspension nothing here reaches for the store's members,
  // which may be gone by then.
  const auto secrets = secrets_;
  const auto preferences = preferences_;
  // Both stores use this key: company "t1" gives "pos_unresolved_sale/t1".
  const QString key = keyOf(tenantId);
  const std::optional<QString> keptText = co_await preferences->getString(key);
  std::optional<PosUnresolvedSale> kept = keptSale(keptText, tenantId);
  std::optional<QString> secretText;
  // A keyring that cannot be read leaves secretText unset, and the sale goes on from the
  // preferences' copy alone.
  try {
    secretText = co_await secrets->read(key);
  } catch (...) {
    debugLog(QStringLiteral("[POS] No se pudo leer el cliente de la venta pendiente: ") +
             describeError(std::current_exception()));
  }
  const std::optional<PosUnresolvedSale> secret = keptSale(secretText, tenantId);
  if (keptText && keptText->isEmpty()) {
    // Settled: the keyring refused to remove its copy then. It is not sent again.
    if (secret) co_await settle(secrets->remove(key));
    co_return std::nullopt;
  }
  if (!kept) {
    // An earlier version kept it with the secrets alone: lost with them where no keyring runs.
    if (secret) co_await preferences->setString(key, toText(inTheClear(*secret)));
    co_return secret;
  }
  // Only this very sale's copy: a stale one would put another customer or
  // observation on the sale sent again.
  if (secret && secret->idempotencyKey == kept->idempotencyKey) {
    if (!kept->customer && secret->customer && secret->customer->id == kept->draft.customerId) {
      kept->customer = secret->customer;
    }
    if (kept->draft.observation == PosDraft::kDefaultObservation) kept->draft.observation = secret->draft.observation;
  }
  // Text that toText would write just the same is already split, and an ordinary start writes
  // nothing.
  if (keptText != toText(inTheClear(*kept))) {
    // An earlier version's copy in the clear: the customer and the observation move to the secrets.
    co_await _keepPrivate(secrets, key, *kept);
    // Only after the secrets had their turn, since the old text may hold the only copy of the
    // customer. kept itself stays whole for this run.
    co_await preferences->setString(key, toText(inTheClear(*kept)));
  }
  co_return kept;
}

QCoro::Task<> PosUnresolvedSaleStore::save(PosUnresolvedSale sale) {
  const auto secrets = secrets_;
  const auto preferences = preferences_;
  const QString key = keyOf(sale.tenantId);
  // The part that resends the sale goes first: if this write fails, save fails and the secrets are
  // not touched.
  co_await preferences->setString(key, toText(inTheClear(sale)));
  co_await _keepPrivate(secrets, key, std::move(sale));
}

QCoro::Task<> PosUnresolvedSaleStore::_keepPrivate(std::shared_ptr<SecureStorageService> secrets, QString key,
                                                   PosUnresolvedSale sale) {
  // settle hands back the exception instead of throwing it, so save and load carry on when the
  // keyring refuses.
  const std::exception_ptr failed = co_await settle(secrets->write(key, toText(sale)));
  if (failed) debugLog(QStringLiteral("[POS] No se pudo guardar el cliente de la venta en curso: ") + describeError(failed));
}

QCoro::Task<> PosUnresolvedSaleStore::clear(QString tenantId) {
  const auto secrets = secrets_;
  const auto preferences = preferences_;
  const QString key = keyOf(tenantId);
  // The preferences' copy first, whatever the keyring answers: it is what a
  // later start resends. Its empty value marks the sale settled, so that a
  // copy the keyring kept is not taken for an earlier version's sale.
  co_await preferences->setString(key, QString());
  // By now the sale is settled whatever happens here; a copy left behind is tried again by the
  // next load, which finds the empty mark.
  const std::exception_ptr failed = co_await settle(secrets->remove(key));
  if (failed) debugLog(QStringLiteral("[POS] No se pudo borrar la venta resuelta del llavero: ") + describeError(failed));
}

}  // namespace tallora
