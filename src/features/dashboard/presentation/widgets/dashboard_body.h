#pragma once

#include "core/providers/async_value.h"
#include "core/providers/provider_subscription.h"
#include "features/dashboard/data/dashboard_data.h"
#include "features/dashboard/presentation/notifiers/dashboard_notifier.h"
#include "presentation/widgets/refresh_scroll_area.h"

#include <QCoroTask>
#include <QPointer>
#include <QWidget>

#include <memory>
#include <optional>

class QStackedWidget;

namespace tallora {

class LoadStateView;
class ProviderContainer;


// What the dashboard shows of its result: the loading view while there is no
// earlier result, the error view, or the wide or narrow layout of the data.
// While a reload runs, the earlier result stays. It watches the dashboard's
// provider only between `watch` and `unwatch`.
class DashboardBody : public QWidget {
  Q_OBJECT

 public:
  explicit DashboardBody(QWidget* parent = nullptr);

  void watch(ProviderContainer& container);
  void unwatch();
  bool isWatching() const { return notifier_ != nullptr; }

  // The layout and the content's top offset; the role decides the shortcuts.
  void arrange(bool narrow, int topOffset);
  void setRole(const QString& normalizedRole);

  bool isNarrow() const { return narrow_; }
  QWidget* currentView() const;
  QWidget* loadingView() const { return loading_; }
  LoadStateView* errorView() const { return error_; }
  // The data's layout, null until data arrived.
  QWidget* dataView() const { return content_; }
  RefreshScrollArea* refreshArea() const { return scroll_; }

  // The pull-to-refresh's action: a refresh that waits for the new result.
  static QCoro::Task<> refreshQuietly(std::shared_ptr<DashboardNotifier> notifier);

 private:
  void render(const AsyncValue<DashboardData>& state);
  void rebuild();
  QWidget* wideContent(const DashboardData& data);
  QWidget* narrowContent(const DashboardData& data);
  void retry();

  std::shared_ptr<DashboardNotifier> notifier_;
  ProviderSubscription<std::shared_ptr<DashboardNotifier>> subscription_;
  std::optional<DashboardData> shown_;
  // A failed reload was reported once over the figures still shown.
  bool staleReported_ = false;
  bool narrow_ = false;
  int topOffset_ = 76;
  QString role_;
  QStackedWidget* stack_;
  QWidget* loading_;
  QWidget* loadingBox_;
  LoadStateView* error_;
  QPointer<QWidget> content_;
  QPointer<RefreshScrollArea> scroll_;
};

}  // namespace tallora
