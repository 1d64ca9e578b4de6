#pragma once

#include "presentation/widgets/amount_label.h"
#include "presentation/widgets/elided_label.h"

#include <QAbstractScrollArea>
#include <QCoreApplication>
#include <QLabel>
#include <QStringList>

#include <functional>

namespace tallora::testing {

// The labels in `within` showing text that run past the width they are seen
// in (the nearest scrolled view's, else `within`'s) or are given less room
// than their text needs, each named with its place and what it needs; and
// `within` itself when it does not lie inside its window. A label in one of
// `sidewaysStrips` (scrolled views named so, which a design scrolls sideways)
// only needs the room its text needs. An elided label `mayShorten` accepts
// may end in "…".
inline QStringList labelsThatDoNotFit(QWidget* within, const QStringList& sidewaysStrips = {},
                                      const std::function<bool(const ElidedLabel*)>& mayShorten = {}) {
  // The layouts catch up with the last change first, as they do before a paint.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
  QStringList faults;
  QWidget* window = within->window();
  if (!window->rect().contains(QRect(within->mapTo(window, QPoint(0, 0)), within->size()))) {
    faults << QStringLiteral("%1 leaves its window").arg(within->objectName());
  }
  for (QLabel* label : within->findChildren<QLabel*>()) {
    if (!label->isVisible() || label->text().isEmpty() || label->objectName() == QLatin1String("ContentCrossFade")) continue;
    QWidget* frame = within;
    bool inStrip = false;
    for (QWidget* up = label->parentWidget(); up && up != within; up = up->parentWidget()) {
      auto* area = qobject_cast<QAbstractScrollArea*>(up);
      if (area && sidewaysStrips.contains(area->objectName())) {
        inStrip = true;
      } else if (area) {
        frame = area->viewport();
        break;
      }
    }
    const QRect place(label->mapTo(frame, QPoint(0, 0)), label->size());
    QSize needs = label->wordWrap() ? QSize(label->minimumSizeHint().width(), label->heightForWidth(label->width()))
                                    : label->sizeHint();
    // An amount steps down to its width: it needs the room of the size it shows.
    if (const auto* amount = qobject_cast<AmountLabel*>(label)) needs.setWidth(amount->shownWidth());
    bool fits = (inStrip || (place.left() >= 0 && place.right() < frame->width())) && label->width() >= needs.width();
    if (const auto* elided = qobject_cast<ElidedLabel*>(label)) {
      // Broken over lines it lost nothing; shortened it did.
      fits = fits && (elided->text().split(u'\n').join(u' ').simplified() == elided->fullText().simplified() ||
                      (mayShorten && mayShorten(elided)));
    } else if (label->wordWrap()) {
      fits = fits && label->height() >= needs.height();
    }
    if (fits) continue;
    faults << QStringLiteral("'%1' at %2,%3 %4x%5 in %6 px, needs %7x%8")
                  .arg(label->text().left(30))
                  .arg(place.x())
                  .arg(place.y())
                  .arg(place.width())
                  .arg(place.height())
                  .arg(frame->width())
                  .arg(needs.width())
                  .arg(needs.height());
  }
  return faults;
}

}  // namespace tallora::testing
