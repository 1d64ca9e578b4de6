#include "host/platform/linux/top_level_widget.h"

#include <QCloseEvent>
#include <QScreen>

namespace tallora::host {

TopLevelWidget::TopLevelWidget(NativeWindowDelegate* delegate) : delegate_(delegate) {
  if (QScreen* current = screen()) dpi_ = current->logicalDotsPerInch();
}

void TopLevelWidget::deliver(const WindowMessage& message) {
  if (delegate_) delegate_->HandleMessage(NativeWindow{this}, message);
}

void TopLevelWidget::destroyNow() {
  deliver({.kind = WindowMessageKind::destroy});
  delegate_ = nullptr;
  delete this;
}

bool TopLevelWidget::event(QEvent* event) {
  const bool handled = QWidget::event(event);
  switch (event->type()) {
    case QEvent::Resize: deliver({.kind = WindowMessageKind::size}); break;
    case QEvent::WindowActivate: deliver({.kind = WindowMessageKind::activate}); break;
    case QEvent::ApplicationFontChange: deliver({.kind = WindowMessageKind::fontChange}); break;
    case QEvent::ScreenChangeInternal: onScreenChanged(); break;
    default: break;
  }
  return handled;
}

void TopLevelWidget::closeEvent(QCloseEvent* event) {
  event->accept();
  // Closing destroys the window, but not while the event that asked for it
  // (often a click inside the content that is about to go) is still running.
  QMetaObject::invokeMethod(this, &TopLevelWidget::destroyLater, Qt::QueuedConnection);
}

void TopLevelWidget::destroyLater() {
  deliver({.kind = WindowMessageKind::destroy});
  delegate_ = nullptr;
  deleteLater();
}

void TopLevelWidget::onScreenChanged() {
  QScreen* current = screen();
  if (!current) return;
  const qreal dpi = current->logicalDotsPerInch();
  if (dpi_ <= 0 || qFuzzyCompare(dpi, dpi_)) {
    dpi_ = dpi;
    return;
  }
  // As the system would suggest: the same place, the size scaled to the new DPI.
  const QRect suggested(geometry().topLeft(), geometry().size() * (dpi / dpi_));
  dpi_ = dpi;
  deliver({.kind = WindowMessageKind::dpiChanged, .suggestedRect = suggested});
}

}  // namespace tallora::host
