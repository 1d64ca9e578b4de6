/*
 * Turns a reply of establishments or emission points into id and label pairs, accepting several
 * envelope shapes and dropping entries that could not be selected.
 */
#include "features/users/data/assignment_option.h"

#include "core/json/json_reader.h"
#include "core/json/page_reader.h"

#include <QJsonObject>

namespace tallora {
namespace {

// A missing key reads as undefined and an explicit JSON null as null; both send listFrom to its
// next candidate.
bool absent(const QJsonValue& value) { return value.isUndefined() || value.isNull(); }

}  // namespace

QList<AssignmentOption> AssignmentOption::listFrom(const QJsonValue& body, const QString& missingName) {
  if (!body.isObject()) return {};
  QJsonValue items = body.toObject().value(QStringLiteral("data"));
  // Falling back to the body lets {"items": […]} work as {"data": {"items": […]}} does, since the
  // body is an object and goes through the lookup below.
  if (absent(items)) items = body;
  if (items.isObject()) {
    const QJsonObject data = items.toObject();
    items = data.value(QStringLiteral("content"));
    if (absent(items)) items = data.value(QStringLiteral("items"));
  }
  QList<AssignmentOption> options;
  for (const QJsonObject& item : json::objectsIn(items)) {
    const QString id = json::optionalTextForm(item, QStringLiteral("id")).value_or(QString());
    // The id is what identifies a choice, so an entry without one is left out.
    if (id.isEmpty()) continue;
    const QString code = json::optionalTextForm(item, QStringLiteral("code")).value_or(QString());
    const QString name = json::optionalTextForm(item, QStringLiteral("name")).value_or(missingName);
    // Code "001" without a name and with `missingName` "Caja" gives "001 · Caja".
    options.append(AssignmentOption{id, code + QStringLiteral(" · ") + name});
  }
  return options;
}

}  // namespace tallora
