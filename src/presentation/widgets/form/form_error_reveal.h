#pragma once

class QWidget;

namespace tallora {

// What a form does after a press of continue or save finds errors: the first
// entry in error (top to bottom, then left to right, among those shown) is
// scrolled into view in every scroll area around it and takes the keyboard
// focus, so a message below the fold is never missed. The entries in error are
// those the shared form fields mark with the "hasError" property.
//
//   if (!validateStep()) FormErrorReveal::revealFirstError(this);
class FormErrorReveal {
 public:
  // The entry brought into view, or none when no shown entry is in error.
  static QWidget* revealFirstError(QWidget* form);
};

}  // namespace tallora
