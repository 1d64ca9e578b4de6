#pragma once

#include "features/dashboard/data/dashboard_data.h"
#include "features/dashboard/presentation/widgets/activity_row.h"

#include <QList>
#include <QWidget>

namespace tallora {

// "Actividad reciente": the first five recent invoices, then the first three
// stock movements. An invoice row opens its invoice, a movement row the
// products; the header's "Ver facturas" opens the invoices.
class ActivityCard : public QWidget {
  Q_OBJECT

 public:
  static constexpr int kInvoiceRows = 5;
  static constexpr int kMovementRows = 3;

  ActivityCard(const DashboardData& data, bool narrow, QWidget* parent = nullptr);

  QList<ActivityRow*> rows() const { return rows_; }

  static ActivityRow::Content invoiceRow(const DashboardInvoice& invoice);
  static ActivityRow::Content movementRow(const DashboardMovement& movement);

 private:
  QList<ActivityRow*> rows_;
};

}  // namespace tallora
