#pragma once

class QHBoxLayout;
class QLabel;

namespace tallora {

// A row that centres a word-wrapped label, as wide as the room allows up to
// its maximum width, for a column's addLayout. A label added with an
// alignment flag keeps its size hint, one line high: its wrapped lines were
// cut off.
QHBoxLayout* centredWrappedText(QLabel* label);

}  // namespace tallora
