/*
 * Finds the widget that notices belong to by walking up the parents, and measures how far bars
 * reach up from its bottom edge. Marks are dynamic properties on the widgets themselves, so no
 * separate list is kept. A bar's watch posts keptClearChanged to the host, whose receiver can then
 * ask bottomKeptClear again.
 */
#include "presentation/widgets/overlay_host.h"

#include <QCoreApplication>
#include <QObject>
#include <QWidget>

#include <algorithm>

namespace tallora {
namespace {

const char kProperty[] = "tallora_overlay_host";
const char kKeepClear[] = "tallora_overlay_keep_clear";

// Tells the bar's host whenever the bar shows, hides, moves or is resized.
class KeepClearWatch : public QObject {
 public:
  using QObject::QObject;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    switch (event->type()) {
      case QEvent::Show:
      case QEvent::Hide:
      case QEvent::Move:
      case QEvent::Resize:
        if (QWidget* host = OverlayHost::of(static_cast<QWidget*>(watched))) {
          // Posted, so it is handled after the current change is done; the event queue owns the
          // event.
          QCoreApplication::postEvent(host, new QEvent(OverlayHost::keptClearChanged()));
        }
        break;
      default: break;
    }
    return false;
  }
};

}  // namespace

void OverlayHost::mark(QWidget* host) { host->setProperty(kProperty, true); }

QWidget* OverlayHost::of(QWidget* widget) {
  for (QWidget* current = widget; current; current = current->parentWidget()) {
    if (current->property(kProperty).toBool()) return current;
    if (current->isWindow()) return current;
  }
  return nullptr;
}

void OverlayHost::keepClear(QWidget* bar) {
  bar->setProperty(kKeepClear, true);
  // As a child of the bar, the watch is deleted with it.
  bar->installEventFilter(new KeepClearWatch(bar));
}

int OverlayHost::bottomKeptClear(QWidget* host) {
  int kept = 0;
  for (QWidget* bar : host->findChildren<QWidget*>()) {
    if (!bar->property(kKeepClear).toBool() || !bar->isVisible()) continue;
    // In a host 800 px high, a bar whose top is at 740 keeps 60; of several bars the largest value
    // counts.
    kept = std::max(kept, host->height() - bar->mapTo(host, QPoint(0, 0)).y());
  }
  return kept;
}

QEvent::Type OverlayHost::keptClearChanged() {
  // registerEventType gives a new number on each call, so it is asked once.
  static const auto type = static_cast<QEvent::Type>(QEvent::registerEventType());
  return type;
}

}  // namespace tallora
