/*
 * Builds a product section's spinner face and retry button, and swaps faces inside its scroll
 * area. A retry click calls the scroll area's triggerRefresh().
 */
#include "features/inventory/presentation/widgets/inventory_section_faces.h"

#include "presentation/theme/app_theme.h"
#include "presentation/theme/material_icons.h"
#include "presentation/widgets/load_state_view.h"
#include "presentation/widgets/progress_ring.h"
#include "presentation/widgets/refresh_scroll_area.h"

#include <QPushButton>
#include <QScrollBar>
#include <QVBoxLayout>

namespace tallora {

QWidget* InventorySectionFaces::loading(const QString& objectName) {
  auto* face = new QWidget;
  face->setObjectName(objectName);
  auto* column = new QVBoxLayout(face);
  column->addStretch(1);
  column->addWidget(new ProgressRing(36, AppTheme::accent(), face), 0, Qt::AlignHCenter);
  column->addStretch(1);
  return face;
}

void InventorySectionFaces::addRetry(QWidget* face, const QString& objectName, RefreshScrollArea* scroll) {
  QPushButton* retry = LoadStateView::makeRetryButton(face, "tonal");
  retry->setObjectName(objectName);
  QObject::connect(retry, &QPushButton::clicked, scroll, [scroll] { scroll->triggerRefresh(); });
  // Index 2 places the button after the face's first two layout items. The cast is unchecked, so
  // the face must already have a QVBoxLayout.
  static_cast<QVBoxLayout*>(face->layout())->insertWidget(2, retry, 0, Qt::AlignHCenter);
}

void InventorySectionFaces::show(RefreshScrollArea* scroll, QWidget* face, bool keepScroll) {
  const int kept = scroll->verticalScrollBar()->value();
  // Taken out first because QScrollArea::setWidget deletes the widget it replaces at once.
  // deleteLater lets a click handler still running in the old face finish.
  QWidget* previous = scroll->takeWidget();
  scroll->setWidget(face);
  if (previous) previous->deleteLater();
  if (keepScroll) scroll->verticalScrollBar()->setValue(kept);
}

}  // namespace tallora
