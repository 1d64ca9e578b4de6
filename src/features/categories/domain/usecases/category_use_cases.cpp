/*
 * Checks and trims what the user typed before the repository is asked for anything. Each call is a
 * coroutine: a refused argument is thrown inside it and reaches the caller at co_await, not at the
 * plain call. Once the checks pass, the repository's answer or failure goes through unchanged.
 */
#include "features/categories/domain/usecases/category_use_cases.h"

#include "core/errors/invalid_argument_error.h"

namespace tallora {
namespace {

void requireText(const QString& name, const QString& value, const QString& message) {
  // Spaces alone count as missing, yet the error carries the value as it was given, untrimmed.
  if (value.trimmed().isEmpty()) throw InvalidArgumentError(name, value, message);
}

const QString kIdRequired = QStringLiteral("El identificador de la categoría es obligatorio.");
const QString kNameRequired = QStringLiteral("El nombre de la categoría es obligatorio.");
const QString kIconRequired = QStringLiteral("El icono de la categoría es obligatorio.");

}  // namespace

QCoro::Task<CategoryResult> GetCategoriesUseCase::call(int page, int size) const {
  // Pages count from zero, so 0 is the first one accepted.
  if (page < 0) {
    throw InvalidArgumentError(QStringLiteral("page"), page, QStringLiteral("La página no puede ser negativa."));
  }
  if (size <= 0) {
    throw InvalidArgumentError(QStringLiteral("size"), size,
                               QStringLiteral("El tamaño de página debe ser mayor que cero."));
  }
  // The copy lives in the coroutine's frame, so the repository outlasts a use case that is
  // destroyed while the request is pending.
  const std::shared_ptr<CategoryRepository> repository = repository_;
  co_return co_await repository->getCategories(page, size);
}

QCoro::Task<Category> CreateCategoryUseCase::call(QString name, QString img) const {
  requireText(QStringLiteral("name"), name, kNameRequired);
  requireText(QStringLiteral("img"), img, kIconRequired);
  const std::shared_ptr<CategoryRepository> repository = repository_;
  // Trimmed again here because requireText only tests: " Ropa " passes the check and is sent as
  // "Ropa".
  co_return co_await repository->createCategory(name.trimmed(), img.trimmed());
}

QCoro::Task<Category> UpdateCategoryUseCase::call(QString categoryId, QString name, QString img) const {
  requireText(QStringLiteral("categoryId"), categoryId, kIdRequired);
  requireText(QStringLiteral("name"), name, kNameRequired);
  requireText(QStringLiteral("img"), img, kIconRequired);
  const std::shared_ptr<CategoryRepository> repository = repository_;
  co_return co_await repository->updateCategory(categoryId.trimmed(), name.trimmed(), img.trimmed());
}

QCoro::Task<> DeleteCategoryUseCase::call(QString categoryId) const {
  // A blank id stops here, before a delete without a target could be sent.
  requireText(QStringLiteral("categoryId"), categoryId, kIdRequired);
  const std::shared_ptr<CategoryRepository> repository = repository_;
  co_await repository->deleteCategory(categoryId.trimmed());
}

}  // namespace tallora
