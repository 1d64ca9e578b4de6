#include "presentation/widgets/overlay_host.h"

#include <QWidget>

namespace tallora {
namespace {

const char kProperty[] = "tallora_overlay_host";

}  // namespace

void OverlayHost::mark(QWidget* host) { host->setProperty(kProperty, true); }

QWidget* OverlayHost::of(QWidget* widget) {
  for (QWidget* current = widget; current; current = current->parentWidget()) {
    if (current->property(kProperty).toBool()) return current;
    if (current->isWindow()) return current;
  }
  return nullptr;
}

}  // namespace tallora
