/*
 * Reads a company's establishments, picks the first, and loads its products as ready document
 * lines. Both loads are coroutines during which the loader may be destroyed, so each holds a
 * QPointer to it and checks that after a wait before touching members. start() goes on to load(0)
 * by itself once an establishment is selected; select() and setSearch() just store a value for the
 * next load().
 */
#include "features/documents/application/document_catalog_loader.h"

#include "core/async/settle.h"
#include "features/documents/data/document_error.h"

namespace tallora {

DocumentCatalogLoader::DocumentCatalogLoader(std::shared_ptr<EstablishmentRepository> establishments,
                                             std::shared_ptr<ProductRepository> products, QObject* parent)
    : QObject(parent), establishmentRepository_(std::move(establishments)), productRepository_(std::move(products)) {}

QJsonObject DocumentCatalogLoader::lineOf(const ProductSummary& product) {
  return QJsonObject{{QStringLiteral("productId"), product.id},
                     {QStringLiteral("code"), product.codeMain},
                     {QStringLiteral("description"), product.name},
                     {QStringLiteral("unitPrice"), product.basePrice},
                     {QStringLiteral("quantity"), 1},
                     {QStringLiteral("discount"), 0},
                     {QStringLiteral("label"), product.codeMain + QStringLiteral(" · ") + product.name}};
}

QCoro::Task<> DocumentCatalogLoader::start() {
  const QPointer<DocumentCatalogLoader> self(this);
  // This copy keeps the repository alive across the waits even if the loader goes away.
  const std::shared_ptr<EstablishmentRepository> repository = establishmentRepository_;
  loading_ = true;
  emit changed();
  QList<Establishment> all;
  std::exception_ptr failure;
  for (int page = 0;; ++page) {
    std::optional<EstablishmentResult> result;
    failure = co_await settle(repository->getEstablishments(page, kEstablishmentPage), result);
    if (!self || failure) break;
    all += result->establishments;
    // A total of 0 does not count as reached. With a total of 250, pages of 100, 100 and 50 end
    // the loop after the third.
    const bool reachedTotal = result->totalElements > 0 && all.size() >= result->totalElements;
    if (result->last || result->establishments.isEmpty() || reachedTotal) break;
  }
  if (!self) co_return;
  if (failure) {
    self->error_ = documentError(failure);
  } else {
    // Stored once all pages are in, so a failure on a later page leaves the earlier list
    // untouched.
    self->establishments_ = all;
    if (!all.isEmpty()) self->selected_ = all.first().id;
  }
  if (self->selected_) {
    // load() clears loading_ and emits the closing change itself.
    co_await self->load(0);
    co_return;
  }
  self->loading_ = false;
  emit self->changed();
}

void DocumentCatalogLoader::select(const QString& establishmentId) { selected_ = establishmentId; }

QCoro::Task<> DocumentCatalogLoader::load(int page) {
  if (!selected_) co_return;
  const QPointer<DocumentCatalogLoader> self(this);
  // If load 5 starts while load 4 waits, the answer to 4 finds generation_ at 5 and is dropped,
  // leaving loading_ set for the newer one.
  const int generation = ++generation_;
  loading_ = true;
  error_.reset();
  emit changed();
  const std::shared_ptr<ProductRepository> repository = productRepository_;
  std::optional<ProductResult> result;
  const std::exception_ptr failure =
      co_await settle(repository->getProducts(*selected_, page, search_, kProductPage), result);
  if (!self || self->generation_ != generation) co_return;
  if (failure) {
    // A failed load keeps the previous rows, page and hasNext_ beside the error.
    self->error_ = documentError(failure);
  } else {
    QList<QJsonObject> rows;
    for (const ProductSummary& product : result->items) rows << lineOf(product);
    self->rows_ = rows;
    self->page_ = page;
    self->hasNext_ = !result->last;
  }
  self->loading_ = false;
  emit self->changed();
}

}  // namespace tallora
