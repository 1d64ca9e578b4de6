#pragma once

#include <QString>

#include <stdexcept>

namespace tallora {

// Base of the failures the platform layers report. They sit below the app's
// core and know nothing of it: `message` is the Spanish text for people,
// `toString` the failure's text form for logs, as with the app's own failures.
class PlatformError : public std::runtime_error {
 public:
  explicit PlatformError(const QString& message)
      : std::runtime_error(message.toStdString()), message_(message) {}

  const QString& message() const { return message_; }
  virtual QString toString() const { return message_; }

 private:
  QString message_;
};

// The platform service asked for is not there (no window service, no secret store, ...).
class PlatformUnavailableError : public PlatformError {
 public:
  using PlatformError::PlatformError;
  QString toString() const override { return QStringLiteral("Bad state: ") + message(); }
};

}  // namespace tallora
