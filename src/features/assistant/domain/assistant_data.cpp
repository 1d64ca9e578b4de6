/*
 * Keeps named values in the order their keys were first set; setting a key again replaces its
 * value in place.
 */
#include "features/assistant/domain/assistant_data.h"

namespace tallora {

void AssistantData::set(const QString& key, AssistantDataValue value) {
  for (auto& entry : entries_) {
    if (entry.first == key) {
      entry.second = std::move(value);
      return;
    }
  }
  entries_.append({key, std::move(value)});
}

// The pointer leads into `entries_`: use it before the next `set`, which may move them.
const AssistantDataValue* AssistantData::find(const QString& key) const {
  for (const auto& entry : entries_) {
    if (entry.first == key) return &entry.second;
  }
  return nullptr;
}

std::optional<QString> AssistantData::text(const QString& key) const {
  const AssistantDataValue* value = find(key);
  if (!value) return std::nullopt;
  if (const auto* text = std::get_if<QString>(value)) return *text;
  if (const auto* flag = std::get_if<bool>(value)) return *flag ? QStringLiteral("true") : QStringLiteral("false");
  // Whatever is neither text nor flag is taken for a lookup; `std::get` throws for any other type.
  return std::get<SriTaxpayerLookup>(*value).toString();
}

// Only a stored flag counts: the text "true" gives false.
bool AssistantData::isTrue(const QString& key) const {
  const AssistantDataValue* value = find(key);
  const auto* flag = value ? std::get_if<bool>(value) : nullptr;
  return flag && *flag;
}

QStringList AssistantData::keys() const {
  QStringList keys;
  for (const auto& entry : entries_) keys << entry.first;
  return keys;
}

}  // namespace tallora
