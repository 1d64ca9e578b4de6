#pragma once

#include "features/taxpayer/domain/entities/establishment.h"

#include <QJsonObject>
#include <QList>
#include <QString>

#include <optional>

namespace tallora {

// One establishment as the server sends it; every key is optional and read
// through its trimmed text form.
struct EstablishmentModel {
  QString id;
  QString code;
  QString name;
  std::optional<QString> tradeName;
  QString address;
  QString status;

  static EstablishmentModel fromJson(const QJsonObject& json);
  Establishment toEntity() const;
};

// One page of the list reply. Tolerant of missing and mistyped keys: counts
// fall back to 0 (the size to 20), flags to true, a "content" that is not a
// list to an empty page.
struct EstablishmentPageModel {
  QList<EstablishmentModel> content;
  int number = 0;
  int size = 20;
  int totalElements = 0;
  int totalPages = 0;
  bool first = true;
  bool last = true;

  static EstablishmentPageModel fromJson(const QJsonObject& json);
  EstablishmentResult toEntity() const;
};

}  // namespace tallora
