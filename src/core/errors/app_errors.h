#pragma once

#include <QString>

#include <exception>
#include <stdexcept>

namespace tallora {

// Base of the app's own failures. `message` is the Spanish text for people;
// `toString` is the failure's text form used in logs and states.
class AppError : public std::runtime_error {
 public:
  explicit AppError(const QString& message)
      : std::runtime_error(message.toStdString()), message_(message) {}

  const QString& message() const { return message_; }
  virtual QString toString() const { return message_; }

 private:
  QString message_;
};

// A broken invariant or a configuration that cannot be used.
class StateError : public AppError {
 public:
  using AppError::AppError;
  QString toString() const override { return QStringLiteral("Bad state: ") + message(); }
};

// Data that does not have the expected shape (JSON, tokens, files).
class FormatException : public AppError {
 public:
  using AppError::AppError;
  QString toString() const override { return QStringLiteral("FormatException: ") + message(); }
};

// An argument a caller passed that cannot be used.
class ArgumentError : public AppError {
 public:
  using AppError::AppError;
  QString toString() const override { return QStringLiteral("Invalid argument(s): ") + message(); }
};

// The text form of any failure caught as an exception pointer.
QString describeError(std::exception_ptr error);

}  // namespace tallora
