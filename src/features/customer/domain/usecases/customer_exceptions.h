#pragma once

#include "core/errors/app_errors.h"

namespace tallora {

// Refusals of the customer use cases, raised before any request (the deletion
// of the final consumer after reading it). Each one's text is its message.
class CustomerUseCaseException : public AppError {
 public:
  using AppError::AppError;
};

class CustomerUpdateIdRequiredException : public CustomerUseCaseException {
 public:
  CustomerUpdateIdRequiredException()
      : CustomerUseCaseException(QStringLiteral("El identificador del cliente es obligatorio para actualizarlo.")) {}
};

class CustomerUpdateIdMismatchException : public CustomerUseCaseException {
 public:
  CustomerUpdateIdMismatchException()
      : CustomerUseCaseException(
            QStringLiteral("El cliente que se intenta actualizar no coincide con el cliente seleccionado.")) {}
};

class CustomerUpdateNotAllowedException : public CustomerUseCaseException {
 public:
  CustomerUpdateNotAllowedException()
      : CustomerUseCaseException(QStringLiteral("Consumidor Final no puede ser modificado.")) {}
};

class CustomerDeleteIdRequiredException : public CustomerUseCaseException {
 public:
  CustomerDeleteIdRequiredException()
      : CustomerUseCaseException(QStringLiteral("El identificador del cliente es obligatorio para eliminarlo.")) {}
};

class CustomerDeleteNotAllowedException : public CustomerUseCaseException {
 public:
  CustomerDeleteNotAllowedException()
      : CustomerUseCaseException(QStringLiteral("Consumidor Final no puede ser eliminado.")) {}
};

class SriRucRequiredException : public CustomerUseCaseException {
 public:
  SriRucRequiredException()
      : CustomerUseCaseException(QStringLiteral("El RUC es obligatorio para realizar la consulta.")) {}
};

// A RUC that is not exactly 13 digits never reaches the register.
class SriRucInvalidException : public CustomerUseCaseException {
 public:
  SriRucInvalidException() : CustomerUseCaseException(QStringLiteral("El RUC debe contener 13 dígitos.")) {}
};

}  // namespace tallora
