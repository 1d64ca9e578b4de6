/*
 * Keeps header fields in a list in the order they were first set. Lookups and changes go through
 * indexOf, and set is the one place that appends, so a name occurs at most once whatever its case.
 */
#include "core/network/http/http_headers.h"

namespace tallora {

HttpHeaders::HttpHeaders(std::initializer_list<std::pair<QString, QString>> fields) {
  for (const auto& [name, value] : fields) set(name, value);
}

qsizetype HttpHeaders::indexOf(const QString& name) const {
  for (qsizetype i = 0; i < fields_.size(); ++i) {
    if (fields_[i].first.compare(name, Qt::CaseInsensitive) == 0) return i;
  }
  return -1;
}

// Setting "accept" after "Accept" changes the value alone; position and spelling stay.
void HttpHeaders::set(const QString& name, const QString& value) {
  const qsizetype index = indexOf(name);
  if (index >= 0) {
    fields_[index].second = value;
  } else {
    fields_.append({name, value});
  }
}

void HttpHeaders::remove(const QString& name) {
  const qsizetype index = indexOf(name);
  // One removal is enough, as set never stores a second field of that name.
  if (index >= 0) fields_.removeAt(index);
}

bool HttpHeaders::contains(const QString& name) const { return indexOf(name) >= 0; }

std::optional<QString> HttpHeaders::value(const QString& name) const {
  const qsizetype index = indexOf(name);
  if (index < 0) return std::nullopt;
  return fields_[index].second;
}

void HttpHeaders::merge(const HttpHeaders& other) {
  for (const auto& [name, value] : other.fields_) set(name, value);
}

}  // namespace tallora
