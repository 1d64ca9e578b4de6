/*
 * Measures the cards to choose between two columns and one, and moves the leading cards across
 * when the choice changes. Each resize runs `arrange`, which compares the width with
 * `sideBySideWidth`. That limit is taken from the card lists and not from the columns the cards
 * sit in, so it can be worked out the same way in both layouts.
 */
#include "features/dashboard/presentation/widgets/dashboard_columns.h"

#include "features/dashboard/presentation/widgets/dashboard_ui.h"
#include "presentation/widgets/app_spacing.h"

#include <QHBoxLayout>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

#include <algorithm>

namespace tallora {
namespace {

// Keeps the figures clear of the scroll bar.
constexpr int kFiguresRightInset = 8;

int widestMinimum(const QList<QWidget*>& cards) {
  int widest = 0;
  for (const QWidget* card : cards) widest = std::max(widest, card->minimumSizeHint().width());
  return widest;
}

// The cast holds because both columns come from `DashboardUi::column`, which installs a
// QVBoxLayout.
QVBoxLayout* layoutOf(QWidget* column) { return static_cast<QVBoxLayout*>(column->layout()); }

}  // namespace

DashboardColumns::DashboardColumns(const QList<QWidget*>& leading, QScrollArea* scroll,
                                   const QList<QWidget*>& figures, int top, QWidget* parent)
    : QWidget(parent),
      leading_(leading),
      figures_(figures),
      row_(new QHBoxLayout(this)),
      leadingColumn_(DashboardUi::column(leading, QMargins(0, 0, 0, DashboardUi::kCardGap))),
      scroll_(scroll) {
  // The right margin gives up the 8 px that `kFiguresRightInset` adds inside the scroll area.
  row_->setContentsMargins(AppSpacing::pageHorizontal, top, AppSpacing::pageHorizontal - 8, 0);
  row_->setSpacing(DashboardUi::kCardGap);
  row_->addWidget(leadingColumn_, 38, Qt::AlignTop);
  QWidget* figuresColumn = DashboardUi::column(figures, QMargins(0, 0, kFiguresRightInset, AppSpacing::pageBottom));
  figuresColumn->setAutoFillBackground(false);
  scroll_->setWidget(figuresColumn);
  row_->addWidget(scroll_, 62);
}

// A widest card of 400 and a scroll bar of 14 give 400 + 8 + 14 = 422.
int DashboardColumns::figuresWidth() const {
  return widestMinimum(figures_) + kFiguresRightInset + scroll_->verticalScrollBar()->sizeHint().width();
}

int DashboardColumns::sideBySideWidth() const {
  const QMargins margins = row_->contentsMargins();
  return margins.left() + widestMinimum(leading_) + DashboardUi::kCardGap + figuresWidth() + margins.right();
}

void DashboardColumns::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  arrange();
}

void DashboardColumns::arrange() {
  const bool stacked = width() < sideBySideWidth();
  // Side by side, the split leaves the figures at least their widest card.
  scroll_->setMinimumWidth(stacked ? 0 : figuresWidth());
  if (stacked == stacked_) return;
  stacked_ = stacked;
  QVBoxLayout* from = layoutOf(stacked ? leadingColumn_ : scroll_->widget());
  QVBoxLayout* to = layoutOf(stacked ? scroll_->widget() : leadingColumn_);
  // Inserting at 0, 1 and so on keeps the cards' order and puts them ahead of the figures, or
  // ahead of the stretch that ends the leading column.
  for (qsizetype i = 0; i < leading_.size(); ++i) {
    from->removeWidget(leading_[i]);
    to->insertWidget(int(i), leading_[i]);
    leading_[i]->show();  // a new parent hides it
  }
  // Once hidden, the emptied column takes no share of the row and the scroll area gets the full
  // width.
  leadingColumn_->setVisible(!stacked);
}

}  // namespace tallora
