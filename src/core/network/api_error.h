#pragma once

#include <QJsonObject>
#include <QString>

namespace tallora {

// One field error of a reply: which field and what is wrong with it.
struct ApiError {
  QString field;
  QString message;

  // Both keys are required strings.
  static ApiError fromJson(const QJsonObject& json);
  QJsonObject toJson() const;

  bool operator==(const ApiError&) const = default;
};

}  // namespace tallora
