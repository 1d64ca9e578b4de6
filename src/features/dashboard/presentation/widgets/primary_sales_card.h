#pragma once

#include "features/dashboard/data/dashboard_summary.h"

#include <QWidget>

class QLabel;

namespace tallora {

// Today's sales. Wide: a card with the amount, the growth against yesterday
// and "comparado con ayer". Narrow: a 145 px band with the amount stepped down
// to fit, the day's invoices and the average ticket, and no growth. Both carry
// the tilted-receipts decoration on the right.
class PrimarySalesCard : public QWidget {
  Q_OBJECT

 public:
  PrimarySalesCard(const DashboardSummary& summary, bool narrow, QWidget* parent = nullptr);

  // The texts shown, for tests: amount, then growth or invoices and ticket.
  QStringList texts() const;

 private:
  QLabel* amount_ = nullptr;
  QList<QLabel*> texts_;
};

}  // namespace tallora
