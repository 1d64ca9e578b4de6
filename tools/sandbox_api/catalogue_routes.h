#pragma once

#include "sandbox_api/route_replies.h"
#include "sandbox_api/sandbox_server.h"

#include <QHash>
#include <QJsonObject>
#include <QList>
#include <QObject>
#include <QSet>

#include <memory>
#include <optional>
#include <vector>

namespace tallora::sandbox {

// The catalogue of the sandbox: categories, tax rates of the three types and
// the products of two establishments, with their REST routes under
// "/categories", "/taxes" and "/products". Seeded big enough to page: 30
// categories, 30 products in the main establishment and 4 in the branch, IVA
// rates with one inactive, ICE and IRBPNR rates. Every route needs a valid
// bearer token when the server has sessions.
//
// Refusals (validation, not found, conflicts) answer in one of two styles that
// tests choose: an error status with the envelope (the default), or a 200
// envelope with "success": false and the field errors.
class SandboxCatalogue : public QObject, public RouteReplyHooks {
  Q_OBJECT

 public:
  // The demo company's first two establishments (SandboxCompany), so the demo
  // run shows their catalogues.
  static inline const QString kMainEstablishmentId = QStringLiteral("9d0c1f7e-5a43-4f1b-8e2d-000000000001");
  static inline const QString kBranchEstablishmentId = QStringLiteral("9d0c1f7e-5a43-4f1b-8e2d-000000000002");
  static constexpr int kSeededCategories = 30;
  static constexpr int kSeededMainProducts = 30;
  static constexpr int kSeededBranchProducts = 4;

  enum class RefusalStyle { errorStatus, envelope };

  explicit SandboxCatalogue(SandboxServer& server);
  ~SandboxCatalogue() override;
  static SandboxCatalogue* of(SandboxServer& server);

  void setRefusalStyle(RefusalStyle style) { style_ = style; }
  RefusalStyle refusalStyle() const { return style_; }
  // A refusal in the current style.
  SandboxResponse refusal(int status, const QString& code, const QString& message,
                          const QJsonArray& errors = {}) const;

  // The records as the server holds them, in their order.
  const QList<QJsonObject>& categories() const { return categories_; }
  QList<QJsonObject> taxes(const QString& type) const;
  // Full product records of one establishment.
  QList<QJsonObject> products(const QString& establishmentId) const;
  std::optional<QJsonObject> product(const QString& id) const;
  // The list reply of a server that ignores the page size asked for: `rows`
  // copies of the list row of product `sampleId` (ids "bulk-0", "bulk-1", ...)
  // as one page. For `replyOnce` on "GET /products/establishment/<id>".
  SandboxResponse oversizeProductPage(const QString& sampleId, int rows) const;
  // Keeps the first `count` categories (tests that need a short list).
  void truncateCategories(qsizetype count);
  // Appends `count` products named `namePrefix` and a number to an
  // establishment, serving it from now on when it is new (tests that page).
  void addProducts(const QString& establishmentId, int count,
                   const QString& namePrefix = QStringLiteral("Producto de prueba"));
  // Marks every tax rate of a type inactive or active.
  void setTaxesActive(const QString& type, bool active);

 private:
  using Handler = SandboxResponse (SandboxCatalogue::*)(const SandboxRequest&);
  void serve(const QString& method, const QString& pattern, Handler handler);
  void seed();

  SandboxResponse listCategories(const SandboxRequest& request);
  SandboxResponse createCategory(const SandboxRequest& request);
  SandboxResponse updateCategory(const SandboxRequest& request);
  SandboxResponse deleteCategory(const SandboxRequest& request);
  SandboxResponse listTaxes(const SandboxRequest& request);
  SandboxResponse createTax(const SandboxRequest& request);
  SandboxResponse updateTax(const SandboxRequest& request);
  // The products are the demo company's: its establishments hold them.
  bool ownsProducts(const SandboxRequest& request) const;
  SandboxResponse listProducts(const SandboxRequest& request);
  SandboxResponse readProduct(const SandboxRequest& request);
  // Where the product with this id stands in `products_`, -1 when none has it.
  qsizetype productIndex(const QString& id) const;
  SandboxResponse createProduct(const SandboxRequest& request);
  SandboxResponse updateProduct(const SandboxRequest& request);
  SandboxResponse deleteProduct(const SandboxRequest& request);

  // The refusal of a category or tax form, or none when the body is usable.
  std::optional<SandboxResponse> refuseCategoryBody(const QJsonObject& body) const;
  std::optional<SandboxResponse> refuseTaxBody(const QJsonObject& body, const QString& exceptId) const;
  // Fills the category and tax names and the prices of a product record from
  // its ids; the refusal when one does not exist.
  static void putOnShelf(QJsonObject& record);
  // Checks and completes a product to store; `previous` is the stored one on an edit.
  std::optional<SandboxResponse> completeProduct(QJsonObject& record, const QJsonObject* previous = nullptr) const;

  SandboxServer& server_;
  RefusalStyle style_ = RefusalStyle::errorStatus;
  QList<QJsonObject> categories_;
  QList<QJsonObject> taxes_;
  QList<QJsonObject> products_;
  // Where each product stands in `products_`; built again when a lookup finds it stale.
  mutable QHash<QString, qsizetype> productIndex_;
  QSet<QString> establishments_;
  int nextId_ = 1;
};

// Adds the catalogue routes. Needs the auth routes for tokens.
void installCatalogueRoutes(SandboxServer& server);

}  // namespace tallora::sandbox
