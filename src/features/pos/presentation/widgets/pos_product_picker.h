#pragma once

#include "core/providers/provider_container.h"
#include "features/product/domain/entities/product.h"
#include "features/pos/application/pos_product_search_flow.h"
#include "features/product/presentation/notifiers/products_notifier.h"

#include <QCoroTask>
#include <QPointer>
#include <QSet>
#include <QWidget>

class QFrame;
class QLabel;
class QLineEdit;
class QListWidget;
class QProgressBar;
class QVariantAnimation;

namespace tallora {

class ErrorCard;
class PosProductResultTile;
class PosProductSearch;
class PosProductSearchFace;

// The product search of the point of sale, the view of `PosProductSearchFlow`:
// typing searches the establishment's products after a short pause; Enter
// hands the text to the flow as a code (a barcode scanner types the code and
// Enter), emptying the field at once for the next one. Picking a result adds
// it as well: a click, or ↑/↓ and Enter from the search field (a text that is
// no code marks the first result, so Enter again adds it); Escape clears the
// search. After each addition the field keeps the focus for the next code.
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
  // The tile of a row, nullptr while the row is out of view (only the rows in
  // view have one).
  PosProductResultTile* tile(int row) const;
  QString errorMessage() const;
  // "Buscando productos...", "Sin resultados" and what found nothing, or empty.
  QString stateText() const;
  // "RESULTADOS" and the number of rows listed, or empty.
  QString captionText() const;
  // The row that ↑/↓ marked since the last change of the text, or -1.
  int highlightedRow() const { return highlighted_; }
  bool isAdding() const;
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
  static QCoro::Task<> runPick(QPointer<PosProductPicker> self, std::shared_ptr<PosProductSearchFlow> flow,
                               ProductSummary row, QString text);
  void fadeRows(double to);
  void placeTiles();
  void moveHighlight(int delta);
  void selectRow(int row);
  void onSubmitted(const QString& text);
  ProviderContainer* container() const;
  // The container's search flow; none outside a container.
  std::shared_ptr<PosProductSearchFlow> flow() const;

  ProviderSubscription<std::shared_ptr<ProductsNotifier>> productsSubscription_;
  PosProductSearch* search_;
  ErrorCard* errorBox_;
  QFrame* panel_;
  QLabel* caption_;
  QLabel* count_;
  QProgressBar* progress_;
  QListWidget* results_;
  QLabel* footer_;
  PosProductSearchFace* face_;
  QVariantAnimation* rowsFade_;
  QList<ProductSummary> rows_;
  QSet<int> tiled_;  // the rows that have a tile
  int highlighted_ = -1;
};

}  // namespace tallora
