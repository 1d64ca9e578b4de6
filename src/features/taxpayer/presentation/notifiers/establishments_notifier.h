#pragma once

#include "core/providers/state_notifier.h"
#include "features/taxpayer/domain/repositories/establishment_repository.h"
#include "features/taxpayer/presentation/state/establishments_state.h"

#include <QCoroTask>

#include <exception>
#include <memory>

namespace tallora {

// The company's establishments in pages of 20, merged by id, with the one
// selection the whole app shares. Operations never throw: a failure ends in
// `errorMessage` and the list, selection and paging stay. The busy flags only
// keep an operation from starting twice; every reply is applied on arrival.
class EstablishmentsNotifier final : public StateNotifier<EstablishmentsState> {
 public:
  static constexpr int kPageSize = 20;

  explicit EstablishmentsNotifier(std::shared_ptr<EstablishmentRepository> repository, QObject* parent = nullptr)
      : StateNotifier<EstablishmentsState>(EstablishmentsState{}, parent), repository_(std::move(repository)) {}

  // The first page, replacing the list.
  QCoro::Task<> load();
  // The next page, merged into the list.
  QCoro::Task<> loadMore();
  // The first page again while the old list stays visible.
  QCoro::Task<> refresh();
  // Selects a listed establishment; anything else changes nothing.
  void selectEstablishment(const QString& establishmentId);

  // The id that stays selected for `list`: the current one while listed, else the first.
  static std::optional<QString> resolveSelection(const std::optional<QString>& current,
                                                 const QList<Establishment>& list);
  // `incoming` merged into `current` by id: known ids replaced in place, new ones appended.
  static QList<Establishment> merge(const QList<Establishment>& current, const QList<Establishment>& incoming);
  // What `userMessageOf` says of the failure, or that the list could not be read.
  static QString resolveErrorMessage(std::exception_ptr error);

 private:
  QCoro::Task<> loadFirstPage();
  EstablishmentsState::Patch replaced(const EstablishmentResult& result) const;

  std::shared_ptr<EstablishmentRepository> repository_;
};

}  // namespace tallora
