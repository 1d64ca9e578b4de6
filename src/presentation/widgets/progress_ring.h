#pragma once

#include "presentation/theme/theme_roles.h"

#include <QColor>
#include <QWidget>

#include <optional>

class QVariantAnimation;

namespace tallora {

// An indeterminate circular progress indicator that spins while shown.
class ProgressRing : public QWidget {
  Q_OBJECT

 public:
  explicit ProgressRing(int diameter, QColor color, QWidget* parent = nullptr);
  // Spins in the colour of `role` in the theme on screen when drawn.
  ProgressRing(int diameter, ColorRole role, QWidget* parent = nullptr);

  void setColor(const QColor& color);
  QSize sizeHint() const override { return {diameter_, diameter_}; }

 protected:
  void paintEvent(QPaintEvent* event) override;
  void showEvent(QShowEvent* event) override;
  void hideEvent(QHideEvent* event) override;

 private:
  int diameter_;
  QColor color_;
  std::optional<ColorRole> role_;
  QVariantAnimation* spin_;
};

}  // namespace tallora
