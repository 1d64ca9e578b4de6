#pragma once

#include "features/dashboard/data/dashboard_summary.h"

#include "presentation/theme/theme_roles.h"

#include <QWidget>

namespace tallora {

// The wide layout's row of three key figures, 132 px high: invoices,
// customers and the average ticket, each with its caption.
class DashboardMetrics : public QWidget {
  Q_OBJECT

 public:
  struct Tile {
    QString label;
    QString value;
    QString caption;
    char16_t icon = 0;
    ColorRole color = ColorRole::accentText;
  };

  explicit DashboardMetrics(const DashboardSummary& summary, QWidget* parent = nullptr);

  static QList<Tile> tilesOf(const DashboardSummary& summary);
};

}  // namespace tallora
