/*
 * Builds the setting in which the product screens are tested, on top of the catalogue fixture's
 * sandbox and container. Set-up gives tenant-1 its two establishments, tops up the main one's
 * products and makes the root widget; a test then puts a screen in that root and follows it
 * through the notifiers read from the container. The accessors look at both ends of a request:
 * `state` and `names` show what the notifier holds, while `lastListSearch` and `listRequests` show
 * what the sandbox was asked.
 */
#pragma once

#include "catalogue/catalogue_fixture.h"
#include "core/auth/session_notifier.h"
#include "core/auth/session_providers.h"
#include "core/providers/provider_scope.h"
#include "features/product/presentation/providers/product_providers.h"
#include "features/product/presentation/widgets/product_platform.h"
#include "features/taxpayer/presentation/providers/establishment_providers.h"
#include "presentation/theme/app_theme.h"
#include "presentation/widgets/overlay_host.h"
#include "sandbox_api/company_routes.h"
#include "support/screen_root.h"
#include "support/screenshots.h"
#include "support/stored_tokens_session.h"

#include <QDir>
#include <QJsonArray>
#include <QVBoxLayout>

namespace tallora::testing {

// The products screens over the sandbox, in a themed root bound to the app's
// container: the company's two establishments are the catalogue's, the main
// one holding 73 products (three pages of 25). With TALLORA_SHOTS_DIR set, `shoot`
// saves screens there.
class ProductsFixture : public CatalogueFixture {
 protected:
  static constexpr int kMainProducts = 73;

  void SetUp() override {
    CatalogueFixture::SetUp();
    auto* company = sandbox::SandboxCompany::of(*sandbox);
    ASSERT_TRUE(company);
    // The second establishment has a blank name and a null trade name, so a screen that shows it
    // must build a title from its code, 002.
    company->setEstablishments(
        QStringLiteral("tenant-1"),
        QJsonArray{QJsonObject{{"id", SandboxCatalogue::kMainEstablishmentId}, {"code", "001"},
                               {"name", "COMERCIAL ANDINA DEMO S.A."}, {"tradeName", "Andina Matriz"},
                               {"address", "Quito"}, {"status", "ONLINE"}},
                   QJsonObject{{"id", SandboxCatalogue::kBranchEstablishmentId}, {"code", "002"}, {"name", "  "},
                               {"tradeName", QJsonValue::Null}, {"address", "Quito"}, {"status", "ONLINE"}}});
    // Adds only what the seeded products leave short of 73, so the page counts and totals in the
    // tests hold whatever the seed's size.
    catalogue->addProducts(SandboxCatalogue::kMainEstablishmentId,
                           kMainProducts - SandboxCatalogue::kSeededMainProducts);
    root = testing::screenRoot(container.get(), QSize(1280, 800));
  }

  void TearDown() override {
    // The widgets in the root are bound to the container, so they go before the base class tears
    // down.
    root.reset();
    // The override is static: left in place, it would carry over to the next test in the same
    // process.
    ProductPlatform::overrideForTesting(std::nullopt);
    CatalogueFixture::TearDown();
  }

  // Signs in with `role` in the state the role gates read.
  void signInAs(const QString& role) {
    Session session;
    session.accessToken = QStringLiteral("token");
    session.userId = QStringLiteral("user-1");
    session.tenantId = QStringLiteral("tenant-1");
    session.role = role;
    session.fullName = QStringLiteral("Ana Mora");
    tallora::testing::activateWithStoredTokens(*container, session);
  }

  std::shared_ptr<ProductsNotifier> products() { return container->read(productsProvider); }
  const ProductsState& state() { return products()->state(); }
  std::shared_ptr<EstablishmentsNotifier> establishments() { return container->read(establishmentsProvider); }
  QStringList names() {
    QStringList names;
    for (const ProductSummary& row : state().products) names << row.name;
    return names;
  }
  QString lastListSearch() {
    const auto requests = requestsTo(QStringLiteral("GET"),
                                     QStringLiteral("/products/establishment/") + SandboxCatalogue::kMainEstablishmentId);
    if (requests.isEmpty()) return QStringLiteral("<none>");
    return requests.back().query.queryItemValue(QStringLiteral("search"), QUrl::FullyDecoded);
  }
  int listRequests() {
    return static_cast<int>(requestsTo(QStringLiteral("GET"), QStringLiteral("/products/establishment/") +
                                                                  SandboxCatalogue::kMainEstablishmentId)
                                .size());
  }

  void shoot(QWidget* widget, const QString& name) {
    // Lets pending layout and paint events run, so the picture shows the widget's current state.
    QCoreApplication::processEvents();
    testing::saveShot(widget, name);
  }

  std::unique_ptr<QWidget> root;
};

}  // namespace tallora::testing
