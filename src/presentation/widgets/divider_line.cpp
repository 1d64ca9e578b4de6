/*
 * Fixes only the line's thickness and takes its colour from the themed @divider name, which leaves
 * the other length to the layout.
 */
#include "presentation/widgets/divider_line.h"

#include "presentation/theme/app_theme.h"

#include <QFrame>

namespace tallora {

QFrame* dividerLine(QWidget* parent, Qt::Orientation orientation) {
  auto* line = new QFrame(parent);
  if (orientation == Qt::Horizontal) {
    line->setFixedHeight(1);
  } else {
    line->setFixedWidth(1);
  }
  AppTheme::setThemedStyleSheet(line, QStringLiteral("QFrame { background: @divider; border: none; }"));
  return line;
}

}  // namespace tallora
