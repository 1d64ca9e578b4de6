#include "presentation/widgets/barrier_dialog.h"

#include "core/async/wake_signal.h"
#include "core/providers/provider_scope.h"
#include "presentation/theme/app_theme.h"
#include "presentation/widgets/overlay_host.h"

#include <QApplication>
#include <QEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QTimer>

#include <algorithm>

namespace tallora {

BarrierDialog::BarrierDialog(QWidget* host, QWidget* panel, bool dismissible)
    : QDialog(host ? OverlayHost::of(host) : nullptr),
      host_(host),
      covered_(host ? OverlayHost::of(host) : nullptr),
      panel_(panel),
      dismissible_(dismissible) {
  if (covered_) {
    // A part of the window it covers: its barrier is blended there, whether
    // or not the desktop can blend windows.
    setWindowFlags(Qt::Widget);
    setFocusPolicy(Qt::StrongFocus);
  } else {
    setWindowFlag(Qt::FramelessWindowHint);
    setModal(true);
  }
  takeHostTheme();
  // Forms inside it reach the container of the screen that opened it.
  if (host_) {
    if (ProviderContainer* container = ProviderScope::maybeOf(host_)) ProviderScope::bind(this, container);
  }
  panel_->setParent(this);
  if (host_) host_->installEventFilter(this);
  if (covered_ && covered_ != host_) covered_->installEventFilter(this);
  coverHost();
}

void BarrierDialog::open() {
  if (isWindow()) return QDialog::open();
  // No window modality for a part of a window: the barrier over the whole
  // window and the focus kept inside stand for it.
  setResult(0);
  show();
}

void BarrierDialog::takeHostTheme() {
  // The look of the screen it covers, which the window around it may not
  // carry (an engine's window holds a themed root).
  if (!host_) return;
  AppTheme::adopt(this, AppTheme::themeOf(host_));
}

void BarrierDialog::setPanelSize(int width, int height) {
  panelWidth_ = width;
  panelHeight_ = height;
  placePanel();
}

void BarrierDialog::setPanelSizer(std::function<QSize(QSize)> sizer) {
  sizer_ = std::move(sizer);
  coverHost();
}

void BarrierDialog::setBarrier(const QColor& color, int inset) {
  barrier_ = color;
  inset_ = inset;
  placePanel();
  update();
}

void BarrierDialog::coverHost() {
  if (!covered_) return;
  setGeometry(covered_->rect());
  if (sizer_) {
    const QSize panel = sizer_(covered_->size());
    panelWidth_ = panel.width();
    panelHeight_ = panel.height();
  }
  placePanel();
}

void BarrierDialog::placePanel() {
  const int width = std::max(0, std::min(panelWidth_, this->width() - 2 * inset_));
  const int wanted = panelHeight_ > 0 ? panelHeight_ : panel_->heightForWidth(width);
  const int natural = wanted > 0 ? wanted : panel_->sizeHint().height();
  const int height = std::max(0, std::min(natural, this->height() - 2 * inset_));
  panel_->setGeometry((this->width() - width) / 2, (this->height() - height) / 2, width, height);
}

bool BarrierDialog::event(QEvent* event) {
  switch (event->type()) {
    // The panel's content grew or shrank (a field's message appeared): the
    // panel takes the height it needs now, instead of squeezing its content.
    case QEvent::LayoutRequest: placePanel(); break;
    // The window's shortcuts (back, the sale's keys) stay with the screen
    // beneath: a key pressed in the dialog reaches its own parts only.
    case QEvent::ShortcutOverride:
      if (!isWindow()) {
        event->accept();
        return true;
      }
      break;
    default: break;
  }
  return QDialog::event(event);
}

bool BarrierDialog::covers(const QWidget* widget) const {
  if (!widget || !covered_ || widget->window() != window() || widget == this || isAncestorOf(widget)) return false;
  const QWidget* branch = widget;
  while (branch && branch->parentWidget() != covered_) branch = branch->parentWidget();
  if (!branch) return false;
  // Stacked in the order they were raised: what lies above it is not covered.
  const QObjectList& stack = covered_->children();
  return stack.indexOf(const_cast<QWidget*>(branch)) < stack.indexOf(const_cast<BarrierDialog*>(this));
}

bool BarrierDialog::eventFilter(QObject* watched, QEvent* event) {
  // While open, a part beneath that reaches for the keys (a list readying its
  // search for the next code) does not take them from the dialog, whose field
  // keeps its selection, as behind a window of its own.
  if (event->type() == QEvent::FocusOut && watched->isWidgetType() && isAncestorOf(static_cast<QWidget*>(watched)) &&
      covers(QApplication::focusWidget())) {
    return true;
  }
  if (event->type() == QEvent::FocusIn && watched->isWidgetType() && covers(static_cast<QWidget*>(watched))) {
    QWidget* back = focusBack_ && isAncestorOf(focusBack_) ? focusBack_.data() : focusableAfter(this, true);
    (back ? back : this)->setFocus(Qt::OtherFocusReason);
    return true;
  }
  if (event->type() == QEvent::FocusIn && watched->isWidgetType() && isAncestorOf(static_cast<QWidget*>(watched))) {
    focusBack_ = static_cast<QWidget*>(watched);
  }
  if (watched == covered_ && event->type() == QEvent::Resize) coverHost();
  // The screen beneath changed theme: the dialog follows it while open.
  if (watched == host_ && event->type() == QEvent::PaletteChange) takeHostTheme();
  return QDialog::eventFilter(watched, event);
}

QWidget* BarrierDialog::focusableAfter(QWidget* from, bool next) const {
  QWidget* candidate = from;
  do {
    candidate = next ? candidate->nextInFocusChain() : candidate->previousInFocusChain();
    if (candidate != this && isAncestorOf(candidate) && candidate->isVisibleTo(this) && candidate->isEnabled() &&
        (candidate->focusPolicy() & Qt::TabFocus)) {
      return candidate;
    }
  } while (candidate != from);
  return nullptr;
}

bool BarrierDialog::focusNextPrevChild(bool next) {
  if (isWindow()) return QDialog::focusNextPrevChild(next);
  QWidget* from = QApplication::focusWidget();
  if (!from || !isAncestorOf(from)) from = this;
  if (QWidget* to = focusableAfter(from, next)) to->setFocus(next ? Qt::TabFocusReason : Qt::BacktabFocusReason);
  return true;
}

void BarrierDialog::resizeEvent(QResizeEvent* event) {
  QDialog::resizeEvent(event);
  placePanel();
}

void BarrierDialog::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  if (isWindow()) return;
  coverHost();
  raise();
  // The keys come here, as they would to a window of its own: to the first
  // part that takes them, unless one of its parts already holds them.
  qApp->installEventFilter(this);
  QWidget* focused = QApplication::focusWidget();
  if (focused && isAncestorOf(focused)) return;
  focusBefore_ = focused;
  setFocus(Qt::PopupFocusReason);
  // After the parts that choose their own field as they show (and select its text).
  QTimer::singleShot(0, this, [this] {
    if (QApplication::focusWidget() != this) return;
    if (QWidget* first = focusableAfter(this, true)) first->setFocus(Qt::PopupFocusReason);
  });
}

