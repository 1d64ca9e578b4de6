#pragma once

#include <QByteArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <QString>
#include <QStringList>

namespace tallora {

// A JSON object that writes its keys in the order they were added. Request
// bodies whose key order is part of the contract are built with it (a
// QJsonObject sorts its keys). Real numbers added with `insertReal` are always
// written with a fraction: 15 goes out as 15.0.
//   OrderedJsonObject body;
//   body.insert("name", name).insertReal("fee", 15);
//   client.post("/taxes", body.toJson());
class OrderedJsonObject {
 public:
  OrderedJsonObject& insert(const QString& key, const QJsonValue& value);
  OrderedJsonObject& insertReal(const QString& key, double value);
  // A nested object that keeps its own key order.
  OrderedJsonObject& insertObject(const QString& key, const OrderedJsonObject& object);
  // An array of objects, each keeping its own key order.
  OrderedJsonObject& insertArray(const QString& key, const QList<OrderedJsonObject>& objects);

  QStringList keys() const;
  QJsonValue value(const QString& key) const;
  // The same members in a QJsonObject (order lost).
  QJsonObject toObject() const;
  // Compact UTF-8 JSON text in insertion order, as QJsonDocument writes it.
  QByteArray toJson() const;

 private:
  struct Member {
    QString key;
    QJsonValue value;  // undefined for a nested member
    bool real = false;
    QByteArray nested;  // the JSON text of a nested ordered object or array
  };
  Member& member(const QString& key);
  QJsonValue valueOf(const Member& member) const;
  QList<Member> members_;
};

}  // namespace tallora
