#pragma once

#include <QColor>
#include <QList>
#include <QWidget>

namespace tallora {

// A ring of sections sized by their values, starting at the top, with a hole
// of radius 34, gaps of 2 between sections and no texts. Changes of data
// animate over 150 ms. Drawn by the charts module (Qt Charts), loaded by the
// first chart made; without it, this widget says why and draws nothing.
class AnalyticsDonutChart : public QWidget {
 public:
  struct Section {
    double value = 0;
    QColor colour;
  };

  static constexpr int kHoleRadius = 34;
  static constexpr int kGap = 2;

  static AnalyticsDonutChart* create(int thickness, QWidget* parent = nullptr);

  virtual void setSections(const QList<Section>& sections);
  virtual void setThickness(int thickness);
  // The colour of the gaps: the card's surface.
  virtual void setGapColour(const QColor& colour);
  virtual qsizetype sectionCount() const;

 protected:
  explicit AnalyticsDonutChart(QWidget* parent);
};

}  // namespace tallora
