#pragma once

#include "features/customer/domain/entities/sri_taxpayer_lookup.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>
#include <utility>
#include <variant>

namespace tallora {

// One value of an assistant answer's data: text, a truth value or the tax
// authority's record of a RUC.
using AssistantDataValue = std::variant<QString, bool, SriTaxpayerLookup>;

// The data of an assistant answer: keys in insertion order; setting a key
// that is there replaces its value in place.
class AssistantData {
 public:
  void set(const QString& key, AssistantDataValue value);
  bool contains(const QString& key) const { return find(key) != nullptr; }
  const AssistantDataValue* find(const QString& key) const;
  // The value's text form ("true"/"false" for a truth value), none when absent.
  std::optional<QString> text(const QString& key) const;
  // True only for a truth value that is true.
  bool isTrue(const QString& key) const;
  QStringList keys() const;
  bool isEmpty() const { return entries_.isEmpty(); }

  bool operator==(const AssistantData&) const = default;

 private:
  QList<std::pair<QString, AssistantDataValue>> entries_;
};

}  // namespace tallora
