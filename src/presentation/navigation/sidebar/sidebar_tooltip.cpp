/*
 * Watches a row through an event filter and shows its label beside it after a delay. Enter starts
 * a timer whose handle is kept in pending_, and its callback show() creates the label; Leave,
 * Hide, disabling and destruction all end in hide(). The label is a child of the overlay host
 * rather than of the row, so it can extend past the row's edges.
 */
#include "presentation/navigation/sidebar/sidebar_tooltip.h"

#include "presentation/theme/app_theme.h"
#include "presentation/theme/text_style.h"
#include "presentation/widgets/overlay_host.h"

#include <QEvent>
#include <QLabel>
#include <QWidget>

namespace tallora {

SidebarTooltip::SidebarTooltip(QWidget* row, QString label, Clock& clock)
    : QObject(row), row_(row), label_(std::move(label)), clock_(clock) {
  row_->installEventFilter(this);
}

// The label belongs to the host and would outlive the row without this.
SidebarTooltip::~SidebarTooltip() { hide(); }

// Enabling shows nothing by itself: with the pointer already inside, the label waits for the next
// Enter.
void SidebarTooltip::setEnabled(bool enabled) {
  enabled_ = enabled;
  if (!enabled) hide();
}

bool SidebarTooltip::eventFilter(QObject* watched, QEvent* event) {
  if (watched == row_) {
    switch (event->type()) {
      case QEvent::Enter:
        if (enabled_ && !shown_) pending_ = clock_.startTimer(kDelay, [this] { show(); });
        break;
      case QEvent::Leave:
      // A row hidden under the pointer must lose its label as well.
      case QEvent::Hide:
        hide();
        break;
      default: break;
    }
  }
  return QObject::eventFilter(watched, event);
}

void SidebarTooltip::show() {
  pending_.reset();
  QWidget* host = OverlayHost::of(row_);
  if (shown_ || !host || host == row_) return;
  const AppThemeData& theme = AppTheme::themeOf(row_);
  auto* label = new QLabel(label_, host);
  label->setObjectName(QStringLiteral("SidebarTooltipLabel"));
  label->setTextFormat(Qt::PlainText);
  label->setAttribute(Qt::WA_TransparentForMouseEvents);
  setTextStyle(label, TextStyle::caption);
  label->setStyleSheet(AppTheme::resolveStyleSheet(
      QStringLiteral("QLabel { background: @inverseSurface; color: @onInverseSurface; border-radius: 6px;"
                     " padding: 4px 8px; }"),
      theme));
  label->adjustSize();
  // Worked out in host coordinates and after adjustSize(), since the label's height is needed:
  // beside a row 50 x 40 at the host's origin, a 24 px label goes to (58, 8).
  const QPoint rightMiddle = row_->mapTo(host, QPoint(row_->width() + 8, row_->height() / 2));
  label->move(rightMiddle.x(), rightMiddle.y() - label->height() / 2);
  label->show();
  label->raise();
  shown_ = label;
}

void SidebarTooltip::hide() {
  pending_.reset();
  if (shown_) {
    shown_->hide();
    shown_->deleteLater();
  }
  shown_ = nullptr;
}

}  // namespace tallora
