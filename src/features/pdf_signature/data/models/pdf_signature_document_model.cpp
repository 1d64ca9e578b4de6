/*
 * Reads the "data" object of upload and sign replies into one shared model. Each factory fills
 * only the fields its reply carries and leaves the rest at their defaults, so which optionals are
 * set depends on the call. Missing texts get a fallback rather than an error.
 */
#include "features/pdf_signature/data/models/pdf_signature_document_model.h"

#include "core/json/json_reader.h"

namespace tallora {
namespace {

const QString kPdfSignatureDocumentModel = QStringLiteral("PdfSignatureDocumentModel");

// The fallback replaces an absent value only; a key that holds an empty text stays empty.
QString text(const QJsonObject& json, const QString& key, const QString& fallback = {}) {
  return json::optionalTextForm(json, key).value_or(fallback);
}

// An unreadable date gives the same empty result as a missing one, so a bad timestamp does not
// fail an upload or signature the server has accepted.
std::optional<QDateTime> dateTime(const QJsonObject& json, const QString& key) {
  const std::optional<QString> value = json::optionalTextForm(json, key);
  if (!value) return std::nullopt;
  const QDateTime parsed = QDateTime::fromString(*value, Qt::ISODateWithMs);
  if (parsed.isValid()) return parsed;
  // Second try with the plain ISO format when the one with milliseconds is refused.
  const QDateTime plain = QDateTime::fromString(*value, Qt::ISODate);
  return plain.isValid() ? std::optional<QDateTime>(plain) : std::nullopt;
}

}  // namespace

PdfSignatureDocumentModel PdfSignatureDocumentModel::fromUploadJson(const QJsonObject& json) {
  PdfSignatureDocumentModel model;
  model.documentId = text(json, QStringLiteral("documentId"));
  model.status = text(json, QStringLiteral("status"), QStringLiteral("UPLOADED"));
  model.originalFileName = text(json, QStringLiteral("originalFileName"));
  // A reply without a page count gives 0, and SignaturePlacement::validate then rejects every
  // page.
  model.pageCount = int(json::optionalTruncatedInt(json, QStringLiteral("pageCount"), kPdfSignatureDocumentModel).value_or(0));
  model.sha256 = text(json, QStringLiteral("sha256"));
  model.createdAt = dateTime(json, QStringLiteral("createdAt"));
  model.contentUrl = json::optionalTextForm(json, QStringLiteral("contentUrl"));
  return model;
}

PdfSignatureDocumentModel PdfSignatureDocumentModel::fromSignJson(const QJsonObject& json) {
  PdfSignatureDocumentModel model;
  model.documentId = text(json, QStringLiteral("documentId"));
  // A reply that gives no status is taken as signed, since this factory reads the answer to a sign
  // call; the upload factory assumes "UPLOADED" likewise.
  model.status = text(json, QStringLiteral("status"), QStringLiteral("SIGNED"));
  model.sha256 = text(json, QStringLiteral("sha256"));
  model.signedAt = dateTime(json, QStringLiteral("signedAt"));
  model.signedContentUrl = json::optionalTextForm(json, QStringLiteral("signedContentUrl"));
  return model;
}

}  // namespace tallora
