#pragma once

#include <QList>
#include <QString>

#include <optional>

namespace tallora {

struct QueryParameter {
  QString key;
  QString value;

  bool operator==(const QueryParameter&) const = default;
};

// A location inside the app: a path and its query values in order.
// The path keeps its percent-encoding; query keys and values are held decoded.
class RouteLocation {
 public:
  RouteLocation() = default;
  explicit RouteLocation(QString path, QList<QueryParameter> query = {});

  // Reads "/path?key=value&…"; a fragment is dropped, an empty path is "/",
  // and a trailing "/" is removed so "/dashboard/" and "/dashboard" are one location.
  static RouteLocation parse(const QString& text);

  const QString& path() const { return path_; }
  const QList<QueryParameter>& query() const { return query_; }
  // The first value given for the key; none when the key is absent.
  std::optional<QString> queryValue(const QString& key) const;

  // The path followed by "?" and the encoded query when there is one.
  QString toString() const;

  // Form encoding of a query key or value: letters, digits and - . _ ~ stay,
  // a blank becomes "+", every other UTF-8 byte becomes "%" and two upper-case hex digits.
  static QString encodeQueryComponent(const QString& text);
  // The inverse: "+" is a blank and "%XX" a byte; a malformed escape is kept as written.
  static QString decodeQueryComponent(const QString& text);

  bool operator==(const RouteLocation&) const = default;

 private:
  QString path_ = QStringLiteral("/");
  QList<QueryParameter> query_;
};

}  // namespace tallora
