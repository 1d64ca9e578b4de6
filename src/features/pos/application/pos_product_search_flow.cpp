#include "features/pos/application/pos_product_search_flow.h"

#include "core/async/detached.h"
#include "core/network/user_message.h"
#include "features/pos/presentation/providers/pos_providers.h"
#include "features/product/presentation/providers/product_providers.h"

#include <QCoroSignal>

#include <chrono>

namespace tallora {
namespace {

const QString kSearchFailed = QStringLiteral("No se pudieron buscar los productos.");

bool listBusy(const ProductsState& state) { return state.isLoading || state.isRefreshing || state.isChangingPage; }

}  // namespace

PosProductSearchFlow::PosProductSearchFlow(Ref ref, QObject* parent) : QObject(parent), ref_(std::move(ref)) {}

std::shared_ptr<ProductsNotifier> PosProductSearchFlow::_products() const { return ref_.read(productsProvider); }

bool PosProductSearchFlow::isBusy() const {
  if (searching_) return true;
  try {
    return listBusy(_products()->state());
  } catch (const std::exception&) {
    return false;
  }
}

bool PosProductSearchFlow::showsResults() const { return !query_.isEmpty() && !searchFailed_ && !quiet_; }

QList<ProductSummary> PosProductSearchFlow::rows() const {
  if (!showsResults() || searching_) return {};
  std::shared_ptr<ProductsNotifier> products;
  try {
    products = _products();
  } catch (const std::exception&) {
    return {};
  }
  const ProductsState& list = products->state();
  // While the list runs or holds another text's search, its rows are not this query's.
  if (listBusy(list) || list.search != ProductsNotifier::_normalizeSearch(query_)) return {};
  return list.products.mid(0, std::max(list.size, 0));
}

void PosProductSearchFlow::clearError() {
  if (error_.isEmpty()) return;
  error_.clear();
  emit changed();
}

void PosProductSearchFlow::_setError(const QString& message) {
  error_ = message;
  emit changed();
}

void PosProductSearchFlow::search(const QString& text) {
  runDetached(_runSearch(QPointer<PosProductSearchFlow>(this), text.trimmed(), false));
}

QCoro::Task<> PosProductSearchFlow::_runSearch(QPointer<PosProductSearchFlow> self, QString query, bool quiet) {
  if (!self) co_return;
  self->query_ = query;
  self->quiet_ = quiet;
  self->error_.clear();
  self->searchFailed_ = false;
  std::shared_ptr<ProductsNotifier> products;
  try {
    products = self->_products();
  } catch (...) {
    self->_setError(specificMessageOr(std::current_exception(), kSearchFailed));
    co_return;
  }
  self->searching_ = !query.isEmpty();
  emit self->changed();
  const bool idle = co_await _waitForIdleList(self, products);
  // A newer search (or clearing) has taken over, flags and all.
  if (!idle || self->query_ != query) co_return;
  // The list is shared with the products page, which may have moved it to
  // another establishment: a sale finds only what it can sell.
  std::optional<QString> saleEstablishment;
  try {
    saleEstablishment = self->ref_.read(posFlowProvider)->establishmentId();
  } catch (...) {
  }
  if (saleEstablishment && products->state().establishmentId != saleEstablishment) {
    std::exception_ptr moveFailure;
    try {
      co_await products->load(*saleEstablishment, true);
    } catch (...) {
      moveFailure = std::current_exception();
    }
    if (!self || self->query_ != query) co_return;
    if (moveFailure || products->state().error) {
      self->searching_ = false;
      self->searchFailed_ = true;
      self->error_ = moveFailure ? specificMessageOr(moveFailure, kSearchFailed) : *products->state().error;
      emit self->changed();
      co_return;
    }
  }
  if (query.isEmpty()) {
    try {
      co_await products->clearSearch();
    } catch (...) {
    }
    if (self) emit self->changed();
    co_return;
  }
  std::exception_ptr failure;
  try {
    co_await products->search(query);
  } catch (...) {
    failure = std::current_exception();
  }
  if (!self || self->query_ != query) co_return;
  self->searching_ = false;
  if (failure) {
    self->error_ = specificMessageOr(failure, kSearchFailed);
  } else if (products->state().error) {
    self->error_ = *products->state().error;
  }
  // The rows the list still holds are not what was searched: only the error shows.
  self->searchFailed_ = failure || products->state().error;
  emit self->changed();
}

QCoro::Task<bool> PosProductSearchFlow::_waitForIdleList(QPointer<PosProductSearchFlow> self,
                                                        std::shared_ptr<ProductsNotifier> products) {
  // Bounded: a list that never settles must not hold the codes behind it for good.
  for (int round = 0; round < 20 && !products->isDisposed() && listBusy(products->state()); ++round) {
    co_await qCoro(products.get(), &StateNotifierBase::changed, std::chrono::milliseconds(15000));
    if (!self) co_return false;
  }
  co_return bool(self);
}

void PosProductSearchFlow::submitCode(const QString& code) {
  const QString trimmed = code.trimmed();
  if (trimmed.isEmpty()) return;
  // Codes entered while one is looked up wait their turn: a scanner does not.
  pendingCodes_ << trimmed;
  if (!draining_) runDetached(_drainCodes(QPointer<PosProductSearchFlow>(this)));
}

QCoro::Task<> PosProductSearchFlow::_drainCodes(QPointer<PosProductSearchFlow> self) {
  self->draining_ = true;
  while (self && !self->pendingCodes_.isEmpty()) {
    const QString code = self->pendingCodes_.takeFirst();
    const bool added = co_await _submit(self, code);
    if (!self || added) continue;
    // Said by name where rows found by other words show instead (without
    // rows the empty results name it): the field is already free for the next code.
    if (self->error_.isEmpty() && !self->rows().isEmpty()) {
      self->_setError(QStringLiteral("No se encontró ningún producto con el código \"") + code + QStringLiteral("\"."));
    }
    if (self->pendingCodes_.isEmpty()) emit self->codeNotAdded(code);
  }
  if (self) self->draining_ = false;
}

QCoro::Task<bool> PosProductSearchFlow::_submit(QPointer<PosProductSearchFlow> self, QString code) {
  std::shared_ptr<ProductsNotifier> products;
  try {
    products = self->_products();
  } catch (...) {
    self->_setError(specificMessageOr(std::current_exception(), kSearchFailed));
    co_return false;
  }
  co_await _runSearch(self, code, true);
  if (!self) co_return false;
  const bool added = co_await _addSearchedCode(self, products, code);
  // What did not add shows in the results: the rows to choose from or nothing found.
  if (self && self->quiet_) {
    self->quiet_ = false;
    if (!added) emit self->changed();
  }
  co_return added;
}

QCoro::Task<bool> PosProductSearchFlow::_addSearchedCode(QPointer<PosProductSearchFlow> self,
                                                        std::shared_ptr<ProductsNotifier> products, QString code) {
  // Only the rows of this very code: a failed search leaves another text's rows in the list.
  if (self->searchFailed_ || products->state().error || products->state().search != code) co_return false;
  const QString wanted = code.toLower();
  QList<ProductSummary> matches;
  for (const ProductSummary& row : products->state().products) {
    if (row.codeMain.trimmed().toLower() == wanted || row.codeAuxiliar.trimmed().toLower() == wanted) matches << row;
  }
  if (matches.size() == 1) {
    const bool added = co_await _select(self, matches.front());
    co_return added;
  }
  if (matches.size() > 1) {
    self->_setError(QStringLiteral("Existe más de un producto asociado al código \"") + code +
                    QStringLiteral("\". Selecciona el producto manualmente."));
  }
  co_return false;
}

QCoro::Task<bool> PosProductSearchFlow::select(ProductSummary row) {
  return _select(QPointer<PosProductSearchFlow>(this), std::move(row));
}

QCoro::Task<bool> PosProductSearchFlow::_select(QPointer<PosProductSearchFlow> self, ProductSummary row) {
  if (!self || self->adding_) co_return false;
  self->adding_ = true;
  self->error_.clear();
  emit self->changed();
  std::optional<Product> product;
  std::exception_ptr failure;
  try {
    const std::shared_ptr<ProductsNotifier> products = self->_products();
    product = co_await products->getProduct(row.id);
  } catch (...) {
    failure = std::current_exception();
  }
  if (!self) co_return false;
  self->adding_ = false;
  if (failure) {
    self->_setError(specificMessageOr(failure, QStringLiteral("No se pudo obtener la información del producto.")));
    co_return false;
  }
  try {
    self->ref_.read(posProvider)->addProduct(*product);
  } catch (...) {
    self->_setError(specificMessageOr(std::current_exception(), QStringLiteral("No se pudo agregar el producto.")));
    co_return false;
  }
  // Ready for the next code.
  self->query_.clear();
  emit self->changed();
  emit self->productAdded(product->id);
  co_return true;
}

}  // namespace tallora
