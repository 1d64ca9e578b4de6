/*
 * Fills a card with rows of customers, rebuilt from scratch whenever a new list arrives. The
 * constructor hands the base an empty content widget and lays a vertical box in it. Showing a list
 * clears that box, tells the base whether there is anything to see, then adds one painted row per
 * customer in the order given; nothing is sorted or limited here.
 */
#include "features/analytics/presentation/widgets/top_customers_card.h"

#include "features/analytics/application/analytics_charts.h"
#include "features/analytics/application/analytics_format.h"
#include "features/analytics/presentation/widgets/analytics_ui.h"
#include "presentation/theme/app_theme.h"
#include "presentation/theme/artwork_colors.h"
#include "presentation/theme/text_style.h"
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
  // The colour is looked up at paint time and not stored, so a repaint uses the current one.
  // Filling a path without a pen leaves no outline.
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
  // takeAt gives up ownership of the item, so both parts are deleted here. Deleting the row widget
  // also deletes its labels and inner layout, which are its children.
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
    // Changing a copy of the font keeps the label's family and size.
    QFont font = letter->font();
    font.setWeight(QFont::Black);
    letter->setFont(font);
    letter->setStyleSheet(QStringLiteral("QLabel { color: %1; background: %2; border-radius: 10px; }")
                              .arg(cssColor(initial), cssColor(AnalyticsUi::withAlpha(badge, 0.15))));
    auto* names = new QVBoxLayout();
    names->setSpacing(2);
    QLabel* name = textLabel(customer.name, {.style = TextStyle::note, .weight = TextWeight::bold}, row);
    // Ignoring the name's width hint keeps a long name from widening the card; the label gets what
    // the stretch of 1 leaves.
    name->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    names->addWidget(name);
    names->addWidget(textLabel(
        QString::number(customer.invoiceCount) + QStringLiteral(" comprobantes"),
        {.style = TextStyle::overline, .weight = TextWeight::regular, .color = ColorRole::onSurfaceVariant}, row));
    line->addWidget(letter);
    line->addLayout(names, 1);
    QLabel* revenue = textLabel(AnalyticsFormat::money(customer.revenue), {.style = TextStyle::note}, row);
    // Black, a weight above the scale's heaviest.
    QFont black = revenue->font();
    black.setWeight(QFont::Black);
    revenue->setFont(black);
    line->addWidget(revenue);
    rows_->addWidget(row);
  }
}

}  // namespace tallora
