// The catalogue's readers of server replies (categories, tax rates, products
// and their pages) over arbitrary JSON: each either reads or refuses with the
// app's own failure; anything else is a fault.
#include "core/errors/app_errors.h"
#include "core/network/api_response.h"
#include "features/categories/data/models/category_model.h"
#include "features/product/data/models/product_model.h"
#include "features/tax/data/models/tax_model.h"

#include <QByteArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <cstddef>
#include <cstdint>

namespace {

template <class Read>
void attempt(Read read) {
  try {
    read();
  } catch (const tallora::AppError&) {
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace tallora;
  const QJsonDocument document =
      QJsonDocument::fromJson(QByteArray::fromRawData(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size)));
  if (!document.isObject()) return 0;
  const QJsonObject json = document.object();
  attempt([&] { CategoryPageModel::fromJson(json).toEntity(); });
  attempt([&] { CategoryModel::fromJson(json).toEntity(); });
  attempt([&] { TaxModel::fromJson(json).toEntity().feeDisplay(); });
  attempt([&] { ProductModel::fromJson(json).toEntity().toString(); });
  attempt([&] { ProductPageModel::fromJson(json).toEntity().toString(); });
  attempt([&] {
    ApiResponse<ProductPageModel>::fromJson(json, [](const QJsonValue& value) {
      if (!value.isObject()) throw FormatException(QStringLiteral("data"));
      return ProductPageModel::fromJson(value.toObject());
    });
  });
  return 0;
}
