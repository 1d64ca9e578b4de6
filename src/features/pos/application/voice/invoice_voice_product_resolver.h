#pragma once

#include "features/pos/application/voice/invoice_voice_product_resolution.h"
#include "features/product/domain/usecases/product_use_cases.h"

#include <QCoroTask>
#include <QList>
#include <QString>

#include <memory>
#include <optional>

namespace tallora {

// Turns spoken product words into a catalogue product of the sale's
// establishment: searches page 0 of the catalogue (once more with singular
// words when the first search finds nothing), decides between one product,
// candidates and nothing, picks among candidates from a spoken answer and
// words the question that reads them out. Stateless; `resolve` is virtual so
// the conversation's tests can hold a lookup and complete it by hand.
class InvoiceVoiceProductResolver {
 public:
  static constexpr int kPageSize = 10;

  InvoiceVoiceProductResolver(std::shared_ptr<GetProductsUseCase> getProducts,
                              std::shared_ptr<GetProductUseCase> getProduct)
      : getProducts_(std::move(getProducts)), getProduct_(std::move(getProduct)) {}
  virtual ~InvoiceVoiceProductResolver() = default;

  // `isDirectCommand`: a push-to-talk command, which accepts a single row
  // only when it clearly names it. Fails when a request fails, or with a
  // StateError when a loaded product belongs to another establishment.
  virtual QCoro::Task<InvoiceVoiceProductResolution> resolve(QString establishmentId, QString words,
                                                             bool isDirectCommand) const;
  // The candidate an answer names: by ordinal or number, code, name or
  // words; none when nothing names exactly one.
  std::optional<Product> resolveCandidate(const QList<Product>& candidates, const QString& answer) const;
  QString buildDisambiguationMessage(const QList<Product>& candidates) const;
  static QString describeCandidate(const Product& product);

  // Case, white space and the seven Spanish accents ignored: "ABC 12" is "abc12".
  static QString _normalizeCode(const QString& text);
  static QString _normalize(const QString& text);
  static std::optional<qsizetype> _parseCandidateIndex(const QString& text);

 private:
  QCoro::Task<QList<Product>> _loadProducts(QList<ProductSummary> rows, QString establishmentId) const;
  QCoro::Task<Product> _loadProduct(QString productId, QString establishmentId) const;
  static std::optional<Product> _uniqueByCode(const QList<Product>& candidates, const QString& text);

  std::shared_ptr<GetProductsUseCase> getProducts_;
  std::shared_ptr<GetProductUseCase> getProduct_;
};

}  // namespace tallora
