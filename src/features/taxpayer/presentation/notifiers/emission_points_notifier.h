#pragma once

#include "core/providers/state_notifier.h"
#include "features/taxpayer/domain/repositories/emission_point_repository.h"
#include "features/taxpayer/presentation/state/emission_points_state.h"

#include <QCoroTask>

#include <exception>
#include <memory>

namespace tallora {

// The emission points of one establishment (the family key, trimmed): loads,
// pages, creates and updates through the repository. Nothing throws: each
// failure becomes the message of its own kind and, for create and update, a
// false result with the server's field errors.
class EmissionPointsNotifier final : public StateNotifier<EmissionPointsState> {
 public:
  // The name, code, status and twelve sequentials (by key) a create or update sends.
  struct Values {
    QString code;
    QString name;
    QString status;
    QList<std::pair<QString, QString>> sequences;
  };

  EmissionPointsNotifier(QString establishmentId, std::shared_ptr<EmissionPointRepository> repository,
                         QObject* parent = nullptr);

  // Page 0; without `force` nothing happens once points are loaded.
  QCoro::Task<> load(bool force = false);
  QCoro::Task<> refresh() { return load(true); }
  QCoro::Task<> loadMore();
  // True when the server created the point; it is appended to the list.
  QCoro::Task<bool> createEmissionPoint(Values values);
  // True when the server updated the point; it replaces its entry in place.
  QCoro::Task<bool> updateEmissionPoint(QString emissionPointId, Values values);
  void clearFieldError(const QString& field);

  const QString& establishmentId() const { return establishmentId_; }

 private:
  EmissionPointDraft draftOf(const Values& values) const;

  QString establishmentId_;
  std::shared_ptr<EmissionPointRepository> repository_;
};

}  // namespace tallora
