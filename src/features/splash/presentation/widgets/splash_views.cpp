/*
 * Draws the animated logo and builds the two splash pages that embed it: the start-up error page
 * and the biometric unlock page. The pages decide nothing about the start-up. Their owner pushes
 * what to show through `setError` and `setState`, and button clicks travel back as signals. Both
 * setters also reserve height for their wrapped text, so they must run again whenever that text
 * changes.
 */
#include "features/splash/presentation/widgets/splash_views.h"

#include "features/auth/presentation/theme/signin_images.h"
#include "presentation/theme/fitted_image.h"
#include "features/auth/presentation/theme/signin_style.h"
#include "presentation/theme/material_icons.h"
#include "presentation/widgets/load_state_view.h"

#include <QLabel>
#include <QPainter>
#include <QProgressBar>
#include <QPushButton>
#include <QVariantAnimation>
#include <QVBoxLayout>

namespace tallora {
namespace {

// The role is kept as a dynamic property, so no font or colour is chosen here. Word wrap makes the
// label's height depend on its width, which is why callers fix a width for the longer texts.
QLabel* label(const QString& text, const char* role, QWidget* parent) {
  auto* l = new QLabel(text, parent);
  l->setProperty("textRole", role);
  l->setAlignment(Qt::AlignCenter);
  l->setWordWrap(true);
  return l;
}

QPushButton* button(const QString& text, const char* variant, QWidget* parent) {
  auto* b = new QPushButton(text, parent);
  b->setProperty("variant", variant);
  b->setCursor(Qt::PointingHandCursor);
  return b;
}

}  // namespace

SplashLogo::SplashLogo(int size, QWidget* parent)
    : QWidget(parent), size_(size), entrance_(new QVariantAnimation(this)) {
  setObjectName(QStringLiteral("SplashLogo"));
  setAccessibleName(QStringLiteral("Logo de Tallora"));
  setFixedSize(size, size);
  entrance_->setDuration(800);
  entrance_->setStartValue(0.0);
  entrance_->setEndValue(1.0);
  entrance_->setEasingCurve(QEasingCurve::OutCubic);
  // Each animation step stores the eased value and only schedules a repaint; `paintEvent` turns
  // the value into opacity and size.
  connect(entrance_, &QVariantAnimation::valueChanged, this, [this](const QVariant& value) {
    progress_ = value.toReal();
    update();
  });
}

// The entrance plays again each time the widget is shown, not just once after construction.
// `progress_` goes back to 0 first, so a repaint before the first animation step does not flash
// the full logo.
void SplashLogo::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  progress_ = 0;
  // Starting an animation that is already running does nothing, so it has to be stopped first to
  // begin again from 0.
  entrance_->stop();
  entrance_->start();
}

void SplashLogo::paintEvent(QPaintEvent*) {
  const bool dark = SigninStyle::themeOf(this).dark;
  // `pictureDark_` starts empty and so differs from both true and false: the first paint reads the
  // picture. Later paints reuse it until the theme flips between light and dark.
  if (pictureDark_ != dark) {
    pictureDark_ = dark;
    picture_ = fittedImage(SigninImages::fileOf(dark ? SigninImages::logoMarkDark : SigninImages::logoMark),
                           QSize(size_, size_), devicePixelRatioF());
  }
  // Without a picture the widget stays blank but keeps its fixed size, so the layout around it
  // does not move.
  if (picture_.isNull()) return;
  QPainter painter(this);
  painter.setRenderHint(QPainter::SmoothPixmapTransform);
  // Opacity runs from 0.35 to 1 and scale from 0.9 to 1. At `progress_` 0.5 the logo is drawn with
  // opacity 0.675 at 0.95 of its size.
  painter.setOpacity(0.35 + 0.65 * progress_);
  const qreal scale = 0.9 + 0.1 * progress_;
  const QSizeF drawn = picture_.deviceIndependentSize() * scale;
  // The target is in logical units and is centred again for each scale, so the logo grows from its
  // middle. The source rectangle is in the pixmap's own pixels, which differ from logical units on
  // a high-density screen.
  painter.drawPixmap(QRectF(QPointF((width() - drawn.width()) / 2, (height() - drawn.height()) / 2), drawn),
                     picture_, QRectF(picture_.rect()));
}

SplashErrorView::SplashErrorView(QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("SplashErrorView"));
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(32, 32, 32, 48);
  // Spare height is shared 3 to 2 between this stretch and the one below the slogan. With 500
  // spare pixels, 300 go above the logo and 200 between slogan and error, which leaves the buttons
  // at the bottom margin.
  column->addStretch(3);
  column->addWidget(new SplashLogo(96, this), 0, Qt::AlignHCenter);
  column->addSpacing(16);
  auto* wordmark = label(QStringLiteral("Tallora"), "heading", this);
  column->addWidget(wordmark);
  column->addWidget(label(QStringLiteral("Tu negocio, siempre en movimiento"), "subheading", this));
  column->addStretch(2);
  // Empty until `setError` fills it.
  error_ = label(QString(), "fieldError", this);
  error_->setObjectName(QStringLiteral("SplashError"));
  error_->setFixedWidth(520);  // a wrapped label asks for too little width on its own
  column->addWidget(error_, 0, Qt::AlignHCenter);
  column->addSpacing(12);
  QPushButton* retry = LoadStateView::makeRetryButton(this);
  auto* signOut = button(QStringLiteral("Cerrar sesión"), "text", this);
  retry->setMinimumWidth(220);
  column->addWidget(retry, 0, Qt::AlignHCenter);
  column->addWidget(signOut, 0, Qt::AlignHCenter);
  connect(retry, &QPushButton::clicked, this, &SplashErrorView::retryRequested);
  connect(signOut, &QPushButton::clicked, this, &SplashErrorView::signOutRequested);
  // Keyboard focus goes from retry to sign-out, the order in which they appear.
  setTabOrder(retry, signOut);
}

