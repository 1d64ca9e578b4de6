/*
 * Turns the dashboard's async state into one of three stacked views: a spinner, a message, or a
 * scrolling feed grouped by day. Showing the page subscribes to the provider, and the states it
 * delivers go through render(), which picks showFeed() or showMessage() or leaves the current view
 * alone. Hiding the page drops the subscription and the feed, so the next show starts from the
 * spinner. Geometry is set by hand in arrange(), which has to run again whenever a new feed is
 * built.
 */
#include "features/notifications/presentation/pages/notifications_page.h"

#include "core/network/user_message.h"
#include "core/providers/provider_container.h"
#include "core/providers/provider_scope.h"
#include "core/time/clock_provider.h"
#include "features/dashboard/presentation/providers/dashboard_providers.h"
#include "features/notifications/presentation/state/notification_feed.h"
#include "presentation/navigation/app_navigator.h"
#include "presentation/shell/app_mobile_app_bar.h"
#include "presentation/theme/app_theme.h"
#include "presentation/theme/material_icons.h"
#include "presentation/theme/text_style.h"
#include "presentation/widgets/app_spacing.h"
#include "presentation/widgets/centred_wrapped_text.h"
#include "presentation/widgets/load_state_view.h"
#include "presentation/widgets/progress_ring.h"
#include "presentation/widgets/refresh_scroll_area.h"

#include <QFrame>
#include <QLabel>
#include <QPushButton>
#include <QShowEvent>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace tallora {
namespace {

constexpr int kNarrowBelow = 700;
// Dividers between rows start after the row's icon.
constexpr int kRowTextIndent = 14 + 38 + 12;

}  // namespace

NotificationsPage::NotificationsPage(QWidget* parent)
    : QWidget(parent),
      appBar_(new AppMobileAppBar({.title = QStringLiteral("Notificaciones"), .showBackButton = false, .translucent = true},
                                  systemClock(), this)),
      stack_(new QStackedWidget(this)),
      spinner_(new QWidget),
      message_(new QWidget) {
  setObjectName(QStringLiteral("NotificationsPage"));
  AppTheme::setThemedStyleSheet(
      this, QStringLiteral("QFrame#NotificationDayBox { background: @surfaceLowest; border: 1px solid @cardBorder;"
                           " border-radius: 16px; }"
                           "QWidget[feedDivider=\"true\"] { background: @divider; }"));
  AppMobileAppBar::declarePageBar(this, kNarrowBelow);
  appBar_->setLocationPath(QStringLiteral("/notifications"));

  (new QVBoxLayout(spinner_))->addWidget(new ProgressRing(36, AppTheme::accent(), spinner_), 0, Qt::AlignCenter);
  spinner_->setObjectName(QStringLiteral("NotificationsSpinner"));
  // The first widget added to a QStackedWidget becomes its current one, so the page opens on the
  // spinner. Adding it also gives the stack ownership of a widget that was created without a
  // parent.
  stack_->addWidget(spinner_);

  message_->setObjectName(QStringLiteral("NotificationsMessage"));
  auto* column = new QVBoxLayout(message_);
  column->setSpacing(10);
  column->addStretch(1);
  messageIcon_ = new QLabel(message_);
  messageIcon_->setFont(MaterialIcons::font(56));
  setTextColor(messageIcon_, ColorRole::onSurfaceVariant);
  column->addWidget(messageIcon_, 0, Qt::AlignHCenter);
  messageTitle_ = textLabel(QString(), {.style = TextStyle::title}, message_);
  column->addWidget(messageTitle_, 0, Qt::AlignHCenter);
  messageText_ = textLabel(QString(), {.color = ColorRole::onSurfaceVariant}, message_);
  messageText_->setWordWrap(true);
  messageText_->setAlignment(Qt::AlignCenter);
  messageText_->setMaximumWidth(440);
  column->addLayout(centredWrappedText(messageText_));
  retry_ = LoadStateView::makeRetryButton(message_);
  retry_->setMinimumHeight(40);
  connect(retry_, &QPushButton::clicked, this, [this] {
    // The member is read at click time, so a retry goes to the notifier watched now, and does
    // nothing while none is.
    if (notifier_) notifier_->reload();
  });
  column->addWidget(retry_, 0, Qt::AlignHCenter);
  // The stretches split the spare height 1:2, which puts the message above the middle: of 300
  // spare pixels, 100 go above it and 200 below.
  column->addStretch(2);
  stack_->addWidget(message_);
  arrange();
}

