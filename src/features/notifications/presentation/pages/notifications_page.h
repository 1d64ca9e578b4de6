#pragma once

#include "core/providers/async_value.h"
#include "core/providers/provider_subscription.h"
#include "features/dashboard/data/dashboard_data.h"
#include "features/dashboard/presentation/notifiers/dashboard_notifier.h"
#include "features/notifications/presentation/widgets/notification_tile.h"
#include "presentation/widgets/refresh_scroll_area.h"

#include <QCoroTask>
#include <QPointer>
#include <QTimeZone>
#include <QWidget>

#include <memory>
#include <optional>

class QLabel;
class QPushButton;
class QStackedWidget;

namespace tallora {

class AppMobileAppBar;
class ProviderContainer;


// "/notifications": the company's latest invoices and stock movements by day,
// from the dashboard's result, which it watches while shown. Nothing of its
// own is kept or sent; every result rebuilds the feed and its day headings.
class NotificationsPage : public QWidget {
  Q_OBJECT

 public:
  static constexpr int kWideTop = 76;

  explicit NotificationsPage(QWidget* parent = nullptr);
  ~NotificationsPage() override;

  AppMobileAppBar* appBar() const { return appBar_; }
  QWidget* currentView() const;
  QWidget* spinnerView() const { return spinner_; }
  QWidget* messageView() const { return message_; }
  QString messageTitle() const;
  QString messageText() const;
  QPushButton* retryButton() const { return retry_; }
  RefreshScrollArea* feedView() const { return feed_; }
  // The day headings shown, in capitals, and the rows under them.
  QStringList dayHeadings() const;
  QList<NotificationTile*> tiles() const;

 protected:
  void showEvent(QShowEvent* event) override;
  void hideEvent(QHideEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  void watch(ProviderContainer& container);
  void unwatch();
  void render(const AsyncValue<DashboardData>& state);
  void showMessage(char16_t icon, const QString& title, const QString& text, bool retry);
  void showFeed(const DashboardData& data);
  void arrange();
  static QCoro::Task<> refreshQuietly(std::shared_ptr<DashboardNotifier> notifier);

  std::shared_ptr<DashboardNotifier> notifier_;
  Subscription subscription_;
  QTimeZone zone_ = QTimeZone::systemTimeZone();
  AppMobileAppBar* appBar_;
  QStackedWidget* stack_;
  QWidget* spinner_;
  QWidget* message_;
  QLabel* messageIcon_;
  QLabel* messageTitle_;
  QLabel* messageText_;
  QPushButton* retry_;
  QPointer<RefreshScrollArea> feed_;
  QWidget* feedContent_ = nullptr;
};

}  // namespace tallora
