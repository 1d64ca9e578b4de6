/*
 * Resolves an asset path to its file beside the app and passes that file on to be decoded at the
 * size it is drawn.
 */
#include "features/auth/presentation/theme/signin_images.h"

#include "platform/modules/app_module.h"
#include "presentation/theme/fitted_image.h"

namespace tallora {

QString SigninImages::fileOf(const QString& assetPath) { return appDataFile(assetPath); }

QPixmap SigninImages::fitted(const QString& assetPath, const QSize& box, qreal devicePixelRatio) {
  return fittedImage(fileOf(assetPath), box, devicePixelRatio);
}

}  // namespace tallora
