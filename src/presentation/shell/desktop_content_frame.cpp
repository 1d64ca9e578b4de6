/*
 * Stacks a page and its title bar by hand, without a layout: a resize or a changed inset runs
 * place(), which sets both geometries.
 */
#include "presentation/shell/desktop_content_frame.h"

namespace tallora {

DesktopContentFrame::DesktopContentFrame(QWidget* content, QWidget* titleBar, int topInset, QWidget* parent)
    : QWidget(parent), content_(content), titleBar_(titleBar), topInset_(topInset) {
  setObjectName(QStringLiteral("DesktopContentFrame"));
  content_->setParent(this);
  titleBar_->setParent(this);
  // Keeps the bar above the content where the two overlap, as they do with a small inset.
  titleBar_->raise();
  content_->show();
  titleBar_->show();
}

void DesktopContentFrame::setTopInset(int topInset) {
  if (topInset_ == topInset) return;
  topInset_ = topInset;
  place();
}

void DesktopContentFrame::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  place();
}

void DesktopContentFrame::place() {
  // At height 700 and inset 56 the content gets 644; below the inset it gets 0.
  content_->setGeometry(0, topInset_, width(), qMax(0, height() - topInset_));
  titleBar_->setGeometry(0, 0, width(), titleBar_->height());
}

}  // namespace tallora
