#pragma once

#include <QString>

class QWidget;

namespace tallora {

class RefreshScrollArea;

// What the stock and movements sections of a product share around their
// faces: the spinner while loading, the retry button of the error face, and
// putting a new face into the section's scroll area.
class InventorySectionFaces {
 public:
  // A spinner centred in an empty face.
  static QWidget* loading(const QString& objectName);
  // Puts "Reintentar" under the title and text of an error face; it refreshes `scroll`.
  static void addRetry(QWidget* face, const QString& objectName, RefreshScrollArea* scroll);
  // Shows `face` in `scroll` and drops the face it replaces; `keepScroll`
  // keeps the scroll position (a rebuilt content face).
  static void show(RefreshScrollArea* scroll, QWidget* face, bool keepScroll);
};

}  // namespace tallora
