#pragma once

#include "features/inventory/presentation/state/product_inventory_state.h"
#include "presentation/theme/theme_roles.h"
#include "presentation/widgets/refresh_scroll_area.h"

#include <QDateTime>
#include <QList>
#include <QWidget>

#include <functional>
#include <optional>

class QLabel;
class QToolButton;
class QVariantAnimation;

namespace tallora {

// One movement of the history: collapsed, its kind, quantity, stock before and
// after, reference, note and date; a tap opens its details below.
class MovementTile : public QWidget {
  Q_OBJECT

 public:
  MovementTile(const InventoryMovement& movement, bool expanded, QWidget* parent = nullptr);

  const QString& movementId() const { return id_; }
  bool isExpanded() const { return expanded_; }
  void toggleExpanded();
  QWidget* dropdown() const { return dropdown_; }

 signals:
  void expandedChanged(bool expanded);

 protected:
  void mouseReleaseEvent(QMouseEvent* event) override;

 private:
  QString id_;
  bool expanded_;
  QLabel* observation_ = nullptr;
  QLabel* chevron_;
  QWidget* dropdown_;
  QVariantAnimation* reveal_;
};

// The expanded part of a tile: stock before and after, the reference, the
// note in full, date and author. Stock and reference stand side by side from
// 560 px of width.
class MovementDropdown : public QWidget {
  Q_OBJECT

 public:
  MovementDropdown(const InventoryMovement& movement, ColorRole color, QWidget* parent = nullptr);
  bool isSideBySide() const { return sideBySide_; }

 protected:
  void resizeEvent(QResizeEvent* event) override;

 private:
  void arrange(bool sideBySide);

  bool hasReference_;
  bool sideBySide_ = false;
  QWidget* stock_;
  QWidget* reference_ = nullptr;
  QWidget* blocks_;
};

// The "Movimientos" section of a product's detail page: the product's stock
// movements as the inventory state holds them, with the total on the server,
// pull-to-refresh and "Cargar más" while the server has more.
class ProductMovementsView : public QWidget {
  Q_OBJECT

 public:
  enum class Face { loading, error, history, empty };

  ProductMovementsView(RefreshScrollArea::Action refresh, std::function<void()> loadMore, QWidget* parent = nullptr);

  // `productId`: the product on screen; a state about another product shows
  // the loading face while `loadsStock` (its stock is on the way), the empty
  // face otherwise.
  void render(const QString& productId, const ProductInventoryState& state, bool loadsStock);

  Face face() const { return face_; }
  RefreshScrollArea* scrollArea() const { return scroll_; }
  QList<MovementTile*> tiles() const;

  static QString _formatDate(const QDateTime& value);
  static QString _referenceLabel(const std::optional<QString>& referenceType);
  static QString _shortId(const QString& author);
  static QString _compactText(const QString& referenceId);
  static bool _hasValue(const std::optional<QString>& text) { return text && !text->trimmed().isEmpty(); }

 private:
  QWidget* buildHistory(const ProductInventoryState& state);

  RefreshScrollArea::Action refresh_;
  std::function<void()> loadMore_;
  RefreshScrollArea* scroll_;
  Face face_ = Face::loading;
  // Expanded flags by position, with the movement each position held.
  QList<std::pair<QString, bool>> expanded_;
};

}  // namespace tallora
