#pragma once

#include "features/inventory/presentation/state/product_inventory_state.h"
#include "presentation/theme/theme_roles.h"
#include "presentation/widgets/refresh_scroll_area.h"

#include <QPointer>
#include <QStringList>
#include <QWidget>

#include <functional>
#include <optional>

class QVBoxLayout;
class QVariantAnimation;

namespace tallora {

// How full the stock is against the alert level.
enum class StockLevel { empty, healthy, low };

// The track and fill of the stock level: the fill covers `fraction` of the
// width, the marker (when the product has an alert level) stands at `marker`.
class StockLevelBar : public QWidget {
  Q_OBJECT

 public:
  explicit StockLevelBar(QWidget* parent = nullptr);
  void setLevel(double fraction, std::optional<double> marker, ColorRole color);
  double fraction() const { return target_; }
  std::optional<double> marker() const { return marker_; }
  QSize sizeHint() const override { return {200, 10}; }

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  double shown_ = 0;
  double target_ = 0;
  std::optional<double> marker_;
  ColorRole color_ = ColorRole::authorized;
  QVariantAnimation* grow_;
};

// What the stock section shows of the product it is about. Inventory knows
// products by these three facts only, so the product feature may host the
// section without the two features including each other.
struct StockedProduct {
  QString id;
  QString name;
  // Whether the product keeps count of its stock at all.
  bool tracksStock = false;
};

// The "Inventario" section of a product's detail page: its stock figures
// judged against the alert level, short advice, the last stock-operation
// error and the button that opens the stock form. It reads nothing itself.
class ProductInventoryView : public QWidget {
  Q_OBJECT

 public:
  enum class Face { disabled, loading, error, empty, content };

  ProductInventoryView(RefreshScrollArea::Action refresh, std::function<void()> modifyStock, QWidget* parent = nullptr);

  // `loadsStock`: the page reads this product's stock by itself, so a state
  // about another product means its stock is on the way.
  void render(const StockedProduct& product, const ProductInventoryState& state, bool loadsStock,
              const std::optional<QString>& normalizedRole);

  Face face() const { return face_; }
  RefreshScrollArea* scrollArea() const { return scroll_; }

  static StockLevel levelOf(double actual, double alert);
  static QString levelText(StockLevel level);
  static double barScale(double actual, double alert);
  // The advice lines, in order.
  static QStringList tipsOf(const ProductInventory& inventory);

 protected:
  void resizeEvent(QResizeEvent* event) override;

 private:
  QWidget* buildContent(const StockedProduct& product, const ProductInventoryState& state,
                        const std::optional<QString>& normalizedRole);

  RefreshScrollArea::Action refresh_;
  std::function<void()> modifyStock_;
  RefreshScrollArea* scroll_;
  Face face_ = Face::loading;
  // What the last render showed, to lay the figure cards out again when the
  // width crosses 700.
  std::optional<StockedProduct> product_;
  std::optional<ProductInventoryState> state_;
  bool loadsStock_ = false;
  std::optional<QString> role_;
  bool wideCards_ = false;
};

}  // namespace tallora