NotificationsPage::~NotificationsPage() = default;

QWidget* NotificationsPage::currentView() const { return stack_->currentWidget(); }
QString NotificationsPage::messageTitle() const { return messageTitle_->text(); }
QString NotificationsPage::messageText() const { return messageText_->text(); }

// Reads the labels back from the widgets by object name, so the name given in showFeed() must stay
// the same as the one searched for here. Without a feed the list is empty.
QStringList NotificationsPage::dayHeadings() const {
  QStringList headings;
  if (!feedContent_) return headings;
  for (const QLabel* heading : feedContent_->findChildren<QLabel*>(QStringLiteral("NotificationDayHeading"))) {
    headings << heading->text();
  }
  return headings;
}

QList<NotificationTile*> NotificationsPage::tiles() const {
  return feedContent_ ? feedContent_->findChildren<NotificationTile*>() : QList<NotificationTile*>();
}

void NotificationsPage::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  arrange();
  // A held notifier means the page is already watching, as when a minimised window comes back, so
  // it doesn't subscribe a second time.
  if (ProviderContainer* container = ProviderScope::maybeOf(this); container && !notifier_) {
    try {
      watch(*container);
    } catch (const std::exception& error) {
      qWarning("[NOTIFICATIONS] %s", error.what());
    }
  }
}

void NotificationsPage::hideEvent(QHideEvent* event) {
  QWidget::hideEvent(event);
  // A minimised window keeps the feed; leaving the page lets the result go.
  if (!event->spontaneous()) unwatch();
}

void NotificationsPage::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  arrange();
}

void NotificationsPage::arrange() {
  // The window's width decides, not the page's own: at 699 the page has its app bar, at 700 it
  // doesn't.
  const bool narrow = window()->width() < kNarrowBelow;
  appBar_->setVisible(narrow);
  // The content runs under the header and starts below it.
  const int top = narrow ? AppMobileAppBar::kHeight : kWideTop;
  // The stack fills the whole page, header included, and the top margins below push the content
  // down instead. In a wide window the feed's content starts at 76 + 8 = 84, and scrolls up into
  // the space above.
  stack_->setGeometry(rect());
  spinner_->layout()->setContentsMargins(0, top, 0, 0);
  message_->layout()->setContentsMargins(24, top, 24, 24);
  if (feedContent_) {
    const QMargins insets = AppSpacing::pageInsets();
    feedContent_->layout()->setContentsMargins(insets.left(), top + 8, insets.right(), insets.bottom());
  }
  appBar_->setGeometry(0, 0, width(), AppMobileAppBar::kHeight);
  // The stack was created after the bar and overlaps it, so without this it would be drawn over
  // the bar.
  appBar_->raise();
}

void NotificationsPage::watch(ProviderContainer& container) {
  notifier_ = container.read(dashboardProvider);
  subscription_ = container.listenState(
      dashboardProvider,
      [this, container = &container](const AsyncValue<DashboardData>& state) {
        // The provider may hand out a different notifier later. Going back to the spinner then
        // also matters to render(): the old feed is no longer the current view, so an error of the
        // new notifier is shown instead of being held back.
        if (const auto current = container->read(dashboardProvider); current != notifier_) {
          notifier_ = current;
          stack_->setCurrentWidget(spinner_);
        }
        render(state);
      },
      true);
}

void NotificationsPage::unwatch() {
  subscription_ = {};
  notifier_.reset();
  // Switching first means the feed isn't the current view when it is deleted, so the stack doesn't
  // have to pick a replacement itself.
  stack_->setCurrentWidget(spinner_);
  delete feed_;
  feedContent_ = nullptr;
}

// Errors are tested before values, so a state that carries both an error and an earlier value
// counts as failed. A value counts only once loading has ended.
void NotificationsPage::render(const AsyncValue<DashboardData>& state) {
  if (state.hasError() && feed_ && stack_->currentWidget() == feed_) {
    // The feed shown stays while the dashboard tries again by itself.
    return;
  }
  if (state.hasError()) {
    showMessage(MaterialIcons::cloudOff, QStringLiteral("No pudimos cargar la actividad"), userMessageOf(state.error()),
                true);
  } else if (state.hasValue() && !state.isLoading()) {
    showFeed(*state.value());
  }
  // While it reloads, the earlier feed or message stays.
}

