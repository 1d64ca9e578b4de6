#pragma once

#include "core/errors/app_errors.h"

#include <QString>
#include <QVariant>

namespace tallora {

// An ArgumentError that names the argument and keeps the value it was given.
//   throw InvalidArgumentError(QStringLiteral("page"), page, QStringLiteral("La página no puede ser negativa."));
class InvalidArgumentError : public ArgumentError {
 public:
  InvalidArgumentError(QString name, QVariant invalidValue, const QString& message)
      : ArgumentError(message), name_(std::move(name)), invalidValue_(std::move(invalidValue)) {}

  const QString& name() const { return name_; }
  const QVariant& invalidValue() const { return invalidValue_; }

  QString toString() const override {
    return QStringLiteral("Invalid argument (%1): %2: %3").arg(name_, message(), invalidValue_.toString());
  }

 private:
  QString name_;
  QVariant invalidValue_;
};

}  // namespace tallora
