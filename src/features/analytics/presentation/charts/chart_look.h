#pragma once

#include <QColor>
#include <QList>
#include <QString>

#include <functional>

class QChart;
class QCategoryAxis;

namespace tallora {

// What every analytics chart shares: no frame, legend or background, grey
// 10-point axis texts, horizontal grid lines in grey at 18 %, and data
// changes animated linearly over 150 ms.
class ChartLook {
 public:
  static constexpr int kAnimationMs = 150;
  static QColor grey() { return QColor(0x9E, 0x9E, 0x9E); }

  static void apply(QChart& chart);
  // A vertical axis with one label per tick from 0 to `top`, grid lines on.
  static void fillValueAxis(QCategoryAxis& axis, double top, const std::function<QString(double)>& text);
  // A category axis needs distinct labels: equal ones get invisible marks.
  static QString distinct(const QString& label, QList<QString>& used);
};

}  // namespace tallora
