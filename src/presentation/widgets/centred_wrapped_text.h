#pragma once

class QHBoxLayout;
class QLabel;
class QWidget;

namespace tallora {

// A row that centres a word-wrapped label (or a card around one), as wide as
// the room allows up to its maximum width, for a column's addLayout. A label
// added with an alignment flag keeps its size hint, one line high: its
// wrapped lines were cut off.
QHBoxLayout* centredWrappedText(QWidget* label);

// The width at which `label` shows its text on one line, its margins (a style
// sheet's padding and border among them) included. As a maximum width it
// keeps a short text's box no wider than the text; a narrower room wraps it.
int oneLineWidth(const QLabel* label);

}  // namespace tallora
