#pragma once

#include "features/product/domain/entities/product.h"

#include <QList>
#include <QString>

#include <optional>

namespace tallora {

enum class InvoiceVoiceProductResolutionType { found, multiple, notFound };

// What a spoken product reference came to: one product, candidates to choose
// from (in catalogue order), or nothing. Immutable.
class InvoiceVoiceProductResolution {
 public:
  static InvoiceVoiceProductResolution found(Product product);
  static InvoiceVoiceProductResolution multiple(QList<Product> candidates);
  static const InvoiceVoiceProductResolution& notFound();

  InvoiceVoiceProductResolutionType type() const { return type_; }
  const std::optional<Product>& product() const { return product_; }
  const QList<Product>& candidates() const { return candidates_; }

  // Diagnostics: the type, the product's id and the number of candidates.
  QString toString() const;

 private:
  InvoiceVoiceProductResolution(InvoiceVoiceProductResolutionType type, std::optional<Product> product,
                                QList<Product> candidates)
      : type_(type), product_(std::move(product)), candidates_(std::move(candidates)) {}

  InvoiceVoiceProductResolutionType type_;
  std::optional<Product> product_;
  QList<Product> candidates_;
};

}  // namespace tallora
