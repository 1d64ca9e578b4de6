#pragma once

#include <QColor>
#include <QList>
#include <QString>
#include <QWidget>

#include <functional>

namespace tallora {

// A curved line over its filled area, one point per value at its position,
// on a value axis from 0 to 1.15 times the largest value, with every n-th
// label below, horizontal grid lines only, and a tooltip near each point.
// Changes of data animate over 150 ms. Drawn by the charts module (Qt
// Charts), loaded by the first chart made; without it, this widget says why
// and draws nothing.
class AnalyticsLineChart : public QWidget {
 public:
  using ValueText = std::function<QString(double)>;
  struct Data {
    QList<double> values;
    QList<QString> labels;
    QColor line;
    QColor area;
    ValueText axisText;     // the left axis' tick labels
    ValueText tooltipText;  // a point's value in its tooltip
    bool wholeNumbers = false;  // counts: the axis ticks are whole numbers
  };

  static AnalyticsLineChart* create(int height, QWidget* parent = nullptr);

  virtual void setData(Data data);
  // What the chart shows, for checks: the labels under the axis by position
  // (empty where none), the left axis' texts bottom up, its top and a point's tooltip.
  virtual QList<QString> bottomLabels() const;
  virtual QList<QString> leftLabels() const;
  virtual double axisTop() const;
  virtual QString tooltipAt(qsizetype position) const;

 protected:
  AnalyticsLineChart(int height, QWidget* parent);
};

}  // namespace tallora
