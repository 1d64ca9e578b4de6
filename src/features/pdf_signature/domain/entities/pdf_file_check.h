#pragma once

#include <QByteArray>

namespace tallora {

// What the bytes of a file chosen for signing are, read from the bytes alone.
class PdfFileCheck {
 public:
  PdfFileCheck() = delete;

  // A PDF starts with "%PDF-" within its first 1024 bytes (a PNG, a picture
  // or a text file never does).
  static bool isPdf(const QByteArray& bytes);
  // Holds a signature field already signed: a signature dictionary with its
  // byte range. Signing it again adds a signature and may void the first one.
  static bool hasSignature(const QByteArray& bytes);
};

}  // namespace tallora
