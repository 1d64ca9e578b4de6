/*
 * Shows the logo, title and subtitle of the sign-in page in one of two sizes, chosen by the width
 * of the whole window and not of the header. showEvent() finds the window and starts watching it,
 * eventFilter() hears its resizes, and both pass the width to applyWindowWidth().
 */
#include "features/auth/presentation/widgets/login_header.h"

#include "features/auth/presentation/theme/signin_images.h"
#include "presentation/theme/fitted_image.h"
#include "presentation/theme/text_style.h"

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
  setTextColor(subtitle_, ColorRole::onSurfaceVariant);
  subtitle_->setAlignment(Qt::AlignCenter);
  subtitle_->setWordWrap(true);
  column->addWidget(logo_, 0, Qt::AlignHCenter);
  column->addSpacing(6);
  column->addWidget(title_);
  column->addWidget(subtitle_);
  // Gives the logo and the fonts a first size before there is a window to measure; showEvent()
  // replaces it with the real width.
  applyWindowWidth(1280);
}

void LoginHeader::applyWindowWidth(int width) {
  // The limit itself counts as wide: a width equal to kCompactBelow gives the 76 pixel logo, one
  // pixel less gives 64.
  const bool compact = width < kCompactBelow;
  logoSize_ = compact ? 64 : 76;
  logo_->setFixedSize(logoSize_, logoSize_);
  setFittedPixmap(logo_, SigninImages::fileOf(SigninImages::logoMark), logoSize_);
  // On a wide window the title and its line stand above the scale's steps: the sign-in screen's own sizes.
  QFont titleFont = textFont(TextStyle::display, std::nullopt, title_->font());
  QFont lineFont = textFont(TextStyle::emphasis, TextWeight::regular, subtitle_->font());
  if (!compact) {
    titleFont.setPixelSize(34);
    lineFont.setPixelSize(17);
  }
  title_->setFont(titleFont);
  subtitle_->setFont(lineFont);
}

void LoginHeader::showEvent(QShowEvent* event) {
  // The window is looked up at each show because the header can be moved to another one while
  // hidden. The old window must lose the filter, or its resizes would still arrive here.
  if (window() != watchedWindow_) {
    if (watchedWindow_) watchedWindow_->removeEventFilter(this);
    watchedWindow_ = window();
    watchedWindow_->installEventFilter(this);
  }
  // Opening the page need not resize the window, so the current width is applied at once.
  applyWindowWidth(window()->width());
  QWidget::showEvent(event);
}

bool LoginHeader::eventFilter(QObject* watched, QEvent* event) {
  // Qt sends the resize event after the geometry has changed, so width() is already the new one.
  if (watched == watchedWindow_ && event->type() == QEvent::Resize) applyWindowWidth(watchedWindow_->width());
  return QWidget::eventFilter(watched, event);
}

}  // namespace tallora
