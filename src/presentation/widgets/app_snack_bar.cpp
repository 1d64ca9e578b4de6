/*
 * Queues snack bars per window and builds their look. The static AppSnackBar calls find the
 * overlay host of their context and reach the SnackBarHost kept there as a child object, so the
 * queue belongs to that window and goes away with it. A request passes through waiting_ and
 * becomes an AppSnackBarContent, which reports its clicks by signal and leaves the decision to go
 * to the host. Timeout, close button, action and outside callers meet in hideCurrent, which also
 * brings in the next request.
 */
#include "presentation/widgets/app_snack_bar.h"

#include "presentation/theme/app_theme.h"
#include "presentation/theme/material_icons.h"
#include "presentation/widgets/overlay_host.h"
#include "presentation/widgets/progress_ring.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QTimer>
#include <QToolButton>

#include <deque>

namespace tallora {
namespace {

const QString kHostName = QStringLiteral("AppSnackBarHost");
constexpr int kMargin = 16;
constexpr int kMaxWidth = 600;

// The snack bars of one window: the one on screen and those waiting for it.
class SnackBarHost : public QObject {
 public:
  explicit SnackBarHost(QWidget* window) : QObject(window), window_(window) {
    // of() recognises the host by this name; without it each call would build another host with a
    // queue of its own.
    setObjectName(kHostName);
    window->installEventFilter(this);
  }

  // Goes through the window's direct children by name, then confirms the type with dynamic_cast,
  // since the class has no Q_OBJECT for qobject_cast to work with. With `create` false, a window
  // that has had no snack bar gives null and stays without a host.
  static SnackBarHost* of(QWidget* window, bool create) {
    for (QObject* child : window->children()) {
      if (child->objectName() == kHostName) {
        if (auto* host = dynamic_cast<SnackBarHost*>(child)) return host;
      }
    }
    return create ? new SnackBarHost(window) : nullptr;
  }

  // Even a request that can be shown at once goes through the queue, which keeps the order of
  // arrival.
  void show(SnackBarRequest request) {
    waiting_.push_back(std::move(request));
    if (!current_) presentNext();
  }

  void hideCurrent() {
    if (!current_) return;
    current_->hide();
    // Deferred, because this can run inside a click signal of the bar's own button, which must
    // outlive its handler.
    current_->deleteLater();
    current_ = nullptr;
    presentNext();
  }

  QWidget* current() const { return current_; }

 protected:
  // Only repositions the bar; the event still goes on to the window through the base class.
  bool eventFilter(QObject* watched, QEvent* event) override {
    const bool moved = event->type() == QEvent::Resize || event->type() == OverlayHost::keptClearChanged();
    if (watched == window_ && moved && current_) place(current_);
    return QObject::eventFilter(watched, event);
  }

 private:
  void presentNext() {
    if (waiting_.empty()) return;
    SnackBarRequest request = std::move(waiting_.front());
    waiting_.pop_front();
    auto* bar = new AppSnackBarContent(request, window_);
    current_ = bar;
    // A hidden bar lives on until its deferred deletion, so the handlers first check that it is
    // still the current one. Otherwise a late signal would take away the bar that followed it.
    connect(bar, &AppSnackBarContent::dismissed, this, [this, bar] {
      if (current_ == bar) hideCurrent();
    });
    // The callback is copied because `request` ends with this method. The bar leaves before the
    // callback runs, so a snack bar shown from inside it appears at once when nothing else is
    // waiting.
    connect(bar, &AppSnackBarContent::actionPressed, this, [this, bar, onPressed = request.action
                                                                            ? request.action->onPressed
                                                                            : std::function<void()>()] {
      if (current_ == bar) hideCurrent();
      if (onPressed) onPressed();
    });
    if (request.durationMs) {
      // With the bar as its context, the timer is dropped when the bar is deleted. A duration of 0
      // counts as set and ends the bar on a coming pass of the event loop; an empty one starts no
      // timer.
      QTimer::singleShot(*request.durationMs, bar, [this, bar] {
        if (current_ == bar) hideCurrent();
      });
    }
    place(bar);
    bar->show();
    bar->raise();
  }

  void place(QWidget* bar) const {
    // In a window 1000 wide the bar takes the full 600 and starts at x 200; in one 500 wide it
    // takes 500 - 32 = 468 and starts at 16. The inner max keeps a window narrower than both
    // margins from giving a negative width.
    const int width = std::min(kMaxWidth, std::max(0, window_->width() - 2 * kMargin));
    const int height = bar->hasHeightForWidth() ? bar->heightForWidth(width) : bar->sizeHint().height();
    // Above the bottom tabs while they show.
    const int bottom = window_->height() - OverlayHost::bottomKeptClear(window_);
    bar->setGeometry((window_->width() - width) / 2, bottom - kMargin - height, width, height);
  }

