#pragma once

#include "features/tax/domain/entities/tax.h"

#include <QCoroTask>
#include <QList>
#include <QString>

namespace tallora {

// The company's tax rates on the server. There is no delete and no read of
// one rate.
class TaxRepository {
 public:
  virtual ~TaxRepository() = default;

  // The rates of one type in the server's order.
  virtual QCoro::Task<QList<Tax>> getTaxesByType(TaxType type) = 0;
  virtual QCoro::Task<Tax> createTax(CreateTax tax) = 0;
  // Fails with an ArgumentError before any request when the trimmed id is empty.
  virtual QCoro::Task<Tax> updateTax(UpdateTax tax, QString taxId) = 0;
};

}  // namespace tallora
