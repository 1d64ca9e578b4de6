#pragma once

#include "features/customer/domain/entities/customer.h"
#include "features/customer/domain/entities/sri_taxpayer_lookup.h"

#include <QList>
#include <QMap>
#include <QString>

#include <optional>

namespace tallora {

// How a page load was started; it decides which busy flag the load raises.
enum class CustomerLoadMode { initial, refresh, pageChange, search, mutation };

// The one customer list of the company: the page shown with its search, the
// running operations, the last tax-authority lookup and the messages of the
// last failures.
struct CustomersState {
  QList<Customer> customers;
  int page = 0;
  int size = 25;
  int totalElements = 0;
  int totalPages = 0;
  bool first = true;
  bool last = true;
  int numberOfElements = 0;
  QString search;
  bool isLoading = false;
  bool isRefreshing = false;
  bool isChangingPage = false;
  bool isCreating = false;
  bool isUpdating = false;
  bool isDeleting = false;
  bool isLookingUpSri = false;
  std::optional<SriTaxpayerLookup> sriLookup;
  std::optional<QString> sriLookupError;
  std::optional<QString> loadError;
  std::optional<QString> mutationError;
  // The server's field errors of the last failed mutation, by JSON key.
  QMap<QString, QString> fieldErrors;

  struct Patch {
    std::optional<QList<Customer>> customers;
    std::optional<int> page;
    std::optional<int> size;
    std::optional<int> totalElements;
    std::optional<int> totalPages;
    std::optional<bool> first;
    std::optional<bool> last;
    std::optional<int> numberOfElements;
    std::optional<QString> search;
    std::optional<bool> isLoading;
    std::optional<bool> isRefreshing;
    std::optional<bool> isChangingPage;
    std::optional<bool> isCreating;
    std::optional<bool> isUpdating;
    std::optional<bool> isDeleting;
    std::optional<bool> isLookingUpSri;
    std::optional<SriTaxpayerLookup> sriLookup;
    std::optional<QString> sriLookupError;
    std::optional<QString> loadError;
    std::optional<QString> mutationError;
    std::optional<QMap<QString, QString>> fieldErrors;
    // A clear flag wins over a value given for the same member.
    bool clearLoadError = false;
    bool clearMutationError = false;
    bool clearSriLookup = false;
    bool clearSriLookupError = false;
  };
  CustomersState copyWith(const Patch& patch) const;

  bool isLoadInProgress() const { return isLoading || isRefreshing || isChangingPage; }
  bool isMutating() const { return isCreating || isUpdating || isDeleting; }
  // Any load, mutation or lookup running: the screens start nothing new then.
  bool isBusy() const { return isLoadInProgress() || isMutating() || isLookingUpSri; }
  bool canGoPrevious() const { return !first && page > 0; }
  bool canGoNext() const { return !last && page + 1 < totalPages; }

  bool operator==(const CustomersState&) const = default;
};

}  // namespace tallora
