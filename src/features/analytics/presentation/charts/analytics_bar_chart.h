#pragma once

#include <QColor>
#include <QList>
#include <QString>
#include <QWidget>

#include <functional>
#include <memory>

namespace tallora {

// One vertical bar per item, 16 wide, in its own colour, the name under it,
// a value axis from the base to 1.15 times the highest value (1 when none is
// above 0), horizontal grid lines only and a tooltip on each bar. Changes of
// data animate over 150 ms.
class AnalyticsBarChart : public QWidget {
 public:
  struct Bar {
    QString name;
    double value = 0;
    QColor colour;
  };
  using ValueText = std::function<QString(double)>;

  static constexpr int kBarWidth = 16;

  AnalyticsBarChart(int height, QWidget* parent = nullptr);
  ~AnalyticsBarChart() override;

  void setBars(const QList<Bar>& bars, ValueText axisText, ValueText tooltipText);

  double axisTop() const;
  QString tooltipAt(qsizetype position) const;

 protected:
  void resizeEvent(QResizeEvent* event) override;

 private:
  void fit();

  struct Parts;
  std::unique_ptr<Parts> parts_;
  QList<Bar> bars_;
  ValueText tooltipText_;
};

}  // namespace tallora
