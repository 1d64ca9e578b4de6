/*
 * A push button that swaps its label for a progress ring while work is going on; setLoading()
 * drives the swap and resizeEvent() keeps the ring centred.
 */
#include "features/auth/presentation/widgets/login_button.h"

#include "features/auth/presentation/theme/signin_style.h"
#include "presentation/widgets/progress_ring.h"

namespace tallora {

namespace {
const QString kLabel = QStringLiteral("Iniciar sesión");
}

LoginButton::LoginButton(QWidget* parent)
    : QPushButton(kLabel, parent), ring_(new ProgressRing(20, ColorRole::onAccent, this)) {
  setObjectName(QStringLiteral("LoginButton"));
  setProperty("variant", "filled");
  setCursor(Qt::PointingHandCursor);
  setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
  ring_->hide();
}

void LoginButton::setLoading(bool loading) {
  // Repeated calls with the same value stop here and cost no restyling.
  if (loading == loading_) return;
  loading_ = loading;
  setEnabled(!loading);
  setText(loading ? QString() : kLabel);
  setProperty("busy", loading);
  SigninStyle::repolish(this);
  ring_->setVisible(loading);
}

void LoginButton::resizeEvent(QResizeEvent* event) {
  QPushButton::resizeEvent(event);
  // The ring is in no layout. A button 300 wide with a ring 20 wide puts it at x = 140.
  ring_->move((width() - ring_->width()) / 2, (height() - ring_->height()) / 2);
}

}  // namespace tallora
