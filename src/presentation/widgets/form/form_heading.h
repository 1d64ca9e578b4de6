#pragma once

#include <QString>

class QHBoxLayout;
class QLabel;
class QVBoxLayout;
class QWidget;

namespace tallora {

// The head of a dialog's form: its glyph on an accent badge, beside the form's
// title over a muted line on what it does. The caller places `row`.
struct FormHeading {
  QHBoxLayout* row;
  QVBoxLayout* titles;
  QLabel* title;
  QLabel* description;
};

FormHeading formHeading(char16_t glyph, const QString& title, const QString& description, QWidget* parent);

}  // namespace tallora
