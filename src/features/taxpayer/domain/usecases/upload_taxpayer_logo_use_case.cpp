/*
 * Checks a logo before it is sent: content first, then name, then extension, so the first problem
 * found decides the message. The checks run inside the coroutine, so a refusal reaches the caller
 * through the awaited task.
 */
#include "features/taxpayer/domain/usecases/upload_taxpayer_logo_use_case.h"

#include "core/errors/app_errors.h"

namespace tallora {

QCoro::Task<> UploadTaxpayerLogoUseCase::call(QByteArray bytes, QString fileName, UploadProgress onProgress) {
  const QString name = fileName.trimmed();
  if (bytes.isEmpty()) throw ArgumentError(QStringLiteral("El archivo del logo no puede estar vacío."));
  if (name.isEmpty()) throw ArgumentError(QStringLiteral("El nombre del archivo del logo no puede estar vacío."));
  // The lower-cased copy serves the test alone: "Logo.PNG" passes and is sent with its own case.
  const QString lower = name.toLower();
  const bool supported = lower.endsWith(QStringLiteral(".png")) || lower.endsWith(QStringLiteral(".jpg")) ||
                         lower.endsWith(QStringLiteral(".jpeg")) || lower.endsWith(QStringLiteral(".webp"));
  if (!supported) throw ArgumentError(QStringLiteral("El logo debe utilizar un formato PNG, JPG, JPEG o WEBP."));
  co_await repository_->uploadLogo(std::move(bytes), name, std::move(onProgress));
}

}  // namespace tallora
