#include "core/json/ordered_json.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QLocale>
#include <QVariant>

#include <cmath>

namespace tallora {
namespace {

// One value as QJsonDocument writes it, without the array around it.
QByteArray encodeThroughDocument(const QJsonValue& value) {
  const QByteArray wrapped = QJsonDocument(QJsonArray{value}).toJson(QJsonDocument::Compact);
  return wrapped.mid(1, wrapped.size() - 2);
}

// A string of printable ASCII with nothing to escape, written as it is; false
// for any other, which QJsonDocument writes.
bool appendPlainString(QByteArray& out, const QString& text) {
  for (const QChar c : text) {
    const char16_t u = c.unicode();
    if (u < 0x20 || u > 0x7e || u == u'"' || u == u'\\') return false;
  }
  out += '"';
  out += text.toLatin1();
  out += '"';
  return true;
}

// Appends `value` as QJsonDocument writes it. Numbers, booleans, null and
// plain strings, nearly all of a request body, are written here: going
// through a document for each cost a sale of a thousand lines a frame.
void appendJson(QByteArray& out, const QJsonValue& value) {
  switch (value.type()) {
    case QJsonValue::Null:
      out += "null";
      return;
    case QJsonValue::Bool:
      out += value.toBool() ? "true" : "false";
      return;
    case QJsonValue::Double: {
      // The variant tells a value held as a whole number, written with all its digits.
      const QVariant number = value.toVariant();
      if (number.typeId() == QMetaType::LongLong) {
        out += QByteArray::number(number.toLongLong());
        return;
      }
      const double real = number.toDouble();
      out += std::isfinite(real) ? QByteArray::number(real, 'g', QLocale::FloatingPointShortest) : "null";
      return;
    }
    case QJsonValue::String:
      if (appendPlainString(out, value.toString())) return;
      break;
    default:
      break;
  }
  out += encodeThroughDocument(value);
}

}  // namespace

OrderedJsonObject::Member& OrderedJsonObject::member(const QString& key) {
  for (Member& member : members_) {
    if (member.key == key) {
      member = Member{key, {}, false, {}};
      return member;
    }
  }
  members_.append(Member{key, {}, false, {}});
  return members_.last();
}

OrderedJsonObject& OrderedJsonObject::insert(const QString& key, const QJsonValue& value) {
  member(key).value = value;
  return *this;
}

OrderedJsonObject& OrderedJsonObject::insertReal(const QString& key, double value) {
  Member& added = member(key);
  added.value = value;
  added.real = true;
  return *this;
}

OrderedJsonObject& OrderedJsonObject::insertObject(const QString& key, const OrderedJsonObject& object) {
  Member& added = member(key);
  added.value = QJsonValue(QJsonValue::Undefined);
  added.nested = object.toJson();
  return *this;
}

OrderedJsonObject& OrderedJsonObject::insertArray(const QString& key, const QList<OrderedJsonObject>& objects) {
  QByteArray text = "[";
  for (qsizetype i = 0; i < objects.size(); ++i) {
    if (i > 0) text += ',';
    text += objects[i].toJson();
  }
  text += ']';
  Member& added = member(key);
  added.value = QJsonValue(QJsonValue::Undefined);
  added.nested = std::move(text);
  return *this;
}

QStringList OrderedJsonObject::keys() const {
  QStringList keys;
  for (const Member& member : members_) keys << member.key;
  return keys;
}

QJsonValue OrderedJsonObject::valueOf(const Member& member) const {
  if (member.nested.isEmpty()) return member.value;
  // Nested members are kept as their text; reading one back is rare.
  const QJsonDocument document = QJsonDocument::fromJson(member.nested);
  return document.isArray() ? QJsonValue(document.array()) : QJsonValue(document.object());
}

QJsonValue OrderedJsonObject::value(const QString& key) const {
  for (const Member& member : members_) {
    if (member.key == key) return valueOf(member);
  }
  return QJsonValue(QJsonValue::Undefined);
}

QJsonObject OrderedJsonObject::toObject() const {
  QJsonObject object;
  for (const Member& member : members_) object.insert(member.key, valueOf(member));
  return object;
}

QByteArray OrderedJsonObject::toJson() const {
  QByteArray text;
  text.reserve(16 + members_.size() * 24);
  text += '{';
  for (qsizetype i = 0; i < members_.size(); ++i) {
    const Member& member = members_[i];
    if (i > 0) text += ',';
    if (!appendPlainString(text, member.key)) text += encodeThroughDocument(member.key);
    text += ':';
    if (!member.nested.isEmpty()) {
      text += member.nested;
      continue;
    }
    const qsizetype start = text.size();
    appendJson(text, member.value);
    const bool finite = member.value.isDouble() && std::isfinite(member.value.toDouble());
    if (member.real && finite) {
      const QByteArrayView written = QByteArrayView(text).sliced(start);
      if (!written.contains('.') && !written.contains('e') && !written.contains('E')) text += ".0";
    }
  }
  text += '}';
  return text;
}

}  // namespace tallora
