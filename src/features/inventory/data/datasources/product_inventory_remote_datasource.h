#pragma once

#include "core/errors/app_errors.h"
#include "features/inventory/data/models/product_inventory_models.h"

#include <QCoroTask>
#include <QString>

#include <memory>
#include <optional>

namespace tallora {

class HttpClient;
struct HttpResponse;

// The server refused a stock request in a successful reply ("success":
// false). `message` is the server's words, or a fixed Spanish text.
class ProductInventoryRemoteException : public AppError {
 public:
  ProductInventoryRemoteException(const QString& message, std::optional<QString> code)
      : AppError(message), code_(std::move(code)) {}

  const std::optional<QString>& code() const { return code_; }
  // "ProductInventoryRemoteException(code: C, message: M)", or without the code
  // part when there is none. For logs; people read `message`.
  QString toString() const override;

 private:
  std::optional<QString> code_;
};

// The "/inventory-movements" endpoints over the shared ApiClient. It reads the
// envelope itself: a reply without "success" is accepted, "success": false
// raises ProductInventoryRemoteException, and a bare object (or, for the
// movements, a bare list) stands in for "data". Failures of the client,
// error statuses included, pass unchanged.
class ProductInventoryRemoteDatasource {
 public:
  explicit ProductInventoryRemoteDatasource(std::shared_ptr<HttpClient> client);

  // GET "/inventory-movements/inventory/product/{id}".
  QCoro::Task<ProductInventoryModel> getInventory(QString productId);
  // GET "/inventory-movements/product/{id}" with "page" and "size".
  QCoro::Task<InventoryMovementPageModel> getMovements(QString productId, int page, int size);
  // POST "/inventory-movements/add-stock", "/remove-stock", "/adjust-stock".
  QCoro::Task<InventoryMovementModel> addStock(AddStockRequest request);
  QCoro::Task<InventoryMovementModel> removeStock(RemoveStockRequest request);
  QCoro::Task<InventoryMovementModel> adjustStock(AdjustStockRequest request);

  // The envelope checks, open to tests of the readers.
  static QJsonObject _responseMap(const HttpResponse& reply);
  static void _validateSuccessResponse(const QJsonObject& body);
  static QJsonObject _requiredDataMap(const QJsonObject& body);
  static InventoryMovementPageModel _movementPage(const QJsonObject& body, int page, int size);

 private:
  std::shared_ptr<HttpClient> client_;
};

}  // namespace tallora
