#include "features/analytics/presentation/widgets/top_customers_card.h"

#include "features/analytics/application/analytics_charts.h"
#include "features/analytics/application/analytics_format.h"
#include "features/analytics/presentation/widgets/analytics_ui.h"
#include "presentation/theme/artwork_colors.h"
#include "presentation/theme/app_theme.h"
#include "presentation/theme/colors.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

namespace tallora {
namespace {

// A row's surface: the high surface container at 46 %, corner radius 13.
class CustomerRow : public QWidget {
 public:
  using QWidget::QWidget;

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath path;
    path.addRoundedRect(QRectF(rect()), 13, 13);
    painter.fillPath(path, AnalyticsUi::withAlpha(roleColor(ColorRole::surface, this), 0.46));
  }
};

}  // namespace

TopCustomersCard::TopCustomersCard(QWidget* parent)
    : AnalyticsCard(QStringLiteral("Mejores clientes"), QStringLiteral("Clientes con mayor aporte en ventas"), new QWidget(),
                    parent),
      rows_(new QVBoxLayout(content())) {
  rows_->setContentsMargins(0, 0, 0, 0);
  rows_->setSpacing(8);
}

void TopCustomersCard::show(const QList<TopCustomer>& customers) {
  while (QLayoutItem* item = rows_->takeAt(0)) {
    delete item->widget();
    delete item;
  }
  setEmpty(customers.isEmpty());
  const QColor badge = ChartPalette::series(2);
  const QColor initial = ChartPalette::series(7);
  for (const TopCustomer& customer : customers) {
    auto* row = new CustomerRow(content());
    auto* line = new QHBoxLayout(row);
    line->setContentsMargins(12, 11, 12, 11);
    line->setSpacing(12);
    auto* letter = new QLabel(AnalyticsCharts::initialOf(customer.name), row);
    letter->setObjectName(QStringLiteral("customerInitial"));
    letter->setFixedSize(36, 36);
    letter->setAlignment(Qt::AlignCenter);
    QFont font = letter->font();
    font.setWeight(QFont::Black);
    letter->setFont(font);
    letter->setStyleSheet(QStringLiteral("QLabel { color: %1; background: %2; border-radius: 10px; }")
                              .arg(cssColor(initial), cssColor(AnalyticsUi::withAlpha(badge, 0.15))));
    auto* names = new QVBoxLayout();
    names->setSpacing(2);
    QLabel* name = AnalyticsUi::text(customer.name, 13, QFont::Bold, false, row);
    name->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    names->addWidget(name);
    names->addWidget(AnalyticsUi::text(QString::number(customer.invoiceCount) + QStringLiteral(" comprobantes"), 11,
                                       QFont::Normal, true, row));
    line->addWidget(letter);
    line->addLayout(names, 1);
    line->addWidget(AnalyticsUi::text(AnalyticsFormat::money(customer.revenue), 13, QFont::Black, false, row));
    rows_->addWidget(row);
  }
}

}  // namespace tallora
