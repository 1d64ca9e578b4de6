/*
 * Makes the taxpayer calls: reading the taxpayer, syncing, switching the environment, uploading
 * signature and logo, and downloading the logo. The calls answered with an envelope pass their
 * reply through one reader, which throws on a refusal and otherwise hands back the whole body for
 * the caller to pick "data" from. Calls without a result run that reader only for its exceptions.
 * The logo download bypasses it, since its reply is raw bytes.
 */
#include "features/taxpayer/data/datasources/taxpayer_remote_data_source.h"

#include "core/errors/app_errors.h"
#include "core/json/json_reader.h"
#include "core/network/api_exception.h"
#include "core/network/http/http_client.h"
#include "core/network/path_segment.h"

namespace tallora {
namespace {

// What one envelope call says when the server refuses or answers nonsense.
struct TaxpayerCallTexts {
  // Used when a refusal has no "code" of its own; defaultMessage does the same for "message", each
  // independently of the other.
  QString defaultCode;
  QString defaultMessage;
  QString invalidBody;
};

// Initialised by position: default code, default message, text for an invalid body.
const TaxpayerCallTexts kGetTexts{QStringLiteral("TAXPAYER_GET_ERROR"), QStringLiteral("No se pudo obtener el contribuyente."),
                          QStringLiteral("La respuesta del contribuyente es inválida.")};
const TaxpayerCallTexts kSyncTexts{QStringLiteral("TAXPAYER_SYNC_ERROR"),
                           QStringLiteral("No se pudo sincronizar el contribuyente."),
                           QStringLiteral("La respuesta de sincronización del contribuyente es inválida.")};
const TaxpayerCallTexts kSwitchTexts{QStringLiteral("ENVIRONMENT_SWITCH_ERROR"), QStringLiteral("No se pudo cambiar el ambiente."),
                             QStringLiteral("La respuesta del cambio de ambiente es inválida.")};
const TaxpayerCallTexts kSignatureTexts{QStringLiteral("SIGNATURE_UPLOAD_ERROR"),
                                QStringLiteral("No se pudo cargar la firma electrónica."),
                                QStringLiteral("La respuesta de carga de la firma electrónica es inválida.")};
const TaxpayerCallTexts kLogoTexts{QStringLiteral("LOGO_UPLOAD_ERROR"), QStringLiteral("No se pudo cargar el logo."),
                           QStringLiteral("La respuesta de carga del logo es inválida.")};

// The envelope of a successful call; "errors" and "meta" are not read.
QJsonObject readEnvelope(const HttpResponse& reply, const TaxpayerCallTexts& texts) {
  if (!reply.json.isObject()) throw StateError(texts.invalidBody);
  const QJsonObject body = reply.json.toObject();
  const QString model = QStringLiteral("Respuesta");
  // A missing "success" counts as a refusal, so an empty object {} ends in an ApiException with
  // the default code and message.
  const bool success = json::optionalBool(body, QStringLiteral("success"), model).value_or(false);
  // Code and message are read before the verdict is applied, so a malformed one fails the call
  // even when "success" is true.
  const auto code = json::optionalString(body, QStringLiteral("code"), model);
  const auto message = json::optionalString(body, QStringLiteral("message"), model);
  if (!success) throw ApiException(code.value_or(texts.defaultCode), message.value_or(texts.defaultMessage));
  return body;
}

// Both uploads send their content under the part name "file". The bytes are taken by value and
// moved on, so a caller that moves them in avoids copying the file.
HttpMultipartFile filePart(const QString& fileName, QByteArray bytes) {
  return HttpMultipartFile{.name = QStringLiteral("file"), .fileName = fileName, .content = std::move(bytes)};
}

// An empty callback is passed on as it is; the uploads default to one when the caller does not
// follow the progress.
HttpRequestOptions withProgress(UploadProgress onProgress) {
  HttpRequestOptions options;
  options.onSendProgress = std::move(onProgress);
  return options;
}

}  // namespace

TaxpayerRemoteDataSourceImpl::TaxpayerRemoteDataSourceImpl(std::shared_ptr<HttpClient> client)
    : client_(std::move(client)) {}

QCoro::Task<TaxpayerModel> TaxpayerRemoteDataSourceImpl::getTaxpayer(QString tenantId) {
  const QString id = tenantId.trimmed();
  if (id.isEmpty()) throw ArgumentError(QStringLiteral("El TenantId no puede estar vacío."));
  const HttpResponse reply = co_await client_->get(QStringLiteral("/taxpayer/") + encodePathSegment(id));
  const QJsonObject body = readEnvelope(reply, kGetTexts);
  const QJsonValue data = body.value(QStringLiteral("data"));
  // An absent "data" and an explicit null are treated alike and get their own message; a value of
  // another type, such as a string or an array, is reported below as a wrong format.
  if (data.isUndefined() || data.isNull()) {
    throw StateError(QStringLiteral("La API no devolvió información del contribuyente."));
  }
  if (!data.isObject()) throw StateError(QStringLiteral("La información del contribuyente tiene un formato inválido."));
  co_return TaxpayerModel::fromJson(data.toObject());
}

QCoro::Task<> TaxpayerRemoteDataSourceImpl::sync() {
  const HttpResponse reply = co_await client_->post(QStringLiteral("/taxpayer/sync"));
  // The returned body is dropped; the call matters because it throws when the server refused.
  readEnvelope(reply, kSyncTexts);
}

QCoro::Task<QString> TaxpayerRemoteDataSourceImpl::switchEnvironment() {
  const HttpResponse reply = co_await client_->patch(QStringLiteral("/taxpayer/environment/switch"));
  const QJsonValue data = readEnvelope(reply, kSwitchTexts).value(QStringLiteral("data"));
  // A "data" that is not a string becomes an empty text, so it fails in the same way as a missing
  // or blank one.
  const QString environment = data.isString() ? data.toString().trimmed() : QString();
  if (environment.isEmpty()) throw StateError(QStringLiteral("La API no devolvió el nuevo ambiente."));
  // Upper-cased so callers can compare it without regard to the server's spelling: " abc " comes
  // back as "ABC".
  co_return environment.toUpper();
}

// All checks run before the form is built, in the order content, name, password, extension, and
// the first failure is the one reported.
QCoro::Task<> TaxpayerRemoteDataSourceImpl::uploadSignature(QByteArray bytes, QString fileName, QString password,
                                                            UploadProgress onProgress) {
  const QString name = fileName.trimmed();
  const QString secret = password.trimmed();
  if (bytes.isEmpty()) throw ArgumentError(QStringLiteral("El archivo de firma electrónica está vacío."));
  if (name.isEmpty()) {
    throw ArgumentError(QStringLiteral("El nombre del archivo de firma electrónica no puede estar vacío."));
  }
  if (secret.isEmpty()) throw ArgumentError(QStringLiteral("La contraseña de la firma electrónica no puede estar vacía."));
  // Compared in lower case, so "Firma.P12" passes; the name is sent with its original spelling.
  // Only the name is examined here, not the content.
  if (!name.toLower().endsWith(QStringLiteral(".p12"))) {
    throw ArgumentError(QStringLiteral("El archivo de firma electrónica debe tener extensión .p12."));
  }
  // The bytes are moved into the form and must not be used after this line; the emptiness test
  // therefore has to come earlier.
  HttpMultipartBody form{.fields = {{QStringLiteral("signaturePassword"), secret}},
                         .files = {filePart(name, std::move(bytes))}};
  const HttpResponse reply =
      co_await client_->post(QStringLiteral("/taxpayer/signature"), std::move(form), withProgress(std::move(onProgress)));
  readEnvelope(reply, kSignatureTexts);
}

// Takes a file name with any extension; just empty content and a blank name are turned down before
// the request.
QCoro::Task<> TaxpayerRemoteDataSourceImpl::uploadLogo(QByteArray bytes, QString fileName, UploadProgress onProgress) {
  const QString name = fileName.trimmed();
  if (bytes.isEmpty()) throw ArgumentError(QStringLiteral("El archivo del logo está vacío."));
  if (name.isEmpty()) throw ArgumentError(QStringLiteral("El nombre del archivo del logo no puede estar vacío."));
  HttpMultipartBody form{.files = {filePart(name, std::move(bytes))}};
  const HttpResponse reply =
      co_await client_->post(QStringLiteral("/taxpayer/logo"), std::move(form), withProgress(std::move(onProgress)));
  readEnvelope(reply, kLogoTexts);
}

QCoro::Task<std::optional<QByteArray>> TaxpayerRemoteDataSourceImpl::getLogo(QString ruc) {
  const QString id = ruc.trimmed();
  if (id.isEmpty()) co_return std::nullopt;
  HttpRequestOptions options;
  // Asks the client for the raw reply, since an image is not JSON; the result is then read from
  // reply.body, not reply.json.
  options.replyType = HttpReplyType::bytes;
  const HttpResponse reply = co_await client_->get(QStringLiteral("/taxpayer/logo/") + encodePathSegment(id), options);
  // An empty body means there is no logo, so callers get none and never an empty byte array.
  if (reply.body.isEmpty()) co_return std::nullopt;
  co_return reply.body;
}

}  // namespace tallora
