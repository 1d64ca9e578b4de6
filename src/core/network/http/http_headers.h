#pragma once

#include <QList>
#include <QString>

#include <optional>
#include <utility>

namespace tallora {

// HTTP header fields. Names compare without regard to case, as HTTP says;
// a field keeps the spelling it was first set with.
class HttpHeaders {
 public:
  HttpHeaders() = default;
  HttpHeaders(std::initializer_list<std::pair<QString, QString>> fields);

  void set(const QString& name, const QString& value);
  void remove(const QString& name);
  bool contains(const QString& name) const;
  std::optional<QString> value(const QString& name) const;

  // Fields of `other` replace those of the same name here.
  void merge(const HttpHeaders& other);

  const QList<std::pair<QString, QString>>& fields() const { return fields_; }

 private:
  qsizetype indexOf(const QString& name) const;

  QList<std::pair<QString, QString>> fields_;
};

}  // namespace tallora
