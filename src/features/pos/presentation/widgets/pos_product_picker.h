#pragma once

#include "core/providers/provider_container.h"
#include "features/product/domain/entities/product.h"
#include "features/product/presentation/notifiers/products_notifier.h"

#include <QCoroTask>
#include <QPointer>
#include <QWidget>

class QFrame;
class QLabel;
class QLineEdit;
class QListWidget;
class QProgressBar;
class QVariantAnimation;

namespace tallora {

class PosProductErrorMessage;
class PosProductResultTile;
class PosProductSearch;
class PosProductSearchFace;

// The product search of the point of sale: typing searches the establishment's
// products after a short pause; Enter looks the text up as a code (a barcode
// scanner types the code and Enter) and adds the one product with that main
// or auxiliary code. Picking a result adds it as well: a click, or ↑/↓ and
// Enter from the search field; Escape clears the search. After each addition
// the field is cleared and keeps the focus for the next code.
class PosProductPicker : public QWidget {
  Q_OBJECT

 public:
  // Result rows shown without scrolling.
  static constexpr int kVisibleRows = 4;
  // The rows dim to this while a product is being added, over kRowsFadeMs.
  static constexpr double kAddingOpacity = 0.55;
  static constexpr int kRowsFadeMs = 150;

  explicit PosProductPicker(QWidget* parent = nullptr);

  PosProductSearch* search() const { return search_; }
  QLineEdit* field() const;
  QListWidget* results() const { return results_; }
  PosProductResultTile* tile(int row) const;
  QString errorMessage() const { return error_; }
  // "Buscando productos...", "Sin resultados" and what found nothing, or empty.
  QString stateText() const;
  // "RESULTADOS" and the number of rows listed, or empty.
  QString captionText() const;
  // The row that ↑/↓ marked since the last change of the text, or -1.
  int highlightedRow() const { return highlighted_; }
  bool isAdding() const { return adding_; }
  // The rows' opacity as drawn now.
  double rowsOpacity() const;

  void searchProducts(const QString& text);
  void submitCode(const QString& code);
  void selectProduct(const ProductSummary& row);
  void render();

 signals:
  void productAdded(const QString& productId);

 protected:
  void showEvent(QShowEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  // A quiet search (a submitted code) keeps the results panel closed.
  static QCoro::Task<> runSearch(QPointer<PosProductPicker> self, QString query, bool quiet = false);
  // Waits (a bounded number of turns) until the shared list runs no request;
  // false when the picker went meanwhile.
  static QCoro::Task<bool> waitForIdleList(QPointer<PosProductPicker> self, std::shared_ptr<ProductsNotifier> products);
  static QCoro::Task<> drainCodes(QPointer<PosProductPicker> self);
  static QCoro::Task<bool> runSubmit(QPointer<PosProductPicker> self, QString code);
  // Adds the one product of the searched list whose code is `code`.
  static QCoro::Task<bool> addSearchedCode(QPointer<PosProductPicker> self, std::shared_ptr<ProductsNotifier> products,
                                           QString code);
  static QCoro::Task<bool> runSelect(QPointer<PosProductPicker> self, ProductSummary row);
  static QCoro::Task<> runPick(QPointer<PosProductPicker> self, ProductSummary row, QString text);
  void setError(const QString& message);
  void fadeRows(double to);
  void moveHighlight(int delta);
  void selectRow(int row);
  void onSubmitted(const QString& text);
  bool isBusy() const;
  ProviderContainer* container() const;

  ProviderSubscription<std::shared_ptr<ProductsNotifier>> productsSubscription_;
  PosProductSearch* search_;
  PosProductErrorMessage* errorBox_;
  QFrame* panel_;
  QLabel* caption_;
  QLabel* count_;
  QProgressBar* progress_;
  QListWidget* results_;
  QLabel* footer_;
  PosProductSearchFace* face_;
  QVariantAnimation* rowsFade_;
  QList<ProductSummary> rows_;
  QString query_;
  QString error_;
  QStringList pendingCodes_;
  int highlighted_ = -1;
  bool draining_ = false;
  bool adding_ = false;
  bool searching_ = false;
  bool searchFailed_ = false;
  // A scanned code is looked up without opening the results: the panel opens
  // only when the code adds nothing (not found, several products, a failure).
  bool quiet_ = false;
};

}  // namespace tallora
