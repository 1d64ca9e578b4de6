#pragma once

#include <QJsonValue>
#include <QList>
#include <QString>
#include <QVariant>

#include <utility>

namespace tallora {

// One establishment or emission point the user forms offer.
struct AssignmentOption {
  QString id;  // never empty
  QString label;

  // The choices a reply carries: its "data" (or the body itself), that
  // object's "content" or "items" when it is an object, and of that list the
  // objects with an "id". A label is the "code", " · " and the "name", or
  // `missingName` when the name is missing. Nothing fails: any other shape
  // yields no choices.
  static QList<AssignmentOption> listFrom(const QJsonValue& body, const QString& missingName);
  // The options as a picker's items: the id as the value, the label as the text.
  static QList<std::pair<QVariant, QString>> choices(const QList<AssignmentOption>& options);

  bool operator==(const AssignmentOption&) const = default;
};

}  // namespace tallora
