#pragma once

#include "core/network/api_exception.h"
#include "core/providers/ref.h"
#include "core/providers/state_notifier.h"
#include "features/product/domain/entities/product.h"
#include "features/product/presentation/state/products_state.h"

#include <QCoroTask>
#include <QString>

#include <optional>

namespace tallora {

// The product list of one establishment, shared by the products page and the
// point of sale: one page at a time, an optional server-side search, paging,
// refresh, creation and deletion. List requests start only when the list is
// idle (a forced load excepted); an answer is applied only while its
// establishment (and, for a search, its search) is still the current one, so
// neither screen ever shows rows of an establishment it has left. No list or
// mutation failure escapes: each becomes a message in the state.
class ProductsNotifier final : public StateNotifier<ProductsState> {
 public:
  // Reads the use cases through `ref` at the moment of each call.
  explicit ProductsNotifier(Ref ref, QObject* parent = nullptr);

  // Reads the establishment's products: page 0 without a search when the
  // establishment changes (emptying the list at once), else the current page.
  QCoro::Task<> load(QString establishmentId, bool force = false);
  // Reads page 0 of the normalised search; an unchanged search runs again
  // only to recover from an error.
  QCoro::Task<> search(std::optional<QString> text);
  QCoro::Task<> clearSearch() { return search(std::nullopt); }
  QCoro::Task<> refresh();
  QCoro::Task<> goToPage(int page);
  QCoro::Task<> nextPage();
  QCoro::Task<> previousPage();
  QCoro::Task<> firstPage();
  QCoro::Task<> lastPage();
  // The created product, or none when a creation runs, or it was refused or failed.
  QCoro::Task<std::optional<Product>> createProduct(CreateProductParams params);
  // True when deleted.
  QCoro::Task<bool> deleteProduct(QString productId);
  // Re-reads the current page after an edit elsewhere.
  QCoro::Task<> synchronizeCurrentPage();
  // The full product; a blank id fails at once with an ArgumentError and
  // nothing is sent. The state is not touched; failures reach the caller.
  QCoro::Task<Product> getProduct(QString productId);

  static std::optional<QString> _normalizeSearch(const std::optional<QString>& text);

 private:
  struct ListOutcome {
    std::optional<ProductResult> result;
    std::optional<ApiException> refusal;
  };

  static QCoro::Task<ListOutcome> _read(Ref ref, QString establishmentId, int page, std::optional<QString> search,
                                        int size);
  bool _isIdle() const { return !state().isLoading && !state().isRefreshing && !state().isChangingPage; }
  bool _hasEstablishment() const { return state().establishmentId && !state().establishmentId->trimmed().isEmpty(); }
  void _applyResult(const ProductResult& result);
  // Publishes the page read, or else `patch` (which ends the request's flag)
  // with the failure's text.
  void _applyOutcome(const ListOutcome& outcome, ProductsState::Patch patch, const QString& fixedText);
  QCoro::Task<> _reloadPageAfterMutation(int page);
  void _clearMutationErrors();
  // Publishes `patch` (which ends the mutation's flag) with the refusal's
  // message, code and field errors, or `fixedText` when nothing was refused.
  void _applyMutationFailure(const std::optional<ApiException>& refusal, ProductsState::Patch patch,
                             const QString& fixedText);
  void _publish(const ProductsState::Patch& patch) { setState(state().copyWith(patch)); }

  Ref ref_;
};

}  // namespace tallora