  QWidget* window_;
  // Becomes null by itself if the bar is destroyed by other means, so a later show() is not left
  // waiting for it.
  QPointer<QWidget> current_;
  std::deque<SnackBarRequest> waiting_;
};

}  // namespace

void AppSnackBar::show(QWidget* context, SnackBarRequest request) {
  QWidget* window = context ? OverlayHost::of(context) : nullptr;
  // Without a context or an overlay host the request is dropped.
  if (window) SnackBarHost::of(window, true)->show(std::move(request));
}

void AppSnackBar::hideCurrent(QWidget* context) {
  QWidget* window = context ? OverlayHost::of(context) : nullptr;
  if (SnackBarHost* host = window ? SnackBarHost::of(window, false) : nullptr) host->hideCurrent();
}

QWidget* AppSnackBar::current(QWidget* context) {
  QWidget* window = context ? OverlayHost::of(context) : nullptr;
  SnackBarHost* host = window ? SnackBarHost::of(window, false) : nullptr;
  return host ? host->current() : nullptr;
}

AppSnackBarContent::AppSnackBarContent(const SnackBarRequest& request, QWidget* parent) : QFrame(parent) {
  setObjectName(QStringLiteral("AppSnackBar"));
  setAttribute(Qt::WA_TranslucentBackground);
  const AppThemeData& theme = AppTheme::themeOf(parent);
  // Read once: paintEvent uses this colour for as long as the bar lives.
  background_ = roleColor(ColorRole::inverseSurface, theme);

  auto* layout = new QHBoxLayout(this);
  layout->setContentsMargins(16, 6, 8, 6);
  layout->setSpacing(12);
  if (request.busy) {
    auto* spinner = new ProgressRing(18, roleColor(ColorRole::onInverseSurface, theme), this);
    spinner->setObjectName(QStringLiteral("AppSnackBarSpinner"));
    spinner->setFixedSize(18, 18);
    layout->addWidget(spinner, 0, Qt::AlignVCenter);
  }
  auto* text = new QLabel(request.message, this);
  text->setObjectName(QStringLiteral("AppSnackBarMessage"));
  text->setWordWrap(true);
  // Characters such as < or & in a message appear as typed.
  text->setTextFormat(Qt::PlainText);
  // With the 6 above and below, even a single line gives a bar at least 48 high.
  text->setMinimumHeight(36);
  text->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
  QPalette textPalette = text->palette();
  textPalette.setColor(QPalette::WindowText, roleColor(ColorRole::onInverseSurface, theme));
  text->setPalette(textPalette);
  text->setStyleSheet(
      AppTheme::resolveStyleSheet(QStringLiteral("color: @onInverseSurface; background: transparent;"), theme));
  layout->addWidget(text, 1, Qt::AlignVCenter);

  if (request.action) {
    auto* action = new QPushButton(request.action->label, this);
    action->setObjectName(QStringLiteral("AppSnackBarAction"));
    action->setCursor(Qt::PointingHandCursor);
    action->setFlat(true);
    action->setStyleSheet(
        AppTheme::resolveStyleSheet(QStringLiteral("QPushButton { color: @inverseAccentText; background: transparent;"
                                                   " border: 1px solid transparent; font-weight: 600;"
                                                   " padding: 7px 11px; border-radius: 4px; outline: none; }"
                                                   "QPushButton:hover { background: rgba(255, 255, 255, 30); }"
                                                   // Focus colours the border the button always has, so
                                                   // its letters keep their room.
                                                   "QPushButton:focus { border-color: @inverseAccentText; }"),
                                    theme));
    connect(action, &QPushButton::clicked, this, &AppSnackBarContent::actionPressed);
    layout->addWidget(action, 0, Qt::AlignVCenter);
  }
  if (!request.durationMs) {
    // One that stays has a way to be dismissed.
    auto* close = new QToolButton(this);
    close->setObjectName(QStringLiteral("AppSnackBarClose"));
    close->setIcon(MaterialIcons::icon(MaterialIcons::close, ColorRole::onInverseSurface));
    close->setIconSize(QSize(18, 18));
    close->setAutoRaise(true);
    close->setCursor(Qt::PointingHandCursor);
    close->setToolTip(QStringLiteral("Cerrar"));
    close->setStyleSheet(QStringLiteral("QToolButton { background: transparent; border: none; padding: 6px; }"));
    connect(close, &QToolButton::clicked, this, &AppSnackBarContent::dismissed);
    layout->addWidget(close, 0, Qt::AlignVCenter);
  }
}

// Fills only the rounded shape; the corners outside it stay see-through.
void AppSnackBarContent::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setPen(Qt::NoPen);
  painter.setBrush(background_);
  painter.drawRoundedRect(QRectF(rect()), 4, 4);
}

}  // namespace tallora
