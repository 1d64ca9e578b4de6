/*
 * Checks the six-digit code of the second sign-in step. A completed input goes to verify(), which
 * starts the request without waiting for it; the result comes back as a state change of the shared
 * AuthProvider, handled in handleAuthStateChanged(). awaitingResult_ links the two, and status_
 * decides through setStatus() what the user can do meanwhile. After a success or an error a timer
 * on the given clock takes the next step. Resending and going back both clear the attempt.
 */
#include "features/auth/presentation/widgets/otp_form.h"

#include "core/config/app_version.h"
#include "core/async/detached.h"
#include "core/errors/app_errors.h"
#include "core/network/user_message.h"
#include "features/auth/presentation/providers/auth_provider.h"
#include "features/auth/presentation/widgets/otp_header.h"
#include "features/auth/presentation/widgets/otp_input.h"
#include "features/auth/presentation/widgets/resend_code_button.h"
#include "presentation/theme/app_theme.h"
#include "presentation/theme/material_icons.h"
#include "presentation/widgets/app_toast.h"

#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

namespace tallora {

namespace {

bool isSixDigits(const QString& code) {
  // Compares with '0' to '9' because QChar::isDigit() would also accept digits of other scripts.
  // "12345" and "12a456" both fail.
  return code.size() == 6 && std::all_of(code.begin(), code.end(), [](QChar c) { return c >= u'0' && c <= u'9'; });
}

}  // namespace

// `auth` must not be null, since its state is read right here. The clock is kept for later timers
// and has to outlive the form.
OtpForm::OtpForm(AuthUser user, std::shared_ptr<AuthProvider> auth, Callbacks callbacks, Clock& clock,
                 QWidget* parent)
    : QWidget(parent),
      user_(std::move(user)),
      auth_(std::move(auth)),
      callbacks_(std::move(callbacks)),
      clock_(clock),
      lastState_(auth_->state()),
      input_(new OtpInput(clock, this)),
      resend_(new ResendCodeButton([this] { return resend(); }, kResendCountdown, clock, this)),
      back_(new QPushButton(MaterialIcons::icon(MaterialIcons::arrowBack, ColorRole::accentText),
                            QStringLiteral("Volver"), this)) {
  setObjectName(QStringLiteral("OtpForm"));
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(0);
  column->addWidget(new OtpHeader(user_.fullName, this));
  column->addSpacing(32);
  column->addWidget(input_);
  column->addSpacing(28);
  column->addWidget(resend_);
  column->addSpacing(20);
  back_->setObjectName(QStringLiteral("OtpBackButton"));
  back_->setProperty("variant", "outlined");
  back_->setCursor(Qt::PointingHandCursor);
  column->addWidget(back_);
  column->addSpacing(24);
  auto* version = new QLabel(AppVersion::signinLabel(), this);
  version->setProperty("textRole", "version");
  version->setAlignment(Qt::AlignCenter);
  column->addWidget(version);
  // Tab leaves the last code box for the resend button and then reaches the back button.
  setTabOrder(input_->box(OtpInput::kLength - 1), resend_->resendButton());
  setTabOrder(resend_->resendButton(), back_);

  connect(input_, &OtpInput::completed, this, &OtpForm::verify);
  connect(back_, &QPushButton::clicked, this, &OtpForm::back);
  connect(auth_.get(), &StateNotifierBase::changed, this, [this] {
    // The new state is stored before the handler runs, so a change made from inside the handler
    // already sees it as the previous one.
    const AuthState previous = std::exchange(lastState_, auth_->state());
    handleAuthStateChanged(previous, lastState_);
  });
}

OtpForm::~OtpForm() = default;

void OtpForm::verify(const QString& typed) {
  const QString code = typed.trimmed();
  // The input may report the same code more than once. It is sent again only after lastSubmitted_
  // was cleared by an error, by going back or by a resend.
  if (!isSixDigits(code) || status_ == OtpStatus::loading || lastSubmitted_ == code) return;
  code_ = code;
  lastSubmitted_ = code;
  // The flag and the status are set before the request starts, so a state change during that call
  // is already taken as its result.
  awaitingResult_ = true;
  setStatus(OtpStatus::loading);
  runDetached(auth_->verifyOtp(user_.userId, code));
}

void OtpForm::handleAuthStateChanged(const AuthState&, const AuthState& next) {
  // Other users of the provider change its state too; without a pending verification that is not
  // this form's concern.
  if (!awaitingResult_) return;
  if (next.hasError()) {
    // Lets the user submit the same code again after a failure such as a lost connection.
    lastSubmitted_.reset();
    awaitingResult_ = false;
    code_.clear();
    setStatus(OtpStatus::error);
    AppToast::show(this, *next.errorMessage);
    // Must come after the message is read: `next` refers to lastState_, which the change caused by
    // clearing can overwrite. That nested change is ignored because awaitingResult_ is already
    // false.
    auth_->clearError();
    statusTimer_ = clock_.startTimer(kIdleAfterError, [this] { setStatus(OtpStatus::idle); });
    return;
  }
  // awaitingResult_ stays set after a success, so successHandled_ is what keeps further state
  // changes from calling onSuccess again.
  if (!successHandled_ && next.session && code_.size() == 6) {
    successHandled_ = true;
    setStatus(OtpStatus::success);
    statusTimer_ = clock_.startTimer(kSuccessDelay, [this] {
      if (callbacks_.onSuccess) callbacks_.onSuccess();
    });
  }
}

// Keeps the boxes and both buttons in step with the status: resending is offered only when idle,
// and going back is blocked only while loading.
void OtpForm::setStatus(OtpStatus status) {
  status_ = status;
  input_->setStatus(status);
  resend_->setShown(status == OtpStatus::idle);
  back_->setEnabled(status != OtpStatus::loading);
}

void OtpForm::back() {
  code_.clear();
  lastSubmitted_.reset();
  // A result that arrives after leaving is ignored.
  awaitingResult_ = false;
  successHandled_ = false;
  statusTimer_.reset();
  status_ = OtpStatus::idle;
  if (callbacks_.onBack) callbacks_.onBack();
}

// Sends a new code, then gives back empty, editable boxes; a failure is shown
// here and leaves the countdown at zero so the user can try again.
QCoro::Task<bool> OtpForm::resend() {
  // The form can be destroyed during the request, so this is tested before any member is used
  // again.
  const QPointer<OtpForm> self(this);
  // The copy keeps the callable and its captures alive in the coroutine's frame, even if the form
  // goes first.
  std::function<QCoro::Task<>()> request = callbacks_.resendCode;
  if (!request) co_return false;
  QString failure;
  try {
    co_await request();
  } catch (...) {
    failure = userMessageOf(std::current_exception());
  }
  if (!self) co_return false;
  if (!failure.isEmpty()) {
    AppToast::show(this, QStringLiteral("No se pudo reenviar el código: ") + failure);
    co_return false;
  }
  // A code typed while the new one was requested keeps its verification.
  if (!awaitingResult_ && status_ != OtpStatus::success) {
    // Clearing lastSubmitted_ matters here as well: the new code may happen to equal the last one.
    code_.clear();
    lastSubmitted_.reset();
    successHandled_ = false;
    statusTimer_.reset();
    setStatus(OtpStatus::idle);
  }
  AppToast::show(this, QStringLiteral("Te enviamos un nuevo código a tu correo."));
  // The resend button went away: the new code is typed from the first box.
  if (status_ == OtpStatus::idle) input_->box(0)->setFocus(Qt::OtherFocusReason);
  // True tells the resend button that a code went out; every earlier exit reports false.
  co_return true;
}

}  // namespace tallora
