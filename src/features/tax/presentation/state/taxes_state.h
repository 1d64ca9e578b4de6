#pragma once

#include "features/tax/domain/entities/tax.h"

#include <QList>
#include <QMap>
#include <QString>

#include <optional>

namespace tallora {

// The taxes of one type and the progress and errors of their operations.
struct TaxesState {
  QList<Tax> taxes;
  bool isLoading = false;
  bool isRefreshing = false;
  bool isCreating = false;
  bool isUpdating = false;
  // Why the last load or refresh failed.
  std::optional<QString> errorMessage;
  std::optional<QString> creationErrorMessage;
  std::optional<QString> updateErrorMessage;
  // Form field ("code", "name", "fee", "status", "taxId", or the server's) to message.
  QMap<QString, QString> fieldErrors;

  struct Patch {
    std::optional<QList<Tax>> taxes;
    std::optional<bool> isLoading;
    std::optional<bool> isRefreshing;
    std::optional<bool> isCreating;
    std::optional<bool> isUpdating;
    std::optional<QString> errorMessage;
    std::optional<QString> creationErrorMessage;
    std::optional<QString> updateErrorMessage;
    std::optional<QMap<QString, QString>> fieldErrors;
    bool clearErrorMessage = false;
    bool clearCreationErrorMessage = false;
    bool clearUpdateErrorMessage = false;
    bool clearFieldErrors = false;
  };
  // Fields not given keep their values; a clear flag wins over a value.
  TaxesState copyWith(const Patch& patch) const;

  bool hasError() const { return errorMessage && !errorMessage->trimmed().isEmpty(); }
  std::optional<QString> fieldError(const QString& key) const;

  bool operator==(const TaxesState&) const = default;
};

}  // namespace tallora
