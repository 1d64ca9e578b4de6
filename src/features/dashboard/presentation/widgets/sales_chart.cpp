/*
 * Shows the latest sales periods as bars inside a card. SalesChart cuts the list to the points it
 * shows, then either puts up an empty block and stops, or hands the totals to a SalesChartArea and
 * sets the labels in a row below. The area holds the values and the hovered index; pointer events
 * change just the index, through setHovered, and BarChartPainter draws from both.
 */
#include "features/dashboard/presentation/widgets/sales_chart.h"

#include "features/dashboard/presentation/widgets/bar_chart_geometry.h"
#include "features/dashboard/presentation/widgets/bar_chart_painter.h"
#include "features/dashboard/presentation/widgets/dashboard_ui.h"
#include "presentation/theme/app_theme.h"
#include "presentation/theme/artwork_colors.h"
#include "presentation/theme/material_icons.h"
#include "presentation/theme/text_style.h"
#include "presentation/theme/theme_roles.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QVBoxLayout>

#include <algorithm>

namespace tallora {
namespace {

constexpr char16_t kBarChart = 0xe26b;
constexpr char16_t kInsertChart = 0xe24b;

}  // namespace

SalesChartArea::SalesChartArea(QList<double> values, QWidget* parent) : QWidget(parent), values_(std::move(values)) {
  setObjectName(QStringLiteral("SalesChartArea"));
  setFixedHeight(kHeight);
  // Without tracking, Qt sends move events only while a mouse button is held, and the hover would
  // not follow the pointer.
  setMouseTracking(true);
}

void SalesChartArea::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  BarChartPainter::paint(painter, size(), values_, hovered_, AppTheme::themeOf(this));
}

void SalesChartArea::mouseMoveEvent(QMouseEvent* event) {
  // Over the chart area's own width, so the bar under the pointer is the one picked.
  setHovered(BarChartGeometry::hoverIndex(event->position().x(), width(), int(values_.size())));
}

void SalesChartArea::leaveEvent(QEvent* event) {
  QWidget::leaveEvent(event);
  // Without this the last bar would stay highlighted after the pointer has gone.
  setHovered(std::nullopt);
}

void SalesChartArea::setHovered(std::optional<int> index) {
  // Two empty optionals compare equal, as do two equal indexes, so moving about within one bar or
  // outside them all asks for no repaint.
  if (index == hovered_) return;
  hovered_ = index;
  update();
}

// Keeps the end of the list in its given order, so the points must come oldest first. Of 8 points,
// mid(2) leaves those at index 2 to 7; a list of 6 or fewer comes back whole.
QList<DashboardSalesPoint> SalesChart::shownPoints(const QList<DashboardSalesPoint>& sales) {
  return sales.size() > kMaxPoints ? sales.mid(sales.size() - kMaxPoints) : sales;
}

SalesChart::SalesChart(const QList<DashboardSalesPoint>& sales, QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("SalesChart"));
  auto* outer = new QVBoxLayout(this);
  outer->setContentsMargins(0, 0, 0, 0);
  QFrame* card = DashboardUi::card(this);
  outer->addWidget(card);
  auto* column = new QVBoxLayout(card);
  column->setContentsMargins(16, 16, 16, 16);
  column->setSpacing(10);

  auto* header = new QHBoxLayout;
  header->setSpacing(10);
  header->addWidget(DashboardUi::iconSquare(kBarChart, ColorRole::accentText, 36, card));
  auto* titles = new QVBoxLayout;
  titles->setSpacing(1);
  titles->addWidget(textLabel(QStringLiteral("Rendimiento semestral"),
                              {.style = TextStyle::emphasis, .weight = TextWeight::bold}, card));
  QLabel* subtitle = textLabel(QStringLiteral("Ventas mensuales en producción"),
                               {.style = TextStyle::caption, .color = ColorRole::onSurfaceVariant}, card);
  // The ignored width keeps this long text from setting a minimum width for the card; the label
  // takes what the header has left.
  subtitle->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
  titles->addWidget(subtitle);
  header->addLayout(titles, 1);
  auto* dot = new QLabel(card);
  dot->setFixedSize(10, 10);
  // A radius of half the 10 px side turns the square into a circle.
  dot->setStyleSheet(
      QStringLiteral("QLabel { background: %1; border-radius: 5px; }").arg(cssColor(ChartPalette::highlight())));
  header->addWidget(dot);
  header->addWidget(textLabel(
      QStringLiteral("Actual"),
      {.style = TextStyle::caption, .weight = TextWeight::semibold, .color = ColorRole::onSurfaceVariant}, card));
  column->addLayout(header);

  const QList<DashboardSalesPoint> points = shownPoints(sales);
  // False for an empty list too, so no points and all totals at zero both lead to the empty block.
  // Only the points shown are looked at: a sale in an older period does not bring up the chart.
  const bool anySale = std::any_of(points.begin(), points.end(), [](const auto& point) { return point.total > 0; });
  if (!anySale) {
    auto* empty = new QWidget(card);
    empty->setObjectName(QStringLiteral("SalesChartEmpty"));
    empty->setFixedHeight(220);
    auto* block = new QVBoxLayout(empty);
    block->setSpacing(6);
    block->addStretch(1);
    auto* icon = new QLabel(QString(QChar(kInsertChart)), empty);
    icon->setFont(MaterialIcons::font(36));
    setTextColor(icon, ColorRole::onSurfaceVariant);
    block->addWidget(icon, 0, Qt::AlignHCenter);
    block->addWidget(textLabel(QStringLiteral("Aún no hay ventas en producción"), {.weight = TextWeight::bold}, empty),
                     0, Qt::AlignHCenter);
    QLabel* hint = textLabel(QStringLiteral("La comparativa aparecerá con la primera venta autorizada."),
                             {.style = TextStyle::caption, .color = ColorRole::onSurfaceVariant}, empty);
    hint->setWordWrap(true);
    hint->setAlignment(Qt::AlignCenter);
    block->addWidget(hint);
    block->addStretch(1);
    column->addWidget(empty);
    // labels_ stays empty on this path, along with the null area_.
    return;
  }
  QList<double> values;
  // Values and labels are both read from `points` in the same order, so bar i and label i belong
  // to the same period.
  for (const DashboardSalesPoint& point : points) values << point.total;
  area_ = new SalesChartArea(values, card);
  column->addWidget(area_);
  auto* labels = new QHBoxLayout;
  labels->setContentsMargins(0, 0, 0, 0);
  for (qsizetype i = 0; i < points.size(); ++i) {
    // Stretches go between the labels and not outside them, so the first starts at the left edge
    // and the last ends at the right.
    if (i > 0) labels->addStretch(1);
    // The upper-cased text is what gets stored, so labels() returns the words as shown.
    labels_ << points[i].label.toUpper();
    labels->addWidget(textLabel(
        labels_.back(),
        {.style = TextStyle::overline, .weight = TextWeight::semibold, .color = ColorRole::onSurfaceVariant}, card));
  }
  column->addLayout(labels);
}

}  // namespace tallora
