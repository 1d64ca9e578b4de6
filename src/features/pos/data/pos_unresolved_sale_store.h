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

// Keeps each company's one sale whose creation is unresolved where the
// session's secrets are kept, so that it outlives the app: written before the
// creation goes out, cleared once its outcome is known, and read at the next
// start to send the same request again under the same key. The sale names its
// customer (name, identification, e-mail): never in the plain preferences file.
// A sale an earlier version left there is moved over when first read.
//   PosUnresolvedSaleStore store(secrets, preferences);
//   co_await store.save(sale);   // before POST /billing/invoices
//   co_await store.clear();      // answered
class PosUnresolvedSaleStore {
 public:
  static inline const QString kPreferenceKey = QStringLiteral("pos_unresolved_sale");

  // `preferences` only for sales kept there by an earlier version.
  PosUnresolvedSaleStore(std::shared_ptr<SecureStorageService> secrets, std::shared_ptr<PreferencesService> preferences)
      : secrets_(std::move(secrets)), preferences_(std::move(preferences)) {}

  // The company's sale; none when nothing is kept (or what is kept cannot be read).
  QCoro::Task<std::optional<PosUnresolvedSale>> load(QString tenantId);
  // One sale per company: the last one kept replaces the one before.
  QCoro::Task<> save(PosUnresolvedSale sale);
  QCoro::Task<> clear(QString tenantId);

  static QString toText(const PosUnresolvedSale& sale);
  // None for text that is not a whole, readable sale.
  static std::optional<PosUnresolvedSale> fromText(const QString& text);
  static QString keyOf(const QString& tenantId) { return kPreferenceKey + u'/' + tenantId; }

 private:
  static QCoro::Task<std::optional<QString>> _takeFromPreferences(std::shared_ptr<SecureStorageService> secrets,
                                                                  std::shared_ptr<PreferencesService> preferences,
                                                                  QString key);

  std::shared_ptr<SecureStorageService> secrets_;
  std::shared_ptr<PreferencesService> preferences_;
};

}  // namespace tallora
