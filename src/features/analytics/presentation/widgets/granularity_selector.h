#pragma once

#include "features/analytics/domain/entities/granularity.h"

#include <QWidget>

#include <functional>

class QPushButton;

namespace tallora {

// "Diario", "Mensual" and "Anual" as one single-choice segmented button,
// always enabled. Wide, the selected segment shows a check mark; compact,
// no mark and narrower segments.
class GranularitySelector : public QWidget {
 public:
  explicit GranularitySelector(std::function<void(Granularity)> onChoose, QWidget* parent = nullptr);

  void show(Granularity selected, bool compact);
  QPushButton* segment(Granularity granularity) const;

 private:
  std::function<void(Granularity)> onChoose_;
  QList<QPushButton*> segments_;
};

}  // namespace tallora
