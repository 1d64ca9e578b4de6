#pragma once

#include <QList>
#include <QString>

#include <functional>

namespace tallora {

// An entry of the viewer's "Acciones" menu; one with children is a sub-menu.
struct ViewerAction {
  QString label;
  char16_t icon = 0;
  std::function<void()> action;
  QList<ViewerAction> children;
  bool hasChildren = false;  // shows a chevron, even for an empty list
};

}  // namespace tallora
