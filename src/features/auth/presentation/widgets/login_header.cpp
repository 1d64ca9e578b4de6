#include "features/auth/presentation/widgets/login_header.h"

#include "features/auth/presentation/theme/signin_images.h"
#include "presentation/theme/fitted_image.h"

#include <QEvent>
#include <QLabel>
#include <QVBoxLayout>

namespace tallora {

LoginHeader::LoginHeader(QWidget* parent)
    : QWidget(parent), logo_(new QLabel(this)), title_(new QLabel(QStringLiteral("Bienvenido de nuevo"), this)),
      subtitle_(new QLabel(QStringLiteral("Inicia sesión para continuar administrando tu negocio."), this)) {
  setObjectName(QStringLiteral("LoginHeader"));
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(10);
  logo_->setObjectName(QStringLiteral("LoginLogo"));
  logo_->setAccessibleName(QStringLiteral("Logo de Tallora"));
  logo_->setAlignment(Qt::AlignCenter);
  title_->setObjectName(QStringLiteral("LoginTitle"));
  title_->setAlignment(Qt::AlignCenter);
  title_->setWordWrap(true);
  subtitle_->setObjectName(QStringLiteral("LoginSubtitle"));
  subtitle_->setProperty("textRole", "subheading");
  subtitle_->setAlignment(Qt::AlignCenter);
  subtitle_->setWordWrap(true);
  column->addWidget(logo_, 0, Qt::AlignHCenter);
  column->addSpacing(6);
  column->addWidget(title_);
  column->addWidget(subtitle_);
  applyWindowWidth(1280);
}

void LoginHeader::applyWindowWidth(int width) {
  const bool compact = width < kCompactBelow;
  logoSize_ = compact ? 64 : 76;
  logo_->setFixedSize(logoSize_, logoSize_);
  setFittedPixmap(logo_, SigninImages::fileOf(SigninImages::logoMark), logoSize_);
  title_->setStyleSheet(QStringLiteral("font-size: %1px; font-weight: 800;").arg(compact ? 28 : 34));
  subtitle_->setStyleSheet(QStringLiteral("font-size: %1px;").arg(compact ? 15 : 17));
}

void LoginHeader::showEvent(QShowEvent* event) {
  if (window() != watchedWindow_) {
    if (watchedWindow_) watchedWindow_->removeEventFilter(this);
    watchedWindow_ = window();
    watchedWindow_->installEventFilter(this);
  }
  applyWindowWidth(window()->width());
  QWidget::showEvent(event);
}

bool LoginHeader::eventFilter(QObject* watched, QEvent* event) {
  if (watched == watchedWindow_ && event->type() == QEvent::Resize) applyWindowWidth(watchedWindow_->width());
  return QWidget::eventFilter(watched, event);
}

}  // namespace tallora
