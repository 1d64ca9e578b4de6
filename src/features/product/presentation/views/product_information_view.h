#pragma once

#include "features/product/domain/entities/product.h"
#include "presentation/widgets/refresh_scroll_area.h"

#include <QString>
#include <QWidget>

#include <functional>
#include <optional>

namespace tallora {

// The "Información" section of a product's detail page: an identity card and
// four groups of labelled rows with every field but the identifiers, the
// "Editar producto" button for users other than cashiers, and a reload when
// pulled down. It calls no API and keeps no state.
class ProductInformationView : public QWidget {
  Q_OBJECT

 public:
  ProductInformationView(RefreshScrollArea::Action refresh, std::function<void()> edit, QWidget* parent = nullptr);

  void render(const Product& product, const std::optional<QString>& normalizedRole);
  bool isWide() const { return wide_; }
  RefreshScrollArea* scrollArea() const { return scroll_; }

  static QString _taxText(const std::optional<QString>& name, const std::optional<double>& rate);

 protected:
  void resizeEvent(QResizeEvent* event) override;

 private:
  void rebuild();

  RefreshScrollArea::Action refresh_;
  std::function<void()> edit_;
  RefreshScrollArea* scroll_;
  std::optional<Product> product_;
  std::optional<QString> role_;
  bool wide_ = false;
};

}  // namespace tallora
