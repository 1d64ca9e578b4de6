#pragma once

#include "core/providers/state_notifier.h"
#include "features/tax/domain/repositories/tax_repository.h"
#include "features/tax/presentation/state/taxes_state.h"

#include <QCoroTask>

#include <memory>

namespace tallora {

// The taxes of one type. Each operation guards only against itself: a second
// load, refresh, create or update while one of its kind runs is ignored. A
// load and a refresh may overlap; the list keeps the answer of the one
// started last. No failure escapes: each becomes a message in the state.
class TaxesNotifier final : public StateNotifier<TaxesState> {
 public:
  TaxesNotifier(std::shared_ptr<TaxRepository> repository, TaxType type, QObject* parent = nullptr);

  TaxType taxType() const { return type_; }

  // Does nothing while loading, or when rows are held unless `force`.
  QCoro::Task<> load(bool force = false);
  QCoro::Task<> refresh();
  // True when the server created the tax; false after a local check, a
  // refusal or a failure (the state says why).
  QCoro::Task<bool> createTax(QString code, QString name, bool status, double fee);
  QCoro::Task<bool> updateTax(QString code, QString name, bool status, QString taxId, double fee);
  void clearFieldError(const QString& key);
  void clearMutationErrors();

 private:
  enum class ListKind { load, refresh };
  QCoro::Task<> _readList(ListKind kind);
  void _publish(const TaxesState::Patch& patch) { setState(state().copyWith(patch)); }

  std::shared_ptr<TaxRepository> repository_;
  TaxType type_;
  // Numbers the list reads as they start; only the newest may replace the rows.
  quint64 listSerial_ = 0;
};

}  // namespace tallora
