#pragma once

#include "core/json/ordered_json.h"

#include <QString>

#include <optional>

namespace tallora {

// The supplier or withheld party of a withholding or purchase settlement.
struct DocumentPartyData {
  QString identificationType;  // "04" RUC, "05" cédula, "06" pasaporte, "08" exterior
  QString identification;
  QString name;
  QString address;
  std::optional<QString> email;

  // "email" only when there is one.
  OrderedJsonObject toJson() const;
};

}  // namespace tallora
