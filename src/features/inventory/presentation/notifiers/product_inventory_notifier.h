#pragma once

#include "core/providers/state_notifier.h"
#include "features/inventory/domain/usecases/product_inventory_use_cases.h"
#include "features/inventory/presentation/state/product_inventory_state.h"

#include <QCoroTask>
#include <QString>

#include <exception>
#include <memory>
#include <optional>

namespace tallora {

// The stock of one product at a time: its figures, its movements page by page
// and the entry, exit and adjustment, after which it reads the figures again.
// Every reply names the product it was asked for and is dropped when the
// state has moved on to another product; opening another product forgets the
// previous one's figures at once. No failure escapes: reads report into
// `error`, operations into `operationError` and answer none.
class ProductInventoryNotifier final : public StateNotifier<ProductInventoryState> {
 public:
  struct UseCases {
    std::shared_ptr<GetProductInventoryUseCase> getInventory;
    std::shared_ptr<GetProductMovementsUseCase> getMovements;
    std::shared_ptr<AddProductStockUseCase> addStock;
    std::shared_ptr<RemoveProductStockUseCase> removeStock;
    std::shared_ptr<AdjustProductStockUseCase> adjustStock;
  };

  explicit ProductInventoryNotifier(UseCases useCases, QObject* parent = nullptr);

  // The figures and the first page of movements of `productId`. Ignored while
  // a read of the same product runs; another product takes over at once.
  QCoro::Task<> load(QString productId);
  // Reads the held product again; ignored while a refresh runs.
  QCoro::Task<> refresh();
  // The next page, appended; only while the server has more.
  QCoro::Task<> loadMoreMovements();

  // The stock operations of `productId`, one at a time. The created movement,
  // or none when refused, failed or another operation runs.
  QCoro::Task<std::optional<InventoryMovement>> addStock(QString productId, InventoryMovementType movementType,
                                                         double quantity, QString referenceType, QString referenceId,
                                                         std::optional<QString> observation);
  QCoro::Task<std::optional<InventoryMovement>> removeStock(QString productId, InventoryMovementType movementType,
                                                            double quantity, QString referenceType,
                                                            QString referenceId, std::optional<QString> observation);
  QCoro::Task<std::optional<InventoryMovement>> adjustStock(QString productId, double newStock,
                                                            std::optional<QString> observation);
  void clearOperationError();

  // What a person reads about a failure: an argument's message, the server's
  // words, or a plain Spanish sentence; never a type name.
  static QString _errorMessage(std::exception_ptr error);

 private:
  enum class Operation { add, remove, adjust };
  struct Snapshot {
    ProductInventory inventory;
    InventoryMovementPage page;
  };

  static QCoro::Task<Snapshot> readSnapshot(UseCases useCases, QString productId, int size);
  // Reads the figures and the first movements page of `productId` and shows
  // them, unless the state has moved to another product meanwhile; ends the
  // load or the refresh that `refreshing` names.
  QCoro::Task<> _readAndShow(QString productId, bool refreshing);
  QCoro::Task<std::optional<InventoryMovement>> runOperation(Operation operation, QString productId,
                                                             QCoro::Task<InventoryMovement> call);
  QCoro::Task<> _reloadAfterMutation(QString productId);
  // The patch of a page read: page fields, and the size the server reported
  // (the previous one when it reported none or less than 1).
  ProductInventoryState::Patch pagePatch(const InventoryMovementPage& page) const;
  void publish(const ProductInventoryState::Patch& patch) { setState(state().copyWith(patch)); }

  UseCases useCases_;
};

}  // namespace tallora