void BarrierDialog::hideEvent(QHideEvent* event) {
  QDialog::hideEvent(event);
  if (isWindow()) return;
  qApp->removeEventFilter(this);
  QWidget* focused = QApplication::focusWidget();
  if (focusBefore_ && (!focused || focused == this || isAncestorOf(focused))) focusBefore_->setFocus(Qt::PopupFocusReason);
}

void BarrierDialog::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.fillRect(rect(), barrier_);
}

void BarrierDialog::mousePressEvent(QMouseEvent* event) {
  if (!panel_->geometry().contains(event->position().toPoint())) {
    event->accept();
    if (dismissible_) reject();
    return;
  }
  QDialog::mousePressEvent(event);
}

QCoro::Task<> openUntilClosed(QDialog* dialog) {
  bool finished = false;
  WakeSignal settled;
  QObject::connect(dialog, &QDialog::finished, &settled, [&finished, &settled] {
    finished = true;
    settled.wake();
  });
  // Its window may close under it.
  QObject::connect(dialog, &QObject::destroyed, &settled, [&finished, &settled] {
    finished = true;
    settled.wake();
  });
  const QPointer<QDialog> guard(dialog);
  dialog->open();
  while (!finished) co_await settled.next();
  if (guard) guard->deleteLater();
}

}  // namespace tallora
