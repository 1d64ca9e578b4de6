/*
 * Mirrors one view's vertical scroll bar in an outside bar through the connections in links_: the
 * range goes one way, the value both ways. attach cuts the old links first, so the previous view
 * no longer moves the bar.
 */
#include "presentation/widgets/scroll_controller.h"

#include <QAbstractScrollArea>
#include <QScrollBar>

namespace tallora {

ScrollController::ScrollController(QScrollBar* bar, QObject* parent) : QObject(parent), bar_(bar) {}

void ScrollController::attach(QAbstractScrollArea* area) {
  for (const auto& link : links_) disconnect(link);
  links_.clear();
  area_ = area;
  if (!area) return;
  area->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  QScrollBar* inner = area->verticalScrollBar();
  const auto syncRange = [this, inner](int minimum, int maximum) {
    bar_->setRange(minimum, maximum);
    bar_->setPageStep(inner->pageStep());
    bar_->setSingleStep(inner->singleStep());
    emit rangeChanged(minimum, maximum);
  };
  syncRange(inner->minimum(), inner->maximum());
  // Follows the range, because setValue clamps to it.
  bar_->setValue(inner->value());
  links_ << connect(inner, &QScrollBar::rangeChanged, this, syncRange);
  links_ << connect(inner, &QScrollBar::valueChanged, bar_, &QScrollBar::setValue);
  // The two value links do not loop: setValue emits only when the value changes.
  links_ << connect(bar_, &QScrollBar::valueChanged, inner, &QScrollBar::setValue);
}

}  // namespace tallora
