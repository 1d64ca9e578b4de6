#pragma once

#include <QString>

namespace tallora {

// The Spanish title of the page at a location path: "/dashboard" greets the
// user by first name; an unknown path gets the product name.
class AppPageTitleResolver {
 public:
  static QString resolve(const QString& locationPath, const QString& firstName);
};

}  // namespace tallora
