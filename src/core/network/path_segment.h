#pragma once

#include <QString>

namespace tallora {

// Percent-encodes an outside value (an id, a RUC, a user id) as exactly one
// path segment: "/", "?", "#", "%" and every other byte outside the unreserved
// set are encoded, so the value can never add segments, a query or a fragment.
// Empty, "." and ".." would change the path itself and fail with ArgumentError.
//   client.get("/taxpayer/" + encodePathSegment(tenantId))
QString encodePathSegment(const QString& value);

}  // namespace tallora
