/*
 * Checks a signature file before it is sent, in the order content, name, extension, password; the
 * first failed check ends the call and the repository is not reached. The name goes out trimmed,
 * and the bytes are moved rather than copied.
 */
#include "features/taxpayer/domain/usecases/upload_taxpayer_signature_use_case.h"

#include "core/errors/app_errors.h"

namespace tallora {

QCoro::Task<> UploadTaxpayerSignatureUseCase::call(QByteArray bytes, QString fileName, QString password,
                                                   UploadProgress onProgress) {
  const QString name = fileName.trimmed();
  if (bytes.isEmpty()) throw ArgumentError(QStringLiteral("El archivo de firma electrónica no puede estar vacío."));
  if (name.isEmpty()) {
    throw ArgumentError(QStringLiteral("El nombre del archivo de firma electrónica no puede estar vacío."));
  }
  if (!name.toLower().endsWith(QStringLiteral(".p12"))) {
    throw ArgumentError(QStringLiteral("La firma electrónica debe ser un archivo con extensión .p12."));
  }
  // Tested untrimmed, unlike the name: spaces count as characters of the password here.
  if (password.isEmpty()) throw ArgumentError(QStringLiteral("La contraseña de la firma electrónica es obligatoria."));
  co_await repository_->uploadSignature(std::move(bytes), name, std::move(password), std::move(onProgress));
}

}  // namespace tallora
