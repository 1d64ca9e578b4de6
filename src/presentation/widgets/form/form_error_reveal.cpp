#include "presentation/widgets/form/form_error_reveal.h"

#include <QCoreApplication>
#include <QScrollArea>
#include <QWidget>

namespace tallora {
namespace {

// Room kept around the entry, so its label above and its message below show too.
constexpr int kMarginX = 16;
constexpr int kMarginY = 48;

bool inError(QWidget* entry, QWidget* form) {
  return entry->property("hasError").toBool() && entry->isVisibleTo(form) && entry->isEnabled();
}

}  // namespace

QWidget* FormErrorReveal::revealFirstError(QWidget* form) {
  if (!form) return nullptr;
  // The messages were just shown: settle the layouts so positions are final.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
  QWidget* first = nullptr;
  QPoint firstAt;
  for (QWidget* entry : form->findChildren<QWidget*>()) {
    if (!inError(entry, form)) continue;
    const QPoint at = entry->mapTo(form, QPoint(0, 0));
    if (!first || at.y() < firstAt.y() || (at.y() == firstAt.y() && at.x() < firstAt.x())) {
      first = entry;
      firstAt = at;
    }
  }
  if (!first) return nullptr;
  // Innermost first: an outer area then scrolls to where the inner one left it.
  for (QWidget* ancestor = first->parentWidget(); ancestor; ancestor = ancestor->parentWidget()) {
    if (auto* area = qobject_cast<QScrollArea*>(ancestor)) area->ensureWidgetVisible(first, kMarginX, kMarginY);
  }
  first->setFocus(Qt::OtherFocusReason);
  return first;
}

}  // namespace tallora
