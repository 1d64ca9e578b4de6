/*
 * Builds picker choices from a reply in two steps: listFrom finds the list inside the envelope and
 * makes labelled options, and choices converts these to the pairs a picker takes. Both keep the
 * order of the entries they accept.
 */
#include "features/users/data/models/assignment_option.h"

#include "core/json/json_reader.h"
#include "core/json/page_reader.h"

#include <QJsonObject>

namespace tallora {

QList<AssignmentOption> AssignmentOption::listFrom(const QJsonValue& body, const QString& missingName) {
  if (!body.isObject()) return {};
  QJsonValue items = body.toObject().value(QStringLiteral("data"));
  // After this, `items` may be the list itself or an object holding it; {"data": […]} skips the
  // next block, while {"data": {"content": […]}} and a bare {"content": […]} go through it.
  if (json::absent(items)) items = body;
  if (items.isObject()) {
    const QJsonObject data = items.toObject();
    items = data.value(QStringLiteral("content"));
    // An explicit null "content" also falls through to "items", but an empty array does not: it
    // counts as present and yields no options.
    if (json::absent(items)) items = data.value(QStringLiteral("items"));
  }
  QList<AssignmentOption> options;
  for (const QJsonObject& item : json::objectsIn(items)) {
    const QString id = json::optionalTextForm(item, QStringLiteral("id")).value_or(QString());
    if (id.isEmpty()) continue;
    // A missing code is not a reason to drop the entry; its label then starts with the separator.
    const QString code = json::optionalTextForm(item, QStringLiteral("code")).value_or(QString());
    const QString name = json::optionalTextForm(item, QStringLiteral("name")).value_or(missingName);
    options.append(AssignmentOption{id, code + QStringLiteral(" · ") + name});
  }
  return options;
}

QList<std::pair<QVariant, QString>> AssignmentOption::choices(const QList<AssignmentOption>& options) {
  QList<std::pair<QVariant, QString>> items;
  // The id is stored in a QVariant as a QString, so a selected value is read back as text.
  for (const AssignmentOption& option : options) items.append({option.id, option.label});
  return items;
}

}  // namespace tallora
