#pragma once

#include "core/providers/provider_subscription.h"
#include "features/analytics/presentation/state/analytics_state.h"

#include <QPointer>
#include <QWidget>

namespace tallora {

class AnalyticsBody;
class AnalyticsNotifier;
class AppMobileAppBar;

// The screen of "/analytics". Wide, the body alone under the shell's title
// bar; narrow, the body runs under the mobile app bar. It sends nothing
// itself: every action goes to the analytics notifier, whose state outlives
// the page, so coming back shows the figures already loaded.
class AnalyticsPage : public QWidget {
  Q_OBJECT

 public:
  static constexpr int kWideTop = 76;

  explicit AnalyticsPage(QWidget* parent = nullptr);
  ~AnalyticsPage() override;

  AnalyticsBody* body() const { return body_; }
  AppMobileAppBar* appBar() const { return appBar_; }
  bool isNarrow() const;

 protected:
  void showEvent(QShowEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  void render();
  void arrange();
  QPointer<AnalyticsNotifier> notifier() const;
  void catchUpWithSales();

  AnalyticsBody* body_;
  AppMobileAppBar* appBar_;
  Subscription subscription_;
  Subscription issued_;
  std::weak_ptr<AnalyticsNotifier> notifier_;
  AnalyticsState state_;
};

}  // namespace tallora
