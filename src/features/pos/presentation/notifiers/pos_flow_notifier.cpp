/*
 * Prepares the point of sale and passes the cashier's actions on to the sale. initialize() and
 * selectEstablishment() load emission points, pick one, put the sale on it and load the products;
 * the other methods choose the customer or the point, or edit lines. The flow's own state holds
 * establishment, point, customer, busy flags and one error message, while the draft lives in
 * posProvider, so several methods update both. Long operations hold the notifier through a
 * QPointer and check it after awaiting, since it may be gone by then.
 */
#include "features/pos/presentation/notifiers/pos_flow_notifier.h"

#include "core/async/wake_signal.h"
#include "core/errors/app_errors.h"
#include "core/logging/debug_console.h"
#include "core/network/user_message.h"
#include "core/time/clock_provider.h"
#include "features/customer/presentation/providers/customer_providers.h"
#include "features/pos/presentation/providers/pos_providers.h"
#include "features/product/presentation/providers/product_providers.h"
#include "features/taxpayer/presentation/providers/establishment_providers.h"

#include <QPointer>

#include <memory>

namespace tallora {
namespace {

const QString kNoEstablishment = QStringLiteral("No existe un establecimiento seleccionado.");
const QString kEstablishmentOffline = QStringLiteral("El establecimiento seleccionado no se encuentra en línea.");
const QString kNoPoints = QStringLiteral("El establecimiento no posee puntos de emisión.");
const QString kNoOnlinePoint =
    QStringLiteral("El establecimiento posee puntos de emisión, pero ninguno se encuentra disponible.");
const QString kFallbackError = QStringLiteral("Ocurrió un error durante la operación del POS.");


// A message made of spaces counts as none, so it is not taken for an error.
bool hasText(const std::optional<QString>& text) { return text && !text->trimmed().isEmpty(); }

// Whether `work` ends within `limit` on `clock`; its failure reaches the caller.
// Work still running at the limit goes on by itself.
QCoro::Task<bool> finishesWithin(QCoro::Task<> work, Clock& clock, std::chrono::milliseconds limit) {
  // Shared by the runner, the timer and the waiter. Work that outlasts the limit still writes here
  // after finishesWithin has returned, so this cannot live in that function's frame.
  struct Race {
    bool done = false;
    bool expired = false;
    std::exception_ptr error;
    // Deleted later: waiters resume inside its signal.
    std::unique_ptr<WakeSignal, void (*)(WakeSignal*)> wake{new WakeSignal, [](WakeSignal* s) { s->deleteLater(); }};
  };
  const auto race = std::make_shared<Race>();
  // Captures nothing and takes what it needs as parameters: those are copied into the coroutine's
  // frame, whereas captures would end with the lambda object while the work is still running.
  auto runner = [](QCoro::Task<> inner, std::shared_ptr<Race> state) -> QCoro::Task<> {
    try {
      co_await std::move(inner);
    } catch (...) {
      // Kept instead of raised, because after the limit nobody is waiting to receive it.
      state->error = std::current_exception();
    }
    state->done = true;
    state->wake->wake();
  };
  [[maybe_unused]] auto running = runner(std::move(work), race);
  const std::unique_ptr<TimerHandle> timer = clock.startTimer(limit, [race] {
    race->expired = true;
    race->wake->wake();
  });
  while (!race->done && !race->expired) co_await race->wake->next();
  // Finished work wins even if the timer has fired too. With a limit of 200 ms, work that ends
  // after 50 gives true or its own error; work still running at 200 gives false.
  if (race->done && race->error) std::rethrow_exception(race->error);
  co_return race->done;
}

}  // namespace

PosFlowNotifier::PosFlowNotifier(Ref ref, QObject* parent)
    : StateNotifier<PosFlowState>(build(), parent), ref_(std::move(ref)) {}

void PosFlowNotifier::_log(const QString& text) { debugLog(QStringLiteral("[POS FLOW] ") + text); }

// Makes differently typed identifications comparable: " 12-34 5 " becomes "12345". Other
// characters, such as letters and dots, stay as they are.
QString PosFlowNotifier::_normalizeIdentification(const QString& identification) {
  QString text = identification.trimmed();
  text.remove(u' ');
  text.remove(u'-');
  return text;
}

QString PosFlowNotifier::_errorMessage(std::exception_ptr error) {
  return userMessageOr(error, kFallbackError);
}

std::optional<QString> PosFlowNotifier::establishmentId() const {
  if (!state().establishment) return std::nullopt;
  return state().establishment->id;
}

// Ends a preparation: whatever the caller's patch holds, the busy flag comes down with the message
// in one publish. Callers add the establishment and point they had reached when the state should
// show them.
void PosFlowNotifier::_fail(const QString& message, PosFlowState::Patch patch) {
  _log(QStringLiteral("No se pudo preparar la venta: ") + message);
  patch.isInitializing = false;
  patch.errorMessage = message;
  _publish(patch);
}

// The first online point in list order wins: offline, A online, B online gives A. An empty list
// and one with no point online both give none, so callers look at the list to choose the message.
std::optional<EmissionPoint> PosFlowNotifier::_resolveEmissionPoint(const QList<EmissionPoint>& points) const {
  for (const EmissionPoint& point : points) {
    if (point.isOnline()) return point;
  }
  return std::nullopt;
}

// True once the sale is ready. False covers a call made during another preparation, a failure
// already published through _fail, and a notifier disposed on the way.
QCoro::Task<bool> PosFlowNotifier::initialize() {
  if (state().isInitializing) {
    _log(QStringLiteral("initialize() ignorado porque ya existe una inicialización."));
    co_return false;
  }
  // Raised before the first await, so that a second call arriving meanwhile meets the guard above.
  _publish({.isInitializing = true, .clearError = true});

  const QPointer<PosFlowNotifier> self(this);
  // A copy, so that the steps after an await do not reach through a notifier that may be gone.
  const Ref ref = ref_;
  std::exception_ptr failure;
  try {
    const auto establishments = ref.read(establishmentsProvider);
    co_await establishments->load();
    if (!self || self->isDisposed()) co_return false;

    const std::optional<Establishment> selected = establishments->state().selectedEstablishment();
    if (!selected) {
      _fail(QStringLiteral("No existe un establecimiento seleccionado."));
      co_return false;
    }
    if (!selected->isOnline()) {
      _fail(kEstablishmentOffline);
      co_return false;
    }

    // Read once the load ended; listening to it would end this operation's busy guard.
    const auto points = ref.read(emissionPointsProvider(selected->id));
    co_await points->load(true);
    if (!self || self->isDisposed()) co_return false;

    // A copy, because the number of points is logged after further awaits.
    const EmissionPointsState pointsState = points->state();
    if (hasText(pointsState.errorMessage)) {
      // The establishment goes out with the failure, so the state shows whose points could not be
      // used.
      _fail(*pointsState.errorMessage, {.establishment = selected});
      co_return false;
    }

    const std::optional<EmissionPoint> point = _resolveEmissionPoint(pointsState.emissionPoints);
    if (!point) {
      if (pointsState.emissionPoints.isEmpty()) {
        _fail(kNoPoints, {.establishment = selected});
      } else {
        _fail(kNoOnlinePoint, {.establishment = selected});
      }
      co_return false;
    }
    // Comes before the products load, so the draft is already on this point if that load fails;
    // that is why the failure below publishes the point as well.
    ref.read(posProvider)->initialize(point->id);

    const auto products = ref.read(productsProvider);
    co_await products->load(selected->id);
    if (!self || self->isDisposed()) co_return false;
    if (products->state().hasError()) {
      const QString error = *products->state().error;
      _fail(error, {.establishment = selected, .emissionPoint = point});
      co_return false;
    }
    // Before any new sale: a creation an earlier run never heard back from
    // comes back as it was sent, and goes out again under its key.
    const auto checkout = ref.read(posCheckoutProvider);
    // Awaited before the state is published, so a restored sale's customer appears together with
    // the establishment and point. clearCustomer is set exactly when there is none to show, which
    // keeps an earlier customer from staying on.
    const std::optional<PosUnresolvedSale> unresolved = co_await checkout->restoreUnresolved();
    if (!self || self->isDisposed()) co_return false;
    const std::optional<Customer> customer = unresolved ? unresolved->customer : std::nullopt;
    _publish({.establishment = selected,
              .emissionPoint = point,
              .customer = customer,
              .isInitializing = false,
              .clearCustomer = !customer.has_value(),
              .clearError = true});
    _log(QStringLiteral("Venta lista: establecimiento ") + selected->id + QStringLiteral(", punto de emisión ") +
         point->id + QStringLiteral(" (") + QString::number(pointsState.emissionPoints.size()) +
         QStringLiteral(" puntos)."));
    if (unresolved) {
      _log(QStringLiteral("Confirmando la venta que quedó sin respuesta."));
      // Runs after the publish, when isInitializing is already down, so the restored sale is on
      // view while it is sent again. Its outcome does not change the answer: the flow is ready
      // either way.
      co_await checkout->resolveUnresolved();
    }
    co_return true;
  } catch (...) {
    failure = std::current_exception();
  }
  if (!self || self->isDisposed()) co_return false;
  const QString message = _errorMessage(failure);
  debugLog(QStringLiteral("[POS FLOW] ") + describeError(failure));
  _fail(message);
  co_return false;
}

// A pick made while initialize() runs is refused; one made while another pick loads is accepted.
// pendingEstablishment tells the two apart, since both raise isInitializing.
QCoro::Task<bool> PosFlowNotifier::selectEstablishment(Establishment establishment) {
  // Another pick while one loads is not refused: the last pick wins.
  if (state().isInitializing && !state().pendingEstablishment) {
    _log(QStringLiteral("selectEstablishment ignorado: el POS está inicializando."));
    co_return false;
  }
  if (!establishment.isOnline()) {
    // Refused before a pick number is taken, so a pick that is still loading carries on.
    _publish({.errorMessage = kEstablishmentOffline});
    co_return false;
  }
  // Numbers the picks so a late one can see it was replaced. Pick A gets 1 and pick B gets 2; when
  // A's load ends, 1 is no longer the last, so A returns false without publishing and B finishes
  // the change.
  const quint64 pick = ++lastPick_;
  _publish({.isInitializing = true, .clearError = true, .pendingEstablishment = establishment});

  const QPointer<PosFlowNotifier> self(this);
  // Gone, or a later pick took over: that one ends the change.
  const auto overtaken = [self, pick] { return !self || self->isDisposed() || self->lastPick_ != pick; };
  const Ref ref = ref_;
  std::exception_ptr failure;
  try {
    ref.read(establishmentsProvider)->selectEstablishment(establishment.id);
    const auto points = ref.read(emissionPointsProvider(establishment.id));
    co_await points->load(true);
    if (overtaken()) co_return false;
    const EmissionPointsState pointsState = points->state();
    if (hasText(pointsState.errorMessage)) {
      _fail(*pointsState.errorMessage);
      co_return false;
    }
    const std::optional<EmissionPoint> point = _resolveEmissionPoint(pointsState.emissionPoints);
    if (!point) {
      const QString message = pointsState.emissionPoints.isEmpty() ? kNoPoints : kNoOnlinePoint;
      _fail(message);
      co_return false;
    }
    // A new draft: the lines, customer, quote and invoice of the other establishment go.
    ref.read(posProvider)->initialize(point->id);

    const auto products = ref.read(productsProvider);
    co_await products->load(establishment.id, true);
    if (overtaken()) co_return false;
    if (products->state().hasError()) {
      const QString error = *products->state().error;
      // The draft already moved to the new point, so the flow follows it even though the products
      // failed. Otherwise addProduct would go on checking products against the former
      // establishment.
      _fail(error, {.establishment = establishment, .emissionPoint = point});
      co_return false;
    }
    _publish({.establishment = establishment,
              .emissionPoint = point,
              .isInitializing = false,
              .clearCustomer = true,
              .clearError = true});
    _log(QStringLiteral("Establecimiento cambiado: ") + establishment.id + QStringLiteral(", punto de emisión ") +
         point->id + QStringLiteral("."));
    co_return true;
  } catch (...) {
    failure = std::current_exception();
  }
  // Asked before the failure is shown: an older pick's error must not lower the busy flag or leave
  // its message on the pick that replaced it.
  if (overtaken()) co_return false;
  const QString message = _errorMessage(failure);
  debugLog(QStringLiteral("[POS FLOW] ") + describeError(failure));
  _fail(message);
  co_return false;
}

void PosFlowNotifier::selectEmissionPoint(const EmissionPoint& emissionPoint) {
  // Ignored without a message, because the running preparation chooses the point itself.
  if (state().isInitializing) return;
  if (!state().establishment) {
    _log(QStringLiteral("No se puede seleccionar EmissionPoint: no existe establecimiento."));
    return;
  }
  // An online point of another establishment is still refused, as the sale's products are checked
  // against the current one.
  if (emissionPoint.establishmentId != state().establishment->id) {
    _publish({.errorMessage = QStringLiteral("El punto de emisión no pertenece al establecimiento actual.")});
    return;
  }
  if (!emissionPoint.isOnline()) {
    _publish({.errorMessage = QStringLiteral("El punto de emisión seleccionado no se encuentra en línea.")});
    return;
  }
  _log(QStringLiteral("Cambiando punto de emisión a ") + emissionPoint.id);
  // The sale and the flow both keep the point, so both are changed here; newSale() compares the
  // two.
  ref_.read(posProvider)->setEmissionPointId(emissionPoint.id);
  _publish({.emissionPoint = emissionPoint, .clearError = true});
}

void PosFlowNotifier::selectCustomer(const Customer& customer) {
  // Who the customer is stays out of the log.
  _log(QStringLiteral("Cliente seleccionado"));
  // The sale comes first: if it raises, the flow does not show a customer the sale has not taken.
  // The resolve methods catch that and report it.
  ref_.read(posProvider)->setCustomerId(customer.id);
  _publish({.customer = customer, .clearError = true});
}

// Searches without selecting, so callers can check the record first. Expects an identification
// already normalized, since it is compared as given, and leaves the guard against a second search
// to the callers. While the notifier lives, each way out lowers isResolvingCustomer.
QCoro::Task<PosCustomerResolution> PosFlowNotifier::_findCustomer(QString identification) {
  _publish({.isResolvingCustomer = true, .clearError = true});
  const QPointer<PosFlowNotifier> self(this);
  const Ref ref = ref_;
  std::exception_ptr failure;
  try {
    const auto customers = ref.read(customersProvider);
    Clock* clock = ref.read(clockProvider);
    // The search's own completion, never a poll of the list's flags.
    QCoro::Task<> search = customers->search(identification);
    QCoro::Task<bool> within = finishesWithin(std::move(search), *clock, kCustomerLookupTimeout);
    const bool answered = co_await std::move(within);
    // With the notifier gone nothing can be published, but the caller still needs an answer and
    // gets the timeout's.
    if (!self || self->isDisposed()) co_return PosCustomerResolution::error(kCustomerLookupTimedOut);
    if (!answered) {
      _log(QStringLiteral("Error buscando cliente: ") + kCustomerLookupTimedOut);
      _publish({.isResolvingCustomer = false, .errorMessage = kCustomerLookupTimedOut});
      co_return PosCustomerResolution::error(kCustomerLookupTimedOut);
    }
    const CustomersState list = customers->state();
    // A failed search can also end normally and leave its error in the list's state, so this is
    // checked apart from the catch below and before the list is trusted.
    if (hasText(list.loadError)) {
      const QString error = *list.loadError;
      _log(QStringLiteral("Error buscando cliente: ") + error);
      _publish({.isResolvingCustomer = false, .errorMessage = error});
      co_return PosCustomerResolution::error(error);
    }
    for (const Customer& customer : list.customers) {
      // A record has to match in full once normalized: for "12345", "123-45" is taken and "123456"
      // is passed over. The first match wins.
      if (_normalizeIdentification(customer.identification) != identification) continue;
      _publish({.isResolvingCustomer = false, .clearError = true});
      co_return PosCustomerResolution::found(customer);
    }
    _publish({.isResolvingCustomer = false, .clearError = true});
    co_return PosCustomerResolution::notFound();
  } catch (...) {
    failure = std::current_exception();
  }
  const QString message = _errorMessage(failure);
  if (self && !self->isDisposed()) {
    _log(QStringLiteral("Excepción buscando cliente: ") + message);
    debugLog(describeError(failure));
    _publish({.isResolvingCustomer = false, .errorMessage = message});
  }
  co_return PosCustomerResolution::error(message);
}

QCoro::Task<PosCustomerResolution> PosFlowNotifier::resolveCustomerByIdentification(QString identification) {
  if (state().isResolvingCustomer) co_return PosCustomerResolution::error(QStringLiteral("Ya se está buscando un cliente."));
  const QString normalized = _normalizeIdentification(identification);
  // Checked after normalizing, so input such as "- -" is refused without a search.
  if (normalized.isEmpty()) co_return PosCustomerResolution::error(QStringLiteral("Ingrese una identificación válida."));
  const QPointer<PosFlowNotifier> self(this);
  PosCustomerResolution resolution = co_await _findCustomer(normalized);
  // Not found and errors pass through unchanged. A customer found after the notifier has gone is
  // returned but not selected.
  if (resolution.type != PosCustomerResolutionType::found || !self || self->isDisposed()) co_return resolution;
  try {
    self->selectCustomer(*resolution.customer);
  } catch (...) {
    // The search had succeeded, but a customer the sale did not take is no success, so the answer
    // turns into an error.
    const QString message = _errorMessage(std::current_exception());
    self->_publish({.errorMessage = message});
    co_return PosCustomerResolution::error(message);
  }
  co_return resolution;
}

// Looks up the fixed final consumer identification, with the caller supplying the texts. Unlike a
// failed lookup, which _findCustomer publishes, the refusals made here reach the caller through
// the result alone.
QCoro::Task<PosCustomerResolution> PosFlowNotifier::resolveFinalConsumer(PosFinalConsumerMessages messages) {
  if (state().isResolvingCustomer) co_return PosCustomerResolution::error(QStringLiteral("Ya se está buscando un cliente."));
  const QPointer<PosFlowNotifier> self(this);
  const PosCustomerResolution lookup = co_await _findCustomer(kFinalConsumerIdentification);
  if (!self || self->isDisposed()) co_return lookup;
  if (lookup.type == PosCustomerResolutionType::error) {
    // The lookup's own message says more than the general text, which stands in when that message
    // is blank.
    co_return PosCustomerResolution::error(hasText(lookup.message) ? *lookup.message : messages.lookupFailed);
  }
  if (lookup.type == PosCustomerResolutionType::notFound) co_return PosCustomerResolution::error(messages.notFound);
  if (!lookup.customer) co_return PosCustomerResolution::error(messages.withoutData);
  if (!lookup.customer->isFinalConsumer()) co_return PosCustomerResolution::error(messages.notFinalConsumer);
  // Every check passed: only now does the record become the sale's customer.
  try {
    self->selectCustomer(*lookup.customer);
  } catch (...) {
    debugLog(QStringLiteral("[POS CUSTOMER STEP] Error seleccionando Consumidor Final: ") +
             describeError(std::current_exception()));
    co_return PosCustomerResolution::error(QStringLiteral("No se pudo seleccionar Consumidor Final."));
  }
  co_return lookup;
}

void PosFlowNotifier::newSale() {
  _log(QStringLiteral("Iniciando nueva venta."));
  const auto pos = ref_.read(posProvider);
  // A sale restored from an earlier run was made on its own point: the next
  // one goes on the flow's.
  if (state().emissionPoint && pos->state().draft->ptoEmissionId != state().emissionPoint->id &&
      !pos->state().isFrozen()) {
    // Starts a fresh draft on the flow's point. If the flow is on point A and a restored sale was
    // made on B, the next sale is on A again.
    pos->initialize(state().emissionPoint->id);
  } else {
    // Also taken when the flow has no point yet, when both points agree, and when the sale is
    // frozen, whatever its point.
    pos->newSale();
  }
  _publish({.clearCustomer = true, .clearError = true});
}

// Runs the change at once, so the callers' lambdas may capture their arguments by reference. Just
// ArgumentError becomes a message; another exception goes on to the caller and the error on show
// stays.
void PosFlowNotifier::_changeSale(const std::function<void(PosNotifier&)>& change) {
  // The sale refuses a line it cannot invoice: the cashier reads why, and nothing changed.
  try {
    change(*ref_.read(posProvider));
  } catch (const ArgumentError& refused) {
    _publish({.errorMessage = refused.message()});
    return;
  }
  _publish({.clearError = true});
}

void PosFlowNotifier::addProduct(const Product& product, double quantity) {
  if (quantity <= 0) return;
  if (!state().establishment) {
    _publish({.errorMessage = kNoEstablishment});
    return;
  }
  // Keeps a product of another establishment, such as one still listed from before a change, out
  // of this sale.
  if (product.establishmentId != state().establishment->id) {
    _publish({.errorMessage = QStringLiteral("El producto no pertenece al establecimiento actual.")});
    return;
  }
  _changeSale([&](PosNotifier& sale) { sale.addProduct(product, quantity); });
}

// A blank id is ignored without touching the error on show; otherwise an earlier message is
// cleared once the sale has handled the removal.
void PosFlowNotifier::removeProduct(const QString& productId) {
  const QString id = productId.trimmed();
  if (id.isEmpty()) return;
  ref_.read(posProvider)->removeItem(id);
  _publish({.clearError = true});
}

void PosFlowNotifier::setProductQuantity(const QString& productId, double quantity) {
  const QString id = productId.trimmed();
  if (id.isEmpty()) return;
  // The quantity is not checked here: zero or less goes to the sale as given, and a refusal comes
  // back as the cashier's message.
  _changeSale([&](PosNotifier& sale) { sale.setItemQuantity(id, quantity); });
}

void PosFlowNotifier::setProductUnitPrice(const QString& productId, double unitPrice) {
  const QString id = productId.trimmed();
  if (id.isEmpty()) return;
  // Zero passes this check; a price below it is refused here with its own message, before the sale
  // sees it.
  if (unitPrice < 0) {
    _publish({.errorMessage = QStringLiteral("El precio del producto no puede ser negativo.")});
    return;
  }
  _changeSale([&](PosNotifier& sale) { sale.setItemUnitPrice(id, unitPrice); });
}

void PosFlowNotifier::incrementProduct(const QString& productId, double amount) {
  const QString id = productId.trimmed();
  // Written as a negation so that NaN, for which any comparison is false, is ignored along with
  // zero and negative amounts.
  if (id.isEmpty() || !(amount > 0)) return;
  _changeSale([&](PosNotifier& sale) { sale.incrementItem(id, amount); });
}

void PosFlowNotifier::decrementProduct(const QString& productId, double amount) {
  const QString id = productId.trimmed();
  if (id.isEmpty() || !(amount > 0)) return;
  // The amount is passed on as positive; how far a line may go down is left to the sale.
  ref_.read(posProvider)->decrementItem(id, amount);
  _publish({.clearError = true});
}

}  // namespace tallora
