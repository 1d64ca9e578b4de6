#pragma once

#include "features/analytics/presentation/state/analytics_state.h"
#include "features/analytics/presentation/widgets/analytics_content.h"

#include <QStackedWidget>

namespace tallora {

class LoadStateView;

// What the page shows for a state: the progress indicator while the first
// load runs, the error view while no load ever succeeded, else the content
// (which keeps the previous figures through reloads and failures). The
// content replaces another view once its cards are filled.
class AnalyticsBody : public QStackedWidget {
 public:
  AnalyticsBody(AnalyticsContent::Actions actions, QWidget* parent = nullptr);

  void show(const AnalyticsState& state, bool narrow, int top);

  QWidget* progressView() const { return progress_; }
  AnalyticsContent* content() const { return content_; }
  LoadStateView* errorView() const { return error_; }

 private:
  void present(QWidget* view);

  QWidget* progress_;
  AnalyticsContent* content_;
  LoadStateView* error_;
  std::function<void()> retry_;
  bool wantsContent_ = false;
};

}  // namespace tallora
