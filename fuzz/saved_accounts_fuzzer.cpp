// Reads arbitrary stored texts as the saved company accounts. What is kept
// has one account per tenant and reads back unchanged, with nothing dropped.
#include "core/auth/saved_accounts.h"
#include "fuzz_input.h"

#include <QSet>

using tallora::fuzz::require;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const QString text = QString::fromUtf8(tallora::fuzz::bytesOf(data, size));
  const std::optional<tallora::SavedAccounts> accounts = tallora::readSavedAccounts(text);
  if (!accounts) return 0;
  QSet<QString> tenants;
  for (const tallora::Session& session : accounts->sessions) {
    const QString tenant = session.tenantId.trimmed();
    require(!tenant.isEmpty() && !tenants.contains(tenant));
    tenants.insert(tenant);
  }
  const std::optional<tallora::SavedAccounts> again =
      tallora::readSavedAccounts(tallora::savedAccountsText(accounts->sessions));
  require(again && again->dropped == 0 && again->sessions == accounts->sessions);
  return 0;
}
