/*
 * Reads one page of users strictly: a malformed page or row throws instead of giving a partial
 * list, so a caller never takes a damaged reply for a complete one.
 */
#include "features/users/data/models/admin_users_page_model.h"

#include "core/errors/app_errors.h"
#include "core/json/json_reader.h"
#include "core/json/page_reader.h"

#include <QJsonArray>
#include <QJsonObject>

namespace tallora {

AdminUsersPageModel AdminUsersPageModel::fromReply(const QJsonValue& body, int page, int pageSize) {
  const QString invalid = QStringLiteral("La respuesta de usuarios no tiene un formato válido.");
  if (!body.isObject()) throw FormatException(invalid);
  const QJsonValue data = body.toObject().value(QStringLiteral("data"));
  // The default model has no users and `last` set, which ends paging.
  if (json::absent(data)) return {};
  if (!data.isObject()) throw FormatException(invalid);
  const QJsonObject pageObject = data.toObject();
  const QJsonArray rows = json::pageContent(pageObject, invalid);
  AdminUsersPageModel model;
  const std::optional<bool> lastFlag = json::pageBoolean(pageObject, QStringLiteral("last"));
  const std::optional<int> totalPages = json::pageWholeInt(pageObject, QStringLiteral("totalPages"));
  if (lastFlag) {
    model.last = *lastFlag;
  } else if (totalPages) {
    // `page` counts from 0: with 2 total pages, page 0 gives 1 >= 2, so more follow, and page 1
    // gives 2 >= 2, the last.
    model.last = page + 1 >= *totalPages;
  } else {
    // With a page size of 100, 100 rows mean another page may follow and 99 mean none does.
    model.last = rows.size() < pageSize;
  }
  // Overrides even an explicit "last": false, so a caller that loads until the last page stops at
  // an empty one.
  if (rows.isEmpty()) model.last = true;
  for (const QJsonValue& row : rows) {
    if (!row.isObject()) throw FormatException(QStringLiteral("Un usuario de la respuesta no es válido."));
    // The assignment is left empty because this reply is read without it; getAssignments loads
    // those separately.
    model.users.append(AdminUser::fromJson(row.toObject(), std::nullopt));
  }
  return model;
}

}  // namespace tallora
