#pragma once

#include "core/providers/ref.h"
#include "core/providers/state_notifier.h"
#include "features/product/domain/entities/product.h"
#include "features/product/presentation/state/product_detail_state.h"

#include <QCoroTask>
#include <QString>

#include <optional>

namespace tallora {

// The one full product the detail page shows. Every answer is applied only
// while its product is still the state's `productId`, so a product the user
// has left never shows under another. No failure escapes: each becomes a
// message in the state.
class ProductDetailNotifier final : public StateNotifier<ProductDetailState> {
 public:
  // Reads the use cases through `ref` at the moment of each call.
  explicit ProductDetailNotifier(Ref ref, QObject* parent = nullptr);

  // Reads the product unless it is held already (without error) and not
  // forced; another product's load clears the held one at once.
  QCoro::Task<> load(QString productId, bool force = false);
  QCoro::Task<> refresh();
  // The updated product, or none when no update ran or it failed.
  QCoro::Task<std::optional<Product>> updateProduct(UpdateProductParams params);
  void clearMutationError();

 private:
  void _clearMutationErrors();
  void _publish(const ProductDetailState::Patch& patch) { setState(state().copyWith(patch)); }

  Ref ref_;
  // Counts updates and product changes: an update's answer applies only while
  // no newer update or other product has come since it started.
  quint64 updateSerial_ = 0;
};

}  // namespace tallora
