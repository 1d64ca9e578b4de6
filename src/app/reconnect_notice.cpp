/*
 * Shows a small pill over the bottom centre of its parent window. The constructor builds it hidden
 * and puts an event filter on the window, so the pill moves whenever the window is resized or
 * shown. Palette changes arrive through changeEvent and lead to new colours.
 */
#include "app/reconnect_notice.h"

#include "presentation/theme/app_theme.h"
#include "presentation/widgets/progress_ring.h"

#include <QEvent>
#include <QGraphicsDropShadowEffect>
#include <QHBoxLayout>
#include <QLabel>

namespace tallora {
namespace {

// Twice the 20px border-radius in the style sheet, which makes the ends half circles; change both
// together.
constexpr int kHeight = 40;
constexpr int kBottomMargin = 24;

QString noticeStyleSheet(const AppThemeData& theme) {
  return AppTheme::resolveStyleSheet(QStringLiteral(R"(
QFrame#ReconnectNotice { background: @toastBackground; border: 1px solid @toastOutline; border-radius: 20px; }
QFrame#ReconnectNotice QLabel { color: @toastText; background: transparent; border: none; font-weight: 600; }
)"),
                                     theme);
}

}  // namespace

ReconnectNotice::ReconnectNotice(QWidget* window) : QFrame(window), spinner_(new ProgressRing(18, QColor(), this)) {
  setObjectName(QStringLiteral("ReconnectNotice"));
  setAttribute(Qt::WA_TransparentForMouseEvents);
  setFixedHeight(kHeight);
  auto* layout = new QHBoxLayout(this);
  layout->setContentsMargins(14, 0, 20, 0);
  layout->setSpacing(10);
  layout->addWidget(spinner_, 0, Qt::AlignVCenter);
  auto* label = new QLabel(QStringLiteral("Reconectando con Tallora…"), this);
  label->setObjectName(QStringLiteral("ReconnectNoticeText"));
  layout->addWidget(label, 0, Qt::AlignVCenter);
  auto* shadow = new QGraphicsDropShadowEffect(this);
  shadow->setBlurRadius(24);
  shadow->setOffset(0, 6);
  shadow->setColor(QColor(0, 0, 0, 70));
  setGraphicsEffect(shadow);
  applyTheme();
  // The window is dereferenced here, so it must not be null.
  window->installEventFilter(this);
  hide();
}

bool ReconnectNotice::eventFilter(QObject* watched, QEvent* event) {
  if (watched == parentWidget() && (event->type() == QEvent::Resize || event->type() == QEvent::Show)) place();
  return QFrame::eventFilter(watched, event);
}

void ReconnectNotice::changeEvent(QEvent* event) {
  QFrame::changeEvent(event);
  if (event->type() == QEvent::PaletteChange) applyTheme();
}

// The theme is read from the window: this widget's own sheet changes its palette.
void ReconnectNotice::applyTheme() {
  const AppThemeData& theme = AppTheme::themeOf(parentWidget() ? parentWidget() : this);
  spinner_->setColor(theme.toast.actionText);
  const QString sheet = noticeStyleSheet(theme);
  // Setting a sheet can bring another PaletteChange back through changeEvent; the comparison ends
  // that cycle.
  if (sheet != styleSheet()) setStyleSheet(sheet);
}

// adjustSize comes first because the centring uses the new width. In an 800x600 window a pill 240
// wide lands at x = (800 - 240) / 2 = 280 and y = 600 - 40 - 24 = 536.
void ReconnectNotice::place() {
  adjustSize();
  const QWidget* window = parentWidget();
  move((window->width() - width()) / 2, window->height() - height() - kBottomMargin);
  raise();
}

}  // namespace tallora
