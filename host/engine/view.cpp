/*
 * Owns the widget through a QPointer, so one already deleted elsewhere is not deleted twice.
 */
#include "host/engine/view.h"

namespace tallora::host {

View::View(int width, int height) : widget_(new QWidget) {
  widget_->setObjectName(QStringLiteral("engineView"));
  widget_->resize(width, height);
}

View::~View() { delete widget_.data(); }

}  // namespace tallora::host
