#pragma once

#include "features/taxpayer/domain/entities/establishment.h"

#include <QList>
#include <QString>

#include <optional>

namespace tallora {

// The company's establishments loaded so far and the one selected for the
// whole app (company page, products, point of sale).
struct EstablishmentsState {
  QList<Establishment> establishments;
  std::optional<QString> selectedEstablishmentId;
  int page = 0;
  int size = 20;
  int totalElements = 0;
  int totalPages = 0;
  bool first = true;
  bool last = true;
  bool isLoading = false;
  bool isLoadingMore = false;
  bool isRefreshing = false;
  std::optional<QString> errorMessage;

  struct Patch {
    std::optional<QList<Establishment>> establishments;
    std::optional<QString> selectedEstablishmentId;
    std::optional<int> page;
    std::optional<int> size;
    std::optional<int> totalElements;
    std::optional<int> totalPages;
    std::optional<bool> first;
    std::optional<bool> last;
    std::optional<bool> isLoading;
    std::optional<bool> isLoadingMore;
    std::optional<bool> isRefreshing;
    std::optional<QString> errorMessage;
    bool clearSelection = false;
    bool clearError = false;
  };
  // The error message survives every update until `clearError`.
  EstablishmentsState copyWith(const Patch& patch) const;

  std::optional<Establishment> selectedEstablishment() const;
  bool hasError() const { return errorMessage && !errorMessage->trimmed().isEmpty(); }
  // Another page exists beyond the last one loaded.
  bool hasMorePages() const { return !last && totalPages > 0 && page + 1 < totalPages; }

  bool operator==(const EstablishmentsState&) const = default;
};

}  // namespace tallora
