#pragma once

#include "features/users/data/assignment_option.h"

#include <QCoroTask>
#include <QList>
#include <QString>

#include <memory>

namespace tallora {

class HttpClient;

// The establishments and emission points the user forms offer: the first
// page of 100 of each, whatever their status. Failures reach the caller.
class AssignmentChoices {
 public:
  static QCoro::Task<QList<AssignmentOption>> establishments(std::shared_ptr<HttpClient> client);
  // `missingName` ends the label of a point without a name ("Caja" or "Punto de emisión").
  static QCoro::Task<QList<AssignmentOption>> emissionPoints(std::shared_ptr<HttpClient> client,
                                                             QString establishmentId, QString missingName);
};

}  // namespace tallora
