#pragma once

#include <QColor>
#include <QList>
#include <QString>
#include <QWidget>

#include <functional>

namespace tallora {

// One vertical bar per item, 16 wide, in its own colour, the name under it,
// a value axis from the base to 1.15 times the highest value (1 when none is
// above 0), horizontal grid lines only and a tooltip on each bar. Changes of
// data animate over 150 ms. Drawn by the charts module (Qt Charts), loaded by
// the first chart made; without it, this widget says why and draws nothing.
class AnalyticsBarChart : public QWidget {
 public:
  struct Bar {
    QString name;
    double value = 0;
    QColor colour;
  };
  using ValueText = std::function<QString(double)>;

  static constexpr int kBarWidth = 16;

  static AnalyticsBarChart* create(int height, QWidget* parent = nullptr);

  virtual void setBars(const QList<Bar>& bars, ValueText axisText, ValueText tooltipText);
  virtual double axisTop() const;
  virtual QString tooltipAt(qsizetype position) const;

 protected:
  AnalyticsBarChart(int height, QWidget* parent);
};

}  // namespace tallora
