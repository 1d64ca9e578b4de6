#pragma once

#include "features/pdf_signature/domain/entities/pdf_signature_document.h"

#include <QDateTime>
#include <QJsonObject>
#include <QString>

#include <optional>

namespace tallora {

// The "data" of an upload or sign reply. Texts are the string form of
// whatever the key holds; a "pageCount" that is not a number, like any value
// of the wrong type, fails with a FormatException.
struct PdfSignatureDocumentModel {
  QString documentId;
  QString status;
  QString originalFileName;
  int pageCount = 0;
  QString sha256;
  std::optional<QDateTime> createdAt;
  std::optional<QDateTime> signedAt;
  std::optional<QString> contentUrl;
  std::optional<QString> signedContentUrl;

  static PdfSignatureDocumentModel fromUploadJson(const QJsonObject& json);
  // The sign reply names neither file nor pages: both stay empty here.
  static PdfSignatureDocumentModel fromSignJson(const QJsonObject& json);

  PdfSignatureDocument toEntity() const { return {documentId, originalFileName, pageCount}; }
};

}  // namespace tallora
