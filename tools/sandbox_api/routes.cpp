/*
 * Wires the whole sandbox API onto one server by calling each feature's installer in turn. The
 * order matters in two ways: some installers look up objects that earlier ones created, and the
 * server tries routes in the order they were added.
 */
#include "sandbox_api/routes.h"

#include "sandbox_api/analytics_routes.h"
#include "sandbox_api/catalogue_routes.h"
#include "sandbox_api/company_routes.h"
#include "sandbox_api/customer_routes.h"
#include "sandbox_api/dashboard_routes.h"
#include "sandbox_api/document_routes.h"
#include "sandbox_api/inventory_routes.h"
#include "sandbox_api/invoice_routes.h"
#include "sandbox_api/report_routes.h"
#include "sandbox_api/sandbox_auth.h"
#include "sandbox_api/sandbox_server.h"
#include "sandbox_api/sandbox_signin.h"
#include "sandbox_api/session_events.h"
#include "sandbox_api/signature_routes.h"
#include "sandbox_api/stomp_endpoint.h"
#include "sandbox_api/taxpayer_routes.h"
#include "sandbox_api/user_routes.h"

namespace tallora::sandbox {

void installRoutes(SandboxServer& server) {
  // The demo company owns the seeded records, so it is named before the installers run.
  server.setSeedTenant(SandboxTaxpayers::kDemoTenantId);
  // First, because the sign-in installer fetches the SandboxAuth created here once and keeps the
  // pointer for its handlers.
  installAuthRoutes(server);
  installSigninRoutes(server);
  installSessionEventRoutes(server);
  installStompEndpoint(server);
  installTaxpayerRoutes(server);
  installCatalogueRoutes(server);
  installInventoryRoutes(server);
  installUserRoutes(server);  // before the company's "/emission-points/:id"
  installCompanyRoutes(server);
  installCustomerRoutes(server);
  installInvoiceRoutes(server);
  installDocumentRoutes(server);
  installDashboardRoutes(server);
  installAnalyticsRoutes(server);
  installReportRoutes(server);
  installSignatureRoutes(server);
}

}  // namespace tallora::sandbox
