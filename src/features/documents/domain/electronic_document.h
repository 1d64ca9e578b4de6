#pragma once

#include <QJsonObject>
#include <QString>

namespace tallora {

// One document as the server sent it: text getters over its JSON object that
// never fail (a missing key or null reads as the empty text).
class ElectronicDocument {
 public:
  ElectronicDocument() = default;
  explicit ElectronicDocument(QJsonObject json) : json_(std::move(json)) {}

  const QJsonObject& json() const { return json_; }
  QString text(const QString& key) const;

  QString id() const { return text(QStringLiteral("id")); }
  QString status() const { return text(QStringLiteral("status")); }
  QString key() const { return text(QStringLiteral("accessKey")); }
  // "001-002-000000123", the empty codes left out.
  QString number() const;
  // Exactly "AUTORIZADO", as the server spells it.
  bool authorized() const { return status() == QLatin1String("AUTORIZADO"); }

 private:
  QJsonObject json_;
};

}  // namespace tallora
