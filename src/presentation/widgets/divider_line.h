#pragma once

#include <Qt>

class QFrame;
class QWidget;

namespace tallora {

// A hairline in the theme's divider colour, between the rows or blocks of a
// card: across (1 pixel high) or upright (1 pixel wide). Its other length is
// the layout's, or the caller's fixed size.
QFrame* dividerLine(QWidget* parent, Qt::Orientation orientation = Qt::Horizontal);

}  // namespace tallora
