#pragma once

#include "core/providers/ref.h"
#include "features/product/domain/entities/product.h"
#include "features/product/presentation/notifiers/products_notifier.h"

#include <QCoroTask>
#include <QObject>
#include <QPointer>
#include <QStringList>

#include <memory>

namespace tallora {

// How the point of sale finds a product and puts it into the sale, for every
// screen that offers it (the desktop picker today; the narrow picker and voice
// next). A search runs the products list's search once the list is idle; a
// code (what a scanner types before Enter) is queued, searched quietly and
// adds the one product whose main or auxiliary code it is; a chosen row is
// read in full and added. Codes are taken in the order they came, one at a
// time, however fast they arrive. Publishes its state through `changed`.
//   auto flow = container.read(posProductSearchFlowProvider);
//   flow->submitCode(QStringLiteral("P0001"));
class PosProductSearchFlow final : public QObject {
  Q_OBJECT

 public:
  // Reads the products list and the sale through `ref` at the moment of each call.
  explicit PosProductSearchFlow(Ref ref, QObject* parent = nullptr);

  // The text searched last (trimmed); empty when nothing is searched.
  const QString& query() const { return query_; }
  // What the cashier should read: a failed search, read or addition, or a code
  // that several products carry. Empty when all went well.
  const QString& error() const { return error_; }
  bool isAdding() const { return adding_; }
  // A search runs here or in the products list.
  bool isBusy() const;
  // Results are shown for the query: there is one, it did not fail, and it is
  // not a code being looked up quietly (the results open only for a code that
  // adds nothing).
  bool showsResults() const;
  // The rows of the current query, at most one page of them; none while the
  // list still holds another text's rows.
  QList<ProductSummary> rows() const;
  int pendingCodes() const { return int(pendingCodes_.size()); }

  // Searches `text` (empty: drops the search).
  void search(const QString& text);
  // Queues a code; blank codes are ignored.
  void submitCode(const QString& code);
  // Reads the product of `row` and adds it to the sale; true when added.
  QCoro::Task<bool> select(ProductSummary row);
  void clearError();

 signals:
  void changed();
  void productAdded(const QString& productId);
  // A code added nothing and no other code waits after it.
  void codeNotAdded(const QString& code);

 private:
  std::shared_ptr<ProductsNotifier> _products() const;
  // A quiet search (a submitted code) keeps the results closed.
  static QCoro::Task<> _runSearch(QPointer<PosProductSearchFlow> self, QString query, bool quiet);
  // Waits until the list runs no request of its own (it would ignore the
  // search); false when the flow went meanwhile.
  static QCoro::Task<bool> _waitForIdleList(QPointer<PosProductSearchFlow> self,
                                            std::shared_ptr<ProductsNotifier> products);
  static QCoro::Task<> _drainCodes(QPointer<PosProductSearchFlow> self);
  static QCoro::Task<bool> _submit(QPointer<PosProductSearchFlow> self, QString code);
  // Adds the one product of the searched list whose code is `code`.
  static QCoro::Task<bool> _addSearchedCode(QPointer<PosProductSearchFlow> self,
                                            std::shared_ptr<ProductsNotifier> products, QString code);
  static QCoro::Task<bool> _select(QPointer<PosProductSearchFlow> self, ProductSummary row);
  void _setError(const QString& message);

  Ref ref_;
  QString query_;
  QString error_;
  QStringList pendingCodes_;
  bool draining_ = false;
  bool adding_ = false;
  bool searching_ = false;
  bool searchFailed_ = false;
  bool quiet_ = false;
};

}  // namespace tallora
