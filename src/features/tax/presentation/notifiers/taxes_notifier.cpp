/*
 * Holds the list of taxes of one type and publishes a new state around each repository call. Every
 * operation sets its own busy flag before awaiting and clears it with the result, and a repeated
 * call returns at once while that flag is set. Reads and changes have separate flags and may
 * overlap. After each await the notifier may be gone, so its state is touched only once that has
 * been ruled out.
 */
#include "features/tax/presentation/notifiers/taxes_notifier.h"

#include "core/network/api_exception.h"

#include <QPointer>

namespace tallora {
namespace {

// The messages of the local checks, by field.
QMap<QString, QString> checkFields(const QString& code, const QString& name, double fee) {
  // Expects code and name already trimmed, as emptiness is the only test. A fee of 0 is accepted.
  QMap<QString, QString> errors;
  if (code.isEmpty()) errors.insert(QStringLiteral("code"), QStringLiteral("El código es obligatorio."));
  if (name.isEmpty()) errors.insert(QStringLiteral("name"), QStringLiteral("El nombre es obligatorio."));
  if (fee < 0) errors.insert(QStringLiteral("fee"), QStringLiteral("La tarifa no puede ser negativa."));
  return errors;
}

}  // namespace

TaxesNotifier::TaxesNotifier(std::shared_ptr<TaxRepository> repository, TaxType type, QObject* parent)
    : StateNotifier<TaxesState>(TaxesState{}, parent), repository_(std::move(repository)), type_(type) {}

QCoro::Task<> TaxesNotifier::load(bool force) {
  if (isDisposed() || state().isLoading) co_return;
  // An empty list counts as not loaded, so a type without taxes is read again on each `load`.
  if (!force && !state().taxes.isEmpty()) co_return;
  co_await _readList(ListKind::load);
}

QCoro::Task<> TaxesNotifier::refresh() {
  // Looks only at its own flag, so a refresh may start while a load is still running.
  if (isDisposed() || state().isRefreshing) co_return;
  co_await _readList(ListKind::refresh);
}

QCoro::Task<> TaxesNotifier::_readList(ListKind kind) {
  const bool isLoad = kind == ListKind::load;
  // Numbers the reads so that the latest wins. If a load takes 1 and a refresh then takes 2, the
  // load's answer finds `listSerial_` at 2 and changes no rows, whichever of them arrives first.
  const quint64 serial = ++listSerial_;
  // The notifier can be deleted during the await. The guarded pointer detects that, and the local
  // copies let the call go on without reading members.
  const QPointer<TaxesNotifier> self(this);
  const std::shared_ptr<TaxRepository> repository = repository_;
  const TaxType type = type_;
  if (isLoad) {
    _publish({.isLoading = true, .clearErrorMessage = true});
  } else {
    _publish({.isRefreshing = true, .clearErrorMessage = true});
  }
  std::optional<QList<Tax>> taxes;
  QString failure;
  try {
    taxes = co_await repository->getTaxesByType(type);
  } catch (const ApiException& error) {
    // The server's own message is shown; any other failure gets a fixed text that depends on the
    // kind of read.
    failure = error.message();
  } catch (...) {
    failure = isLoad ? QStringLiteral("No se pudieron cargar los impuestos.")
                     : QStringLiteral("No se pudieron actualizar los impuestos.");
  }
  if (!self || isDisposed()) co_return;
  TaxesState::Patch patch;
  if (isLoad) {
    patch.isLoading = false;
  } else {
    patch.isRefreshing = false;
  }
  // A read overtaken by a newer one only ends its own flag: the newer answer
  // decides the rows and the error.
  if (serial == listSerial_) {
    if (taxes) {
      patch.taxes = std::move(*taxes);
      patch.clearErrorMessage = true;
    } else {
      // The rows already shown stay, as only the error is put in the patch.
      patch.errorMessage = failure;
    }
  }
  _publish(patch);
}

QCoro::Task<bool> TaxesNotifier::createTax(QString code, QString name, bool status, double fee) {
  if (isDisposed() || state().isCreating) co_return false;
  const QString trimmedCode = code.trimmed();
  const QString trimmedName = name.trimmed();
  const QMap<QString, QString> invalid = checkFields(trimmedCode, trimmedName, fee);
  // Local errors end the call before the busy flag is set and before any request, so there is no
  // flag to clear.
  if (!invalid.isEmpty()) {
    _publish({.fieldErrors = invalid, .clearCreationErrorMessage = true});
    co_return false;
  }
  const QPointer<TaxesNotifier> self(this);
  const std::shared_ptr<TaxRepository> repository = repository_;
  _publish({.isCreating = true, .clearCreationErrorMessage = true, .clearFieldErrors = true});
  const CreateTax tax{type_, trimmedCode, trimmedName, fee, status};
  std::optional<Tax> created;
  // Copied out of the handler because it is needed after the exception is gone. It stays empty for
  // other failures, which then get the general message.
  std::optional<ApiException> refusal;
  try {
    created = co_await repository->createTax(tax);
  } catch (const ApiException& error) {
    refusal = error;
  } catch (...) {
  }
  // The state can no longer be published, but the result still tells the caller whether the server
  // created the tax.
  if (!self || isDisposed()) co_return created.has_value();
  if (created) {
    // Read after the await, so rows that arrived from a list read in the meantime are kept. The
    // new tax goes at the end, with the values the server returned.
    QList<Tax> taxes = state().taxes;
    taxes << *created;
    _publish({.taxes = std::move(taxes),
              .isCreating = false,
              .clearCreationErrorMessage = true,
              .clearFieldErrors = true});
    co_return true;
  }
  if (refusal) {
    // The server's field errors use the same map as the local checks, so a form can show both in
    // the same way.
    _publish({.isCreating = false, .creationErrorMessage = refusal->message(), .fieldErrors = refusal->fieldErrors()});
  } else {
    _publish({.isCreating = false, .creationErrorMessage = QStringLiteral("No se pudo crear el impuesto.")});
  }
  co_return false;
}

QCoro::Task<bool> TaxesNotifier::updateTax(QString code, QString name, bool status, QString taxId, double fee) {
  if (isDisposed() || state().isUpdating) co_return false;
  const QString trimmedId = taxId.trimmed();
  const QString trimmedCode = code.trimmed();
  const QString trimmedName = name.trimmed();
  QMap<QString, QString> invalid = checkFields(trimmedCode, trimmedName, fee);
  // Added to the other local errors, so a blank id and a blank code are reported together.
  if (trimmedId.isEmpty()) {
    invalid.insert(QStringLiteral("taxId"), QStringLiteral("El identificador del impuesto es obligatorio."));
  }
  if (!invalid.isEmpty()) {
    _publish({.fieldErrors = invalid, .clearUpdateErrorMessage = true});
    co_return false;
  }
  const QPointer<TaxesNotifier> self(this);
  const std::shared_ptr<TaxRepository> repository = repository_;
  _publish({.isUpdating = true, .clearUpdateErrorMessage = true, .clearFieldErrors = true});
  const UpdateTax tax{type_, trimmedCode, trimmedName, fee, status};
  std::optional<Tax> updated;
  std::optional<ApiException> refusal;
  try {
    updated = co_await repository->updateTax(tax, trimmedId);
  } catch (const ApiException& error) {
    refusal = error;
  } catch (...) {
  }
  if (!self || isDisposed()) co_return updated.has_value();
  if (updated) {
    QList<Tax> taxes = state().taxes;
    // Matches on the id in the server's answer and replaces the row in its place. If no row has
    // that id the list stays as it was, and the update still counts as done.
    for (Tax& row : taxes) {
      if (row.id == updated->id) row = *updated;
    }
    _publish({.taxes = std::move(taxes),
              .isUpdating = false,
              .clearUpdateErrorMessage = true,
              .clearFieldErrors = true});
    co_return true;
  }
  if (refusal) {
    _publish({.isUpdating = false, .updateErrorMessage = refusal->message(), .fieldErrors = refusal->fieldErrors()});
  } else {
    _publish({.isUpdating = false, .updateErrorMessage = QStringLiteral("No se pudo actualizar el impuesto.")});
  }
  co_return false;
}

void TaxesNotifier::clearFieldError(const QString& key) {
  // Without an error for this key nothing is published, so listeners are not woken for no change.
  if (!state().fieldErrors.contains(key)) return;
  // Works on a copy and publishes the whole map, leaving the errors of other fields in place.
  QMap<QString, QString> errors = state().fieldErrors;
  errors.remove(key);
  _publish({.fieldErrors = std::move(errors)});
}

void TaxesNotifier::clearMutationErrors() {
  // Clears the messages of both create and update along with the field errors, which the two
  // operations share. The rows and the list's own error are not part of it.
  _publish({.clearCreationErrorMessage = true, .clearUpdateErrorMessage = true, .clearFieldErrors = true});
}

}  // namespace tallora
