#pragma once

#include <QList>
#include <QString>

#include <functional>

class QChart;
class QCategoryAxis;
class QWidget;

namespace tallora {

// What every analytics chart shares: no frame, legend or background, 10-point
// axis texts in the chart palette's axis grey, horizontal grid lines in it at
// 18 %, and data changes animated linearly over 150 ms.
class ChartLook {
 public:
  static constexpr int kAnimationMs = 150;

  static void apply(QChart& chart);
  // Shows the chart over the whole of `host`, antialiased on a transparent view.
  static void embed(QChart* chart, QWidget* host);
  // A vertical axis with one label per tick from 0 to `top`, grid lines on.
  static void fillValueAxis(QCategoryAxis& axis, double top, const std::function<QString(double)>& text);
  // A category axis needs distinct labels: equal ones get invisible marks.
  static QString distinct(const QString& label, QList<QString>& used);
};

}  // namespace tallora
