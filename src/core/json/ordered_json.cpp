#include "core/json/ordered_json.h"

#include <QJsonArray>
#include <QJsonDocument>

#include <cmath>

namespace tallora {
namespace {

// One value as QJsonDocument writes it, without the array around it.
QByteArray encode(const QJsonValue& value) {
  const QByteArray wrapped = QJsonDocument(QJsonArray{value}).toJson(QJsonDocument::Compact);
  return wrapped.mid(1, wrapped.size() - 2);
}

}  // namespace

OrderedJsonObject& OrderedJsonObject::insert(const QString& key, const QJsonValue& value) {
  for (Member& member : members_) {
    if (member.key == key) {
      member = Member{key, value, false, {}};
      return *this;
    }
  }
  members_.append(Member{key, value, false, {}});
  return *this;
}

OrderedJsonObject& OrderedJsonObject::insertReal(const QString& key, double value) {
  insert(key, value);
  for (Member& member : members_) {
    if (member.key == key) member.real = true;
  }
  return *this;
}

OrderedJsonObject& OrderedJsonObject::insertObject(const QString& key, const OrderedJsonObject& object) {
  insert(key, object.toObject());
  for (Member& member : members_) {
    if (member.key == key) member.nested = object.toJson();
  }
  return *this;
}

QStringList OrderedJsonObject::keys() const {
  QStringList keys;
  for (const Member& member : members_) keys << member.key;
  return keys;
}

QJsonValue OrderedJsonObject::value(const QString& key) const {
  for (const Member& member : members_) {
    if (member.key == key) return member.value;
  }
  return QJsonValue(QJsonValue::Undefined);
}

QJsonObject OrderedJsonObject::toObject() const {
  QJsonObject object;
  for (const Member& member : members_) object.insert(member.key, member.value);
  return object;
}

QByteArray OrderedJsonObject::toJson() const {
  QByteArray text = "{";
  for (qsizetype i = 0; i < members_.size(); ++i) {
    const Member& member = members_[i];
    if (i > 0) text += ',';
    text += encode(member.key);
    text += ':';
    if (!member.nested.isEmpty()) {
      text += member.nested;
      continue;
    }
    QByteArray value = encode(member.value);
    const bool finite = member.value.isDouble() && std::isfinite(member.value.toDouble());
    if (member.real && finite && !value.contains('.') && !value.contains('e') && !value.contains('E')) {
      value += ".0";
    }
    text += value;
  }
  text += '}';
  return text;
}

}  // namespace tallora
