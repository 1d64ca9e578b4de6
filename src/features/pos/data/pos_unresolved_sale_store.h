#pragma once

#include "core/storage/preferences_service.h"
#include "core/storage/secure_storage_service.h"
#include "features/customer/domain/entities/customer.h"
#include "features/pos/domain/entities/pos_draft.h"

#include <QCoroTask>
#include <QString>

#include <memory>
#include <optional>

namespace tallora {

// A sale whose invoice creation went out with no answer known yet: what was
// sent (the draft and its idempotency key), for which company, and to whom.
struct PosUnresolvedSale {
  QString tenantId;
  QString idempotencyKey;
  PosDraft draft;
  std::optional<Customer> customer;
};

// Keeps each company's one sale whose creation is unresolved so that it
// outlives the app, whether a keyring runs or not: written before the creation
// goes out, cleared once its outcome is known, and read at the next start to
// send the same request again under the same key. What resends it (the key
// and the draft, whose customer is only an id) goes to the preferences file;
// the customer's record (name, identification, e-mail) and the cashier's
// free-text observation only to the session's secrets, which live in memory
// where no keyring runs: a sale read back without them names its customer by
// id alone and carries the default observation. A sale an earlier version
// kept whole in either place is split so when first read.
//   PosUnresolvedSaleStore store(secrets, preferences);
//   co_await store.save(sale);   // before POST /billing/invoices
//   co_await store.clear();      // answered
class PosUnresolvedSaleStore {
 public:
  static inline const QString kPreferenceKey = QStringLiteral("pos_unresolved_sale");

  PosUnresolvedSaleStore(std::shared_ptr<SecureStorageService> secrets, std::shared_ptr<PreferencesService> preferences)
      : secrets_(std::move(secrets)), preferences_(std::move(preferences)) {}

  // The company's sale; none when nothing is kept (or what is kept cannot be
  // read). Its customer only when the secrets still hold this sale's.
  QCoro::Task<std::optional<PosUnresolvedSale>> load(QString tenantId);
  // One sale per company: the last one kept replaces the one before. Fails
  // only when the preferences cannot be written; the customer's record is
  // kept with the secrets when they take it.
  QCoro::Task<> save(PosUnresolvedSale sale);
  // Fails only when the preferences cannot be written; a keyring that keeps
  // its copy is logged, and that copy is never sent again.
  QCoro::Task<> clear(QString tenantId);

  static QString toText(const PosUnresolvedSale& sale);
  // None for text that is not a whole, readable sale.
  static std::optional<PosUnresolvedSale> fromText(const QString& text);
  static QString keyOf(const QString& tenantId) { return kPreferenceKey + u'/' + tenantId; }

 private:
  // The customer's record and the observation stay with the secrets; a
  // failure there is logged and leaves the sale on disk without them.
  static QCoro::Task<> _keepPrivate(std::shared_ptr<SecureStorageService> secrets, QString key, PosUnresolvedSale sale);

  std::shared_ptr<SecureStorageService> secrets_;
  std::shared_ptr<PreferencesService> preferences_;
};

}  // namespace tallora
