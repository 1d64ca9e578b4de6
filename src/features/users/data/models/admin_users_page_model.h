#pragma once

#include "features/users/domain/entities/admin_user.h"

#include <QJsonValue>
#include <QList>

namespace tallora {

// One page of "/users": its rows as users without an assignment, and whether
// it is the last page.
struct AdminUsersPageModel {
  QList<AdminUser> users;
  bool last = true;

  // The envelope's "data" page; none means an empty last page. A page says
  // whether more follow by "last" or "totalPages"; without either, a page
  // shorter than `pageSize` is the last one, as is an empty one. Any other
  // shape, or a row that is not an object, is a FormatException.
  static AdminUsersPageModel fromReply(const QJsonValue& body, int page, int pageSize);
};

}  // namespace tallora
