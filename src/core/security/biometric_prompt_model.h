#pragma once

#include "core/providers/state_notifier.h"
#include "core/security/biometric_failure.h"

#include <QCoroTask>
#include <QString>

#include <memory>
#include <optional>

namespace tallora {

class BiometricService;

// What the biometric confirmation dialog shows.
struct BiometricPromptState {
  bool authenticating = true;
  bool failed = false;
  BiometricFailure lastFailure = BiometricFailure::failed;
  // Set once the dialog is to close with this answer.
  std::optional<bool> result;

  // The line under the title: the caller's reason while authenticating,
  // otherwise what went wrong.
  QString message(const QString& reason) const;
  bool showsNotEnrolledHint() const { return failed && !authenticating && lastFailure == BiometricFailure::notEnrolled; }
  bool showsRetry() const { return failed && !authenticating; }
};

// The dialog's logic: runs the authentication (again on retry, without limit)
// and decides the answer. Cancelling answers false at any time, also while the
// platform prompt is up; an outcome that arrives after the answer is ignored.
class BiometricPromptModel : public StateNotifier<BiometricPromptState> {
 public:
  BiometricPromptModel(std::shared_ptr<BiometricService> service, QString reason);

  const QString& reason() const { return reason_; }
  QString message() const { return state().message(reason_); }

  QCoro::Task<> authenticate();
  void cancel();

 private:
  std::shared_ptr<BiometricService> service_;
  QString reason_;
  bool running_ = false;
};

}  // namespace tallora
