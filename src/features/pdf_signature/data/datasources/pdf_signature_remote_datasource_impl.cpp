/*
 * Builds the four signing requests, sends them through one shared guard and unpacks the replies.
 * Upload and sign expect a JSON envelope, which is checked for success before its data becomes a
 * model; the two downloads ask for raw bytes and only require that some arrive. Transport failures
 * are translated in the guard, while a refusal reported inside a delivered reply is raised by the
 * envelope check.
 */
#include "features/pdf_signature/data/datasources/pdf_signature_remote_datasource_impl.h"

#include "core/errors/app_errors.h"
#include "core/json/json_reader.h"
#include "core/network/api_client.h"
#include "core/network/path_segment.h"
#include "features/pdf_signature/data/datasources/pdf_signature_error_mapper.h"

#include <QJsonDocument>

namespace tallora {
namespace {

const QString kPdfDocumentsPath = QStringLiteral("/taxpayer/pdf-documents");
// Passed to the JSON reader as the owner name of the "success" field.
const QString kEnvelope = QStringLiteral("PdfSignatureReply");

// The reply's object and its "data", after the success check.
QJsonObject acceptedData(const HttpResponse& reply, const QString& invalidMessage, const QString& fallbackCode) {
  // Three outcomes are kept apart: a body that is not a JSON object is a StateError, a refused
  // operation an ApiException, and an accepted reply without a "data" object a FormatException.
  const QJsonDocument parsed = QJsonDocument::fromJson(reply.body);
  if (!parsed.isObject()) throw StateError(invalidMessage);
  const QJsonObject body = parsed.object();
  // An absent "success" also differs from true, so it counts as a refusal. This runs before "data"
  // is looked at, so the server's code and message reach the caller rather than a complaint about
  // missing data.
  if (json::optionalBool(body, QStringLiteral("success"), kEnvelope) != true) {
    throw ApiException(json::optionalTextForm(body, QStringLiteral("code")).value_or(fallbackCode),
                       json::optionalTextForm(body, QStringLiteral("message"))
                           .value_or(QStringLiteral("Operación no exitosa.")));
  }
  const QJsonValue data = body.value(QStringLiteral("data"));
  if (!data.isObject()) throw FormatException(QStringLiteral("La respuesta no trae el documento PDF."));
  return data.toObject();
}

}  // namespace

// Each request of this class goes through here, which keeps the error translation in one place;
// other exception types pass unchanged.
QCoro::Task<HttpResponse> PdfSignatureRemoteDataSourceImpl::guarded(HttpRequestOptions request) {
  // The local pointer keeps the client alive while the request is suspended, and nothing after the
  // await reads a member.
  const std::shared_ptr<HttpClient> client = api_->client();
  // Carries the error out of the handler, so the translated exception is thrown once the catch
  // block has ended.
  std::optional<HttpTransportError> failure;
  try {
    HttpResponse reply = co_await client->send(std::move(request));
    co_return reply;
  } catch (const HttpTransportError& error) {
    failure = error;
  }
  throw mapPdfSignatureError(*failure);
}

QCoro::Task<PdfSignatureDocumentModel> PdfSignatureRemoteDataSourceImpl::uploadPdf(QByteArray bytes, QString fileName,
                                                                                   PdfUploadProgress onProgress) {
  // The checks use the trimmed name and the same value is sent, so " acta.PDF " is accepted and
  // uploaded as "acta.PDF". They come before the bytes are moved into the multipart body.
  const QString name = fileName.trimmed();
  if (bytes.isEmpty()) throw ArgumentError(QStringLiteral("El archivo PDF está vacío."));
  if (name.isEmpty()) throw ArgumentError(QStringLiteral("El nombre del archivo no puede estar vacío."));
  if (!name.toLower().endsWith(QStringLiteral(".pdf"))) {
    throw ArgumentError(QStringLiteral("El archivo debe tener extensión .pdf."));
  }
  HttpMultipartFile file{QStringLiteral("file"), name, std::move(bytes), QString()};
  HttpRequestOptions request;
  request.method = QStringLiteral("POST");
  request.path = kPdfDocumentsPath;
  request.body = HttpMultipartBody{{}, {std::move(file)}};
  if (onProgress) {
    // The callback is captured by value because the request outlives this statement. Totals of
    // zero or less are skipped, which avoids dividing by zero; 512 of 2048 bytes reports 0.25.
    request.onSendProgress = [onProgress](qint64 sent, qint64 total) {
      if (total > 0) onProgress(double(sent) / double(total));
    };
  }
  const HttpResponse reply = co_await guarded(std::move(request));
  co_return PdfSignatureDocumentModel::fromUploadJson(acceptedData(
      reply, QStringLiteral("La respuesta de subida del PDF es inválida."), QStringLiteral("PDF_UPLOAD_ERROR")));
}

QCoro::Task<PdfSignatureDocumentModel> PdfSignatureRemoteDataSourceImpl::signPdf(QString documentId,
                                                                                 QString idempotencyKey,
                                                                                 SignaturePlacement placement) {
  const QString key = idempotencyKey.trimmed();
  if (key.isEmpty()) throw ArgumentError(QStringLiteral("Idempotency-Key no puede estar vacío."));
  HttpRequestOptions request;
  request.method = QStringLiteral("POST");
  // The id is encoded as one path segment so that its characters cannot add segments; id "42"
  // gives "/taxpayer/pdf-documents/42/sign".
  request.path = kPdfDocumentsPath + u'/' + encodePathSegment(documentId) + QStringLiteral("/sign");
  // The placement's keys go out in their documented order.
  request.body = placement.toJson().toJson();
  // Set by hand because the body is already serialized JSON text.
  request.headers.set(QStringLiteral("Content-Type"), QStringLiteral("application/json"));
  // Repeating a sign attempt with the same key lets the server recognise it, so the caller must
  // choose the key and keep it for retries.
  request.headers.set(QStringLiteral("Idempotency-Key"), key);
  const HttpResponse reply = co_await guarded(std::move(request));
  co_return PdfSignatureDocumentModel::fromSignJson(
      acceptedData(reply, QStringLiteral("La respuesta de firma del PDF es inválida."), QStringLiteral("PDF_SIGN_ERROR")));
}

QCoro::Task<QByteArray> PdfSignatureRemoteDataSourceImpl::fetchBytes(QString path) {
  HttpRequestOptions request;
  request.path = std::move(path);
  // Asks for the body as raw bytes, since a PDF is not JSON and has no envelope to check.
  request.replyType = HttpReplyType::bytes;
  const HttpResponse reply = co_await guarded(std::move(request));
  if (reply.body.isEmpty()) throw StateError(QStringLiteral("La API no devolvió contenido PDF."));
  co_return reply.body;
}

// Not a coroutine itself: it builds the path at once and returns the task of fetchBytes, which
// owns that path.
QCoro::Task<QByteArray> PdfSignatureRemoteDataSourceImpl::getOriginalBytes(QString documentId) {
  return fetchBytes(kPdfDocumentsPath + u'/' + encodePathSegment(documentId) + QStringLiteral("/content"));
}

QCoro::Task<QByteArray> PdfSignatureRemoteDataSourceImpl::getSignedBytes(QString documentId) {
  return fetchBytes(kPdfDocumentsPath + u'/' + encodePathSegment(documentId) + QStringLiteral("/signed-content"));
}

}  // namespace tallora
