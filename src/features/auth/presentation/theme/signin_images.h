#pragma once

#include <QPixmap>
#include <QString>

namespace tallora {

// The artwork of the sign-in and onboarding screens, files beside the app's
// library (data/assets/). Read from there, their bytes leave memory once
// decoded; built into the library they would stay resident all session.
class SigninImages {
 public:
  static inline const QString logoMark = QStringLiteral("assets/images/logo_mark.png");
  static inline const QString logoMarkDark = QStringLiteral("assets/images/logo_mark_dark.png");
  static inline const QString loginCollage = QStringLiteral("assets/images/login/login_collage_editorial.png");
  static inline const QString onboardingWelcome = QStringLiteral("assets/images/onboarding/welcome.png");
  static inline const QString onboardingCollaboration = QStringLiteral("assets/images/onboarding/collaboration.png");
  static inline const QString onboardingDashboard = QStringLiteral("assets/images/onboarding/dashboard.png");

  // The file of an asset beside the app's library.
  static QString fileOf(const QString& assetPath);
  // Fitted into a box of logical pixels, keeping its proportions; a null
  // pixmap when there is no such image or the box is empty. Decoded straight
  // at the size it is drawn and never cached: the full-size artwork would stay
  // in memory for the whole session otherwise. Screens decode theirs off the
  // UI thread (FittedImageLoader, setFittedPixmap) so no frame waits for it.
  static QPixmap fitted(const QString& assetPath, const QSize& box, qreal devicePixelRatio);
};

}  // namespace tallora
