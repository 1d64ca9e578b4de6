/*
 * Shows the key figures as a strip of cards inside a horizontal scroll area. The constructor
 * creates the cards once, with their texts empty, and show() fills them and switches the strip
 * between two layouts. Wide, the row is stretched to the viewport and does not scroll; narrow, the
 * cards have fixed widths and the row keeps its own size and scrolls. The cards are matched by
 * position to what AnalyticsCharts::kpiCards() returns.
 */
#include "features/analytics/presentation/widgets/kpi_section.h"

#include "features/analytics/application/analytics_format.h"
#include "features/analytics/presentation/widgets/analytics_ui.h"
#include "presentation/theme/app_theme.h"
#include "presentation/theme/text_style.h"
#include "presentation/widgets/amount_label.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

#include <algorithm>

namespace tallora {
namespace {

// Icons and roles are paired by index with the cards from kpiCards(). The constructor reads both
// with at(), which throws past the fourth, so another card needs an entry in each array.
const std::array<char16_t, 4> kIcons{AnalyticsUi::kTrendingUp, AnalyticsUi::kReceipt, AnalyticsUi::kPeople,
                                     AnalyticsUi::kPayments};
const std::array<ColorRole, 4> kIconRoles{ColorRole::accentText, ColorRole::authorized, ColorRole::pending,
                                          ColorRole::warning};

// One card's surface, as the card frame paints it.
class KpiCard : public QWidget {
 public:
  using QWidget::QWidget;

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath path;
    path.addRoundedRect(QRectF(rect()), 18, 18);
    painter.fillPath(path, AnalyticsUi::cardColour(this));
  }
};

}  // namespace

KpiSection::KpiSection(QWidget* parent)
    : QWidget(parent), scroll_(new QScrollArea(this)), row_(new QWidget()), rowLayout_(new QHBoxLayout(row_)) {
  setFixedHeight(132);
  rowLayout_->setContentsMargins(0, 0, 0, 0);
  // Called without figures just to learn how many cards to build; the texts come with show().
  const QList<AnalyticsCharts::KpiCard> data = AnalyticsCharts::kpiCards(std::nullopt);
  for (qsizetype i = 0; i < data.size(); ++i) {
    auto* frame = new KpiCard(row_);
    auto* column = new QVBoxLayout(frame);
    column->setContentsMargins(16, 16, 16, 16);
    column->setSpacing(2);
    auto* head = new QHBoxLayout();
    head->setSpacing(8);
    const ColorRole role = kIconRoles.at(i);
    QLabel* icon = AnalyticsUi::icon(kIcons.at(i), 19, role, frame);
    icon->setFixedSize(32, 32);
    icon->setAlignment(Qt::AlignCenter);
    AppTheme::setThemedStyleSheet(icon, QStringLiteral("QLabel { color: %1; background: %2; border-radius: 9px; }")
                                            .arg(roleName(role), roleName(softRoleOf(role))));
    QLabel* label = textLabel(
        QString(), {.style = TextStyle::caption, .weight = TextWeight::semibold, .color = ColorRole::onSurfaceVariant},
        frame);
    label->setWordWrap(true);
    // Two lines at most, so a long label cannot press on the figure in a strip of fixed height.
    label->setMaximumHeight(2 * label->fontMetrics().lineSpacing());
    head->addWidget(icon, 0, Qt::AlignTop);
    head->addWidget(label, 1);
    column->addLayout(head);
    // Takes up the spare height, which keeps the figure and caption at the bottom whether the
    // label has one line or two.
    column->addStretch(1);
    // The figure is 24 px black, between the scale's steps and above its
    // heaviest weight, and steps down where a large one needs it.
    QFont figure = textFont(TextStyle::amount);
    figure.setPixelSize(24);
    figure.setWeight(QFont::Black);
    auto* value = new AmountLabel(QString(), figure, frame);
    QLabel* caption = textLabel(
        QString(), {.style = TextStyle::overline, .weight = TextWeight::regular, .color = ColorRole::onSurfaceVariant},
        frame);
    column->addWidget(value);
    column->addWidget(caption);
    rowLayout_->addWidget(frame);
    cards_.append({frame, label, value, caption});
  }
  scroll_->setObjectName(QStringLiteral("KpiStrip"));
  // The scroll area takes ownership of row_, which was created without a parent.
  scroll_->setWidget(row_);
  scroll_->setWidgetResizable(true);
  scroll_->setFrameShape(QFrame::NoFrame);
  scroll_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  scroll_->setStyleSheet(QStringLiteral("QScrollArea, QScrollArea > QWidget > QWidget { background: transparent; }"));
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(scroll_);
}

// Both layouts set every property the other one changes, so the strip can go from wide to narrow
// and back. kpiCards() must not return more cards here than it did in the constructor, since
// cards_ is read at the same index.
void KpiSection::show(const std::optional<DashboardKpis>& kpis, bool narrow) {
  const QList<AnalyticsCharts::KpiCard> data = AnalyticsCharts::kpiCards(kpis);
  for (qsizetype i = 0; i < data.size(); ++i) {
    const Card& card = cards_.at(i);
    card.label->setText(data.at(i).label);
    // A narrow card's caption ("Comprobantes") is one word wider than its
    // room at the wide size: it takes a size smaller.
    setTextStyle(card.label, narrow ? TextStyle::overline : TextStyle::caption, TextWeight::semibold);
    card.value->setAmount(data.at(i).value);
    card.caption->setText(data.at(i).caption);
    // A narrow card is 158 wide, or as wide as its figure at full size: the
    // strip scrolls, so a large amount takes room rather than a smaller size.
    const QMargins inset = card.frame->layout()->contentsMargins();
    // With insets of 16 a side, a figure 100 wide needs 132 and the card stays at 158; one 150
    // wide makes it 182. The amount is set before this, as the hint depends on it.
    const int narrowWidth = std::max(158, card.value->sizeHint().width() + inset.left() + inset.right());
    card.frame->setMinimumWidth(narrow ? narrowWidth : 0);
    // Wide, the limits are opened again; otherwise the fixed width of an earlier narrow layout
    // would remain.
    card.frame->setMaximumWidth(narrow ? narrowWidth : QWIDGETSIZE_MAX);
  }
  rowLayout_->setSpacing(narrow ? 10 : 12);
  scroll_->setHorizontalScrollBarPolicy(narrow ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff);
  scroll_->setWidgetResizable(!narrow);
  // The scroll area no longer sizes the row when it is not resizable, so the row takes its new
  // size here, after the widths and the spacing are set. Four cards of 158 with gaps of 10 make it
  // 662 wide.
  if (narrow) row_->adjustSize();
}

// One line per card in strip order, joined from what the labels hold now; before the first show()
// those texts are empty.
QStringList KpiSection::texts() const {
  QStringList lines;
  for (const Card& card : cards_) lines << card.label->text() + " | " + card.value->text() + " | " + card.caption->text();
  return lines;
}

}  // namespace tallora