void NotificationsPage::showMessage(char16_t icon, const QString& title, const QString& text, bool retry) {
  delete feed_;
  // The content belongs to the scroll area and died with it. Unlike feed_, a QPointer that clears
  // itself, this raw pointer must be reset by hand, since arrange(), dayHeadings() and tiles()
  // test it before use.
  feedContent_ = nullptr;
  messageIcon_->setText(MaterialIcons::glyph(icon));
  messageTitle_->setText(title);
  messageText_->setText(text);
  retry_->setVisible(retry);
  stack_->setCurrentWidget(message_);
}

void NotificationsPage::showFeed(const DashboardData& data) {
  const QList<NotificationEvent> events = NotificationFeed::events(data);
  if (events.isEmpty()) {
    showMessage(MaterialIcons::notifications, QStringLiteral("Todo está al día"),
                QStringLiteral("Las actividades importantes aparecerán aquí."), false);
    return;
  }
  ProviderContainer* container = ProviderScope::maybeOf(this);
  const QDateTime now = container ? container->read(clockProvider)->now() : QDateTime::currentDateTime();
  delete feed_;
  // The action holds its own share of the notifier and doesn't touch the page, so a refresh still
  // running when this feed is replaced doesn't depend on either widget.
  feed_ = new RefreshScrollArea([notifier = notifier_] { return refreshQuietly(notifier); });
  feed_->setObjectName(QStringLiteral("NotificationsFeed"));
  feed_->setWidgetResizable(true);
  feed_->setFrameShape(QFrame::NoFrame);
  feed_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  feedContent_ = new QWidget;
  auto* column = new QVBoxLayout(feedContent_);
  column->setSpacing(8);
  for (const NotificationDay& day : NotificationFeed::days(events, now, zone_)) {
    QLabel* heading = textLabel(
        day.label.toUpper(),
        {.style = TextStyle::caption, .weight = TextWeight::bold, .color = ColorRole::onSurfaceVariant}, feedContent_);
    QFont spaced = heading->font();
    spaced.setLetterSpacing(QFont::AbsoluteSpacing, 1);
    heading->setFont(spaced);
    heading->setObjectName(QStringLiteral("NotificationDayHeading"));
    column->addSpacing(6);
    column->addWidget(heading);
    auto* box = new QFrame(feedContent_);
    box->setObjectName(QStringLiteral("NotificationDayBox"));
    auto* rows = new QVBoxLayout(box);
    rows->setContentsMargins(0, 4, 0, 4);
    rows->setSpacing(0);
    for (qsizetype i = 0; i < day.events.size(); ++i) {
      // Dividers go only between rows: three events get two, and a single event gets none.
      if (i > 0) {
        auto* divider = new QWidget(box);
        divider->setProperty("feedDivider", true);
        divider->setAttribute(Qt::WA_StyledBackground);
        divider->setFixedHeight(1);
        auto* line = new QHBoxLayout;
        line->setContentsMargins(kRowTextIndent, 0, 0, 0);
        line->addWidget(divider);
        rows->addLayout(line);
      }
      auto* tile = new NotificationTile(day.events[i], zone_, box);
      // Only events with a route react to a click. The route is copied into the handler because
      // the day list is gone once this method returns, while the navigator is looked up at the
      // click.
      if (const auto route = day.events[i].route) {
        connect(tile, &QAbstractButton::clicked, this, [this, location = *route] {
          if (AppNavigator* router = AppNavigator::of(this)) router->push(location);
        });
      }
      rows->addWidget(tile);
    }
    column->addWidget(box);
  }
  column->addStretch(1);
  feed_->setWidget(feedContent_);
  feed_->viewport()->setAutoFillBackground(false);
  // QScrollArea::setWidget() turns this property on for its content, so it must be switched off
  // after that call, not before.
  feedContent_->setAutoFillBackground(false);
  stack_->addWidget(feed_);
  stack_->setCurrentWidget(feed_);
  // The new content still has its layout's default margins, and no resize need follow to correct
  // them.
  arrange();
}

// Takes the notifier by value so that the coroutine's frame keeps it alive across the wait, even
// if the page lets go of its own share meanwhile.
QCoro::Task<> NotificationsPage::refreshQuietly(std::shared_ptr<DashboardNotifier> notifier) {
  if (!notifier) co_return;
  // A failure shows through the state.
  try {
    co_await notifier->refresh();
  } catch (...) {
  }
}

}  // namespace tallora
