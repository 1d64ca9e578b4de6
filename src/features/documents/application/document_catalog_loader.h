#pragma once

#include "features/product/domain/repositories/product_repository.h"
#include "features/taxpayer/domain/entities/establishment.h"
#include "features/taxpayer/domain/repositories/establishment_repository.h"

#include <QCoroTask>
#include <QJsonObject>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>

#include <memory>
#include <optional>

namespace tallora {

// The catalogue picker's flow: every establishment of the company (read in
// pages of 100 until a page is the last, empty, or the total is reached, so a
// server that never says "last" cannot loop it), then one establishment's
// products page by page with a search. Only the newest product load may
// change the state; `changed` after every change.
class DocumentCatalogLoader : public QObject {
  Q_OBJECT

 public:
  static constexpr int kEstablishmentPage = 100;
  static constexpr int kProductPage = 20;

  DocumentCatalogLoader(std::shared_ptr<EstablishmentRepository> establishments,
                        std::shared_ptr<ProductRepository> products, QObject* parent = nullptr);

  QCoro::Task<> start();
  QCoro::Task<> load(int page);
  void select(const QString& establishmentId);
  void setSearch(const QString& text) { search_ = text; }

  // The line a product becomes: "productId", "code", "description",
  // "unitPrice", "quantity" 1, "discount" 0 and "label".
  static QJsonObject lineOf(const ProductSummary& product);

  const QList<Establishment>& establishments() const { return establishments_; }
  const std::optional<QString>& selected() const { return selected_; }
  const QList<QJsonObject>& rows() const { return rows_; }
  const std::optional<QString>& error() const { return error_; }
  bool loading() const { return loading_; }
  bool hasNext() const { return hasNext_; }
  int page() const { return page_; }

 signals:
  void changed();

 private:
  std::shared_ptr<EstablishmentRepository> establishmentRepository_;
  std::shared_ptr<ProductRepository> productRepository_;
  QList<Establishment> establishments_;
  std::optional<QString> selected_;
  QList<QJsonObject> rows_;
  std::optional<QString> error_;
  QString search_;
  bool loading_ = false;
  bool hasNext_ = false;
  int page_ = 0;
  int generation_ = 0;
};

}  // namespace tallora
