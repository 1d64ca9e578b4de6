#include "features/analytics/presentation/widgets/analytics_body.h"

#include "presentation/theme/app_theme.h"
#include "presentation/theme/material_icons.h"
#include "presentation/widgets/load_state_view.h"
#include "presentation/widgets/progress_ring.h"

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
}

void AnalyticsBody::show(const AnalyticsState& state, bool narrow, int top) {
  if (state.isLoading && !state.kpis) {
    setCurrentWidget(progress_);
    return;
  }
  if (!state.hasError() || state.kpis) {
    content_->show(state, narrow, top);
    setCurrentWidget(content_);
    return;
  }
  error_->showFailure(QStringLiteral("No pudimos cargar las analíticas"), state.errorDescription(), retry_);
  setCurrentWidget(error_);
}

}  // namespace tallora
