/*
 * Watches navigation and, when a session first reaches the dashboard, looks for a sale kept for
 * its tenant and opens the point of sale if there is one. The store is read asynchronously and the
 * move is queued after it, so session and location are checked before the read and again just
 * before moving.
 */
#include "app/unresolved_sale_resume.h"

#include "core/async/detached.h"
#include "core/auth/session_providers.h"
#include "core/logging/debug_console.h"
#include "core/permissions/role_visibility.h"
#include "core/providers/provider_container.h"
#include "core/storage/storage_providers.h"
#include "features/pos/data/pos_unresolved_sale_store.h"
#include "presentation/navigation/app_navigator.h"

#include <QTimer>

namespace tallora {
namespace {

const QString kLanding = QStringLiteral("/dashboard");
const QString kPointOfSale = QStringLiteral("/invoices/new");

QString pathOf(const QString& location) { return RouteLocation::parse(location).path(); }

// The arguments are taken by value because the coroutine can outlive the object that started it;
// the shared pointer keeps the store alive during the read.
QCoro::Task<> goToTheSaleIfKept(QPointer<ProviderContainer> container, QPointer<AppNavigator> router,
                               std::shared_ptr<PosUnresolvedSaleStore> store, QString tenant) {
  std::optional<PosUnresolvedSale> kept;
  try {
    kept = co_await store->load(tenant);
  } catch (...) {
    // A failed read is only logged: kept stays empty, and the user remains on the dashboard as if
    // no sale were stored.
    debugLog(QStringLiteral("[POS] No se pudo leer la venta pendiente: ") + describeError(std::current_exception()));
  }
  if (!kept || !router) co_return;
  // After the navigation that landed here has finished, and only if the same
  // company is still signed in and nobody moved on meanwhile.
  QTimer::singleShot(0, router, [container, router, tenant] {
    if (!container || !router) return;
    const SessionState session = container->read(sessionProvider)->state();
    if (!session.isAuthenticated || !session.session || session.session->tenantId != tenant) return;
    if (pathOf(router->currentLocation()) != kLanding) return;
    debugLog(QStringLiteral("[POS] Hay una venta sin confirmar de la sesión anterior: se abre el punto de venta."));
    router->go(kPointOfSale);
  });
}

}  // namespace

UnresolvedSaleResume::UnresolvedSaleResume(ProviderContainer* container, AppNavigator* router, QObject* parent)
    : QObject(parent), container_(container), router_(router) {
  connect(router, &AppNavigator::locationChanged, this, &UnresolvedSaleResume::onLocationChanged);
}

void UnresolvedSaleResume::onLocationChanged(const QString& location) {
  if (!container_ || !router_ || pathOf(location) != kLanding) return;
  const SessionState session = container_->read(sessionProvider)->state();
  if (!session.isAuthenticated || !session.session) return;
  const QString tenant = session.session->tenantId;
  const QString sessionId = session.session->sessionId;
  // A session without a tenant is not marked, so a later landing can still check it.
  if (tenant.isEmpty() || checkedSessions_.contains(sessionId)) return;
  // Marked before the role check and the read, so returning to the dashboard while the read is
  // pending does not start a second one. A failed read is therefore not retried within the
  // session.
  checkedSessions_.insert(sessionId);
  if (!RoleVisibility::canAccessRoute(kPointOfSale, session.session->normalizedRole())) return;
  auto store = std::make_shared<PosUnresolvedSaleStore>(container_->read(secureStorageProvider),
                                                       container_->read(preferencesServiceProvider));
  runDetached(goToTheSaleIfKept(container_, router_, std::move(store), tenant));
}

}  // namespace tallora
