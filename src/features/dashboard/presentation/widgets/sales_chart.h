#pragma once

#include "features/dashboard/data/dashboard_sales_point.h"

#include <QList>
#include <QWidget>

#include <optional>

namespace tallora {

// The area the sales bars are painted in: follows the pointer and repaints
// only when the bar under it changes.
class SalesChartArea : public QWidget {
  Q_OBJECT

 public:
  static constexpr int kHeight = 210;

  explicit SalesChartArea(QList<double> values, QWidget* parent = nullptr);

  const QList<double>& values() const { return values_; }
  std::optional<int> hoveredIndex() const { return hovered_; }

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void leaveEvent(QEvent* event) override;

 private:
  void setHovered(std::optional<int> index);

  QList<double> values_;
  std::optional<int> hovered_;
};

// "Rendimiento semestral": the last six periods' sales as bars with their
// labels below, or the empty block while no period sold anything.
class SalesChart : public QWidget {
  Q_OBJECT

 public:
  static constexpr int kMaxPoints = 6;

  explicit SalesChart(const QList<DashboardSalesPoint>& sales, QWidget* parent = nullptr);

  // Null when the empty block shows.
  SalesChartArea* area() const { return area_; }
  QStringList labels() const { return labels_; }

  static QList<DashboardSalesPoint> shownPoints(const QList<DashboardSalesPoint>& sales);

 private:
  SalesChartArea* area_ = nullptr;
  QStringList labels_;
};

}  // namespace tallora