void SplashErrorView::setError(const QString& text) {
  // The text must be set before measuring, because `heightForWidth` works on the current text. The
  // width is the fixed 520, so the result holds even before the first layout, and a shorter
  // message lowers the minimum again.
  error_->setText(text);
  error_->setMinimumHeight(error_->heightForWidth(error_->width()));
}

// Creates every row once with empty texts; `setState` then fills and hides rows, so it has to be
// called before the page makes sense to a user. Equal stretches at top and bottom keep the visible
// rows centred.
BiometricGate::BiometricGate(QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("BiometricGate"));
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(32, 32, 32, 32);
  column->setSpacing(12);
  column->addStretch(1);
  column->addWidget(new SplashLogo(80, this), 0, Qt::AlignHCenter);
  title_ = label(QString(), "heading", this);
  message_ = label(QString(), "subheading", this);
  message_->setFixedWidth(440);  // a wrapped label asks for too little width on its own
  column->addWidget(title_);
  column->addWidget(message_, 0, Qt::AlignHCenter);
  QProgressBar* ring = LoadStateView::busyLine(this, 6);
  ring->setFixedWidth(160);
  // Held as a plain widget, since `setState` only shows or hides it.
  progress_ = ring;
  column->addWidget(progress_, 0, Qt::AlignHCenter);
  remaining_ = label(QString(), "version", this);
  remaining_->setObjectName(QStringLiteral("BiometricRemaining"));
  column->addWidget(remaining_);
  retry_ = button(QStringLiteral("Intentar de nuevo"), "filled", this);
  retry_->setIcon(MaterialIcons::icon(MaterialIcons::lockOpen, ColorRole::onAccent));
  retry_->setMinimumWidth(320);
  cancel_ = button(QStringLiteral("Cerrar sesión"), "text", this);
  column->addWidget(retry_, 0, Qt::AlignHCenter);
  column->addWidget(cancel_, 0, Qt::AlignHCenter);
  column->addStretch(1);
  connect(retry_, &QPushButton::clicked, this, &BiometricGate::retryRequested);
  connect(cancel_, &QPushButton::clicked, this, &BiometricGate::cancelRequested);
}

// Derives the whole page from its three arguments and keeps nothing from the previous call. A
// running check comes first, then exhausted attempts, then the kind of failure. With (false,
// lockedOut, 2) the user reads the wait message, "Te quedan 2 intentos" and both buttons; with
// (false, lockedOut, 0) the limit message and sign-out alone. An empty `failure` equals none of
// the values and ends in the general message.
void BiometricGate::setState(bool authenticating, std::optional<BiometricFailure> failure, int remainingAttempts) {
  title_->setText(authenticating ? QStringLiteral("Confirmando tu identidad") : QStringLiteral("Desbloquea Tallora"));
  QString message;
  if (authenticating) {
    message = QStringLiteral("Usa la seguridad de tu dispositivo para continuar.");
  } else if (remainingAttempts <= 0) {
    message = QStringLiteral("Alcanzaste el límite de intentos. Cierra la sesión para proteger tu cuenta.");
  } else if (failure == BiometricFailure::notEnrolled) {
    message = QStringLiteral("Configura un método de acceso seguro en tu dispositivo.");
  } else if (failure == BiometricFailure::lockedOut) {
    message = QStringLiteral("La verificación está bloqueada temporalmente. Espera unos segundos.");
  } else if (failure == BiometricFailure::unavailable) {
    message = QStringLiteral("El acceso seguro no está disponible en este dispositivo.");
  } else {
    message = QStringLiteral("No pudimos confirmar tu identidad. Inténtalo nuevamente.");
  }
  message_->setText(message);
  // Wrapped text reserves its own height: the pages' stack does not ask for it.
  message_->setMinimumHeight(message_->heightForWidth(message_->width()));
  progress_->setVisible(authenticating);
  // Retrying needs a finished check and at least one attempt left. Sign-out below needs only the
  // finished check, so the user still has a way out at zero attempts.
  const bool canRetry = !authenticating && remainingAttempts > 0;
  remaining_->setVisible(canRetry);
  // Spanish needs a singular form for exactly one. The text is also set when the label is hidden,
  // so a count of 0 is written but not seen.
  remaining_->setText(remainingAttempts == 1 ? QStringLiteral("Te queda 1 intento")
                                             : QStringLiteral("Te quedan %1 intentos").arg(remainingAttempts));
  retry_->setVisible(canRetry);
  cancel_->setVisible(!authenticating);
}

}  // namespace tallora
