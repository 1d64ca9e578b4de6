#pragma once

#include <QString>

namespace tallora {

// A PDF the server holds for signing.
struct PdfSignatureDocument {
  QString documentId;
  QString originalFileName;  // as the server recorded it at upload
  int pageCount = 0;

  bool operator==(const PdfSignatureDocument&) const = default;
};

}  // namespace tallora
