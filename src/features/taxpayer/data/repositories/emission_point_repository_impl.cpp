/*
 * Serves emission points to the domain by awaiting the remote datasource and converting its models
 * to entities. Listing copies the page details along with the points; create and update wrap the
 * draft in their own request type and return the point from the reply. Errors from the datasource
 * are not caught here and reach whoever awaits the task.
 */
#include "features/taxpayer/data/repositories/emission_point_repository_impl.h"

#include "core/errors/app_errors.h"

namespace tallora {

QCoro::Task<EmissionPointResult> EmissionPointRepositoryImpl::getEmissionPointsByEstablishment(QString establishmentId,
                                                                                             int page, int size) {
  // The local copy lives in the coroutine frame and keeps the datasource alive while the call is
  // suspended, even if this repository is destroyed meanwhile.
  const std::shared_ptr<EmissionPointRemoteDatasource> remote = remote_;
  const EmissionPointPageModel model = co_await remote->getEmissionPointsByEstablishment(establishmentId, page, size);
  EmissionPointResult result;
  for (const EmissionPointModel& point : model.content) result.emissionPoints.append(point.toEntity());
  result.page = model.page;
  result.size = model.size;
  result.totalElements = model.totalElements;
  result.totalPages = model.totalPages;
  result.first = model.first;
  result.last = model.last;
  co_return result;
}

QCoro::Task<EmissionPoint> EmissionPointRepositoryImpl::createEmissionPoint(CreateEmissionPoint point) {
  const std::shared_ptr<EmissionPointRemoteDatasource> remote = remote_;
  // A named request: g++ 12 destroys a temporary argument of an awaited call twice.
  CreateEmissionPointRequest request{std::move(point)};
  const EmissionPointModel created = co_await remote->createEmissionPoint(std::move(request));
  co_return created.toEntity();
}

QCoro::Task<EmissionPoint> EmissionPointRepositoryImpl::updateEmissionPoint(UpdateEmissionPoint point,
                                                                           QString emissionPointId) {
  const QString id = emissionPointId.trimmed();
  // Checked before the datasource is called, so an id of "  " sends nothing. The exception is held
  // in the task and is raised when the caller awaits it. A valid id goes on trimmed: " 12 "
  // becomes "12".
  if (id.isEmpty()) {
    throw ArgumentError(QStringLiteral("emissionPointId: El identificador del punto de emisión no puede estar vacío."));
  }
  const std::shared_ptr<EmissionPointRemoteDatasource> remote = remote_;
  UpdateEmissionPointRequestModel request{std::move(point)};
  const EmissionPointModel updated = co_await remote->updateEmissionPoint(id, std::move(request));
  co_return updated.toEntity();
}

}  // namespace tallora
