#pragma once

#include "features/taxpayer/domain/entities/emission_point.h"

#include <QJsonObject>
#include <QList>

namespace tallora {

// One emission point as the server sends it. "id", "establishmentId",
// "establishmentCode" and "code" are required (FormatException when missing or
// blank); every other key reads as its trimmed text form, "" when absent.
struct EmissionPointModel {
  EmissionPoint fields;

  static EmissionPointModel fromJson(const QJsonObject& json);
  // The nineteen keys in their fixed order.
  QJsonObject toJson() const;
  EmissionPoint toEntity() const { return fields; }
};

// One page of the list reply. A "content" that is not a list, or an item that
// is not an object, is a FormatException; counts read leniently.
struct EmissionPointPageModel {
  static constexpr int kDefaultSize = 20;

  QList<EmissionPointModel> content;
  int page = 0;
  int size = kDefaultSize;
  int totalElements = 0;
  int totalPages = 0;
  bool first = false;
  bool last = false;

  static EmissionPointPageModel fromJson(const QJsonObject& json);
};

// The body of POST "/emission-points/": every value trimmed, the status also
// upper-cased.
struct CreateEmissionPointRequest {
  EmissionPointDraft draft;
  QJsonObject toJson() const;
};

// The body of PUT "/emission-points/{id}": values as given (the notifier has
// trimmed them already).
struct UpdateEmissionPointRequestModel {
  EmissionPointDraft draft;
  QJsonObject toJson() const;
  QString toString() const;
};

}  // namespace tallora
