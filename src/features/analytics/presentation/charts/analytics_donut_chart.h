#pragma once

#include <QColor>
#include <QList>
#include <QWidget>

#include <memory>

namespace tallora {

// A ring of sections sized by their values, starting at the top, with a hole
// of radius 34, gaps of 2 between sections and no texts. Changes of data
// animate over 150 ms.
class AnalyticsDonutChart : public QWidget {
 public:
  struct Section {
    double value = 0;
    QColor colour;
  };

  static constexpr int kHoleRadius = 34;
  static constexpr int kGap = 2;

  AnalyticsDonutChart(int thickness, QWidget* parent = nullptr);
  ~AnalyticsDonutChart() override;

  void setSections(const QList<Section>& sections);
  void setThickness(int thickness);
  // The colour of the gaps: the card's surface.
  void setGapColour(const QColor& colour);
  qsizetype sectionCount() const;

 protected:
  void resizeEvent(QResizeEvent* event) override;

 private:
  void fit();

  struct Parts;
  std::unique_ptr<Parts> parts_;
  int thickness_;
};

}  // namespace tallora
