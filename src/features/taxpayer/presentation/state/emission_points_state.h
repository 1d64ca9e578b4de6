#pragma once

#include "features/taxpayer/domain/entities/emission_point.h"

#include <QList>
#include <QMap>
#include <QString>

#include <optional>

namespace tallora {

// The emission points of one establishment: the first page in the server's
// order, further pages appended, created points at the end, updated points in
// place. Each kind of operation keeps its own error message; the field errors
// belong to the last create or update.
struct EmissionPointsState {
  QList<EmissionPoint> emissionPoints;
  bool isLoading = false;
  bool isLoadingMore = false;
  bool isCreating = false;
  bool isUpdating = false;
  std::optional<QString> errorMessage;
  std::optional<QString> creationErrorMessage;
  std::optional<QString> updateErrorMessage;
  QMap<QString, QString> fieldErrors;
  int page = 0;
  int size = 20;
  int totalElements = 0;
  int totalPages = 0;
  bool first = true;
  bool last = true;

  struct Patch {
    std::optional<QList<EmissionPoint>> emissionPoints;
    std::optional<bool> isLoading;
    std::optional<bool> isLoadingMore;
    std::optional<bool> isCreating;
    std::optional<bool> isUpdating;
    std::optional<QString> errorMessage;
    std::optional<QString> creationErrorMessage;
    std::optional<QString> updateErrorMessage;
    std::optional<QMap<QString, QString>> fieldErrors;
    std::optional<int> page;
    std::optional<int> size;
    std::optional<int> totalElements;
    std::optional<int> totalPages;
    std::optional<bool> first;
    std::optional<bool> last;
    bool clearError = false;
    bool clearCreationError = false;
    bool clearUpdateError = false;
  };
  // A message neither passed nor cleared keeps its value.
  EmissionPointsState copyWith(const Patch& patch) const;

  std::optional<QString> fieldError(const QString& field) const;
  bool hasFieldErrors() const { return !fieldErrors.isEmpty(); }

  bool operator==(const EmissionPointsState&) const = default;
};

}  // namespace tallora
