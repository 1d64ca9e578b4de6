#include "features/analytics/presentation/widgets/analytics_body.h"

#include "presentation/theme/app_theme.h"
#include "presentation/theme/material_icons.h"
#include "presentation/widgets/load_state_view.h"
#include "presentation/widgets/progress_ring.h"

#include <QGraphicsOpacityEffect>
#include <QStackedLayout>
#include <QVBoxLayout>

namespace tallora {

AnalyticsBody::AnalyticsBody(AnalyticsContent::Actions actions, QWidget* parent)
    : QStackedWidget(parent),
      progress_(new QWidget(this)),
      content_(new AnalyticsContent(actions, this)),
      error_(new LoadStateView(LoadStateView::Form::page, this)),
      retry_(actions.retry) {
  error_->setFailureIcon(MaterialIcons::cloudOff);
  auto* centre = new QVBoxLayout(progress_);
  centre->setAlignment(Qt::AlignCenter);
  centre->addWidget(new ProgressRing(36, AppTheme::accent(), progress_));
  addWidget(progress_);
  addWidget(content_);
  addWidget(error_);
  // The views overlap: the content stays laid out under the progress view,
  // where its cards fill (and lay out and size their charts) one per turn
  // without being painted, and takes its place whole once the last is in.
  static_cast<QStackedLayout*>(layout())->setStackingMode(QStackedLayout::StackAll);
  present(progress_);
  content_->setOnSettled([this] {
    if (wantsContent_) present(content_);
  });
}

void AnalyticsBody::present(QWidget* view) {
  setCurrentWidget(view);
  progress_->setVisible(view == progress_);
  error_->setVisible(view == error_);
  // Under the progress view the content is drawn fully transparent, which
  // paints nothing of it; under the error view it is not needed at all.
  content_->setVisible(view != error_);
  if (view == progress_) {
    if (!content_->graphicsEffect()) {
      auto* veil = new QGraphicsOpacityEffect(content_);
      veil->setOpacity(0);
      content_->setGraphicsEffect(veil);
    }
  } else {
    content_->setGraphicsEffect(nullptr);
  }
}

void AnalyticsBody::show(const AnalyticsState& state, bool narrow, int top) {
  wantsContent_ = !(state.isLoading && !state.kpis) && (!state.hasError() || state.kpis);
  if (state.isLoading && !state.kpis) {
    present(progress_);
    return;
  }
  if (wantsContent_) {
    content_->show(state, narrow, top);
    if (content_->isSettled()) {
      present(content_);
    } else if (currentWidget() != content_) {
      present(progress_);
    }
    return;
  }
  error_->showFailure(QStringLiteral("No pudimos cargar las analíticas"), state.errorDescription(), retry_);
  present(error_);
}

}  // namespace tallora
