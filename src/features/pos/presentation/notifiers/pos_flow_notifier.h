#pragma once

#include "core/providers/ref.h"
#include "core/providers/state_notifier.h"
#include "features/pos/domain/entities/pos_customer_resolution.h"
#include "features/pos/presentation/state/pos_flow_state.h"
#include "features/product/domain/entities/product.h"

#include <QCoroTask>
#include <QString>

#include <chrono>
#include <exception>
#include <functional>
#include <optional>

namespace tallora {

class PosNotifier;

// What a final-consumer lookup answers when it cannot select the record: each
// screen that offers the final consumer words these its own way. A lookup
// error that carries its own message keeps it.
struct PosFinalConsumerMessages {
  QString lookupFailed = QStringLiteral("No se pudo obtener Consumidor Final.");
  QString notFound = QStringLiteral(
      "No se encontró el registro de Consumidor Final. Este cliente debe existir previamente en el sistema.");
  QString withoutData = QStringLiteral("Se encontró Consumidor Final, pero no se recibieron los datos del cliente.");
  QString notFinalConsumer =
      QStringLiteral("El cliente obtenido con la identificación 9999999999999 no corresponde a Consumidor Final.");
};

// Decides where and to whom the sale is made: takes the selected online
// establishment and its first online emission point, starts the sale's draft
// there and loads the establishment's products; changes the establishment or
// the emission point on request; finds and selects the customer; and offers
// the product operations that check a product belongs to the establishment.
//
// `isInitializing` holds for the whole of `initialize` and
// `selectEstablishment`, so no initialisation starts while one runs and no
// establishment is picked during an initialisation. A pick while another
// pick loads is taken: the state shows it pending and the last pick wins (an
// earlier one's late replies change nothing). `isResolvingCustomer` keeps a
// second customer lookup out. Nothing raises but the sale notifier's
// argument errors of the product operations and `selectCustomer`.
class PosFlowNotifier final : public StateNotifier<PosFlowState> {
 public:
  // How long a customer lookup waits for the customer list's search.
  static constexpr std::chrono::milliseconds kCustomerLookupTimeout{15000};
  static inline const QString kCustomerLookupTimedOut =
      QStringLiteral("La búsqueda del cliente tardó demasiado. Inténtalo de nuevo.");

  // Reads the establishments, emission points, products, customers, sale and
  // clock providers through `ref` when it needs them.
  explicit PosFlowNotifier(Ref ref, QObject* parent = nullptr);

  static PosFlowState build() { return PosFlowState{}; }

  // True when the point of sale is ready; otherwise the reason is the state's error.
  QCoro::Task<bool> initialize();
  // True when the sale moved to that establishment (a new draft on its first
  // online emission point, its products loaded); false when refused, failed
  // or overtaken by a later pick.
  QCoro::Task<bool> selectEstablishment(Establishment establishment);
  // Another emission point of the flow's establishment, for the same draft.
  void selectEmissionPoint(const EmissionPoint& emissionPoint);

  // Makes the customer the sale's customer.
  void selectCustomer(const Customer& customer);
  // Searches the shared customer list for the identification (blanks and
  // hyphens ignored) and selects the customer found.
  QCoro::Task<PosCustomerResolution> resolveCustomerByIdentification(QString identification);
  // The final consumer ("9999999999999") as the sale's customer, selected
  // only once the record found is checked to be the final consumer; the
  // answer's message says what went wrong otherwise, in `messages`' words.
  QCoro::Task<PosCustomerResolution> resolveFinalConsumer(PosFinalConsumerMessages messages);
  QCoro::Task<PosCustomerResolution> resolveFinalConsumer() { return resolveFinalConsumer(PosFinalConsumerMessages()); }

  void newSale();
  std::optional<QString> establishmentId() const;

  void addProduct(const Product& product, double quantity = 1);
  void removeProduct(const QString& productId);
  void setProductQuantity(const QString& productId, double quantity);
  void setProductUnitPrice(const QString& productId, double unitPrice);
  void incrementProduct(const QString& productId, double amount = 1);
  void decrementProduct(const QString& productId, double amount = 1);

  static QString _normalizeIdentification(const QString& identification);
  static QString _errorMessage(std::exception_ptr error);
  static void _log(const QString& text);

 private:
  // The lookup without its selection: the customer found, not found, or the error.
  QCoro::Task<PosCustomerResolution> _findCustomer(QString identification);
  std::optional<EmissionPoint> _resolveEmissionPoint(const QList<EmissionPoint>& points) const;
  void _publish(const PosFlowState::Patch& patch) { setState(state().copyWith(patch)); }
  // Applies `change` to the sale and publishes its refusal, or no error.
  void _changeSale(const std::function<void(PosNotifier&)>& change);
  // Ends an initialisation with `message`, keeping what `patch` sets.
  void _fail(const QString& message, PosFlowState::Patch patch = {});

  Ref ref_;
  quint64 lastPick_ = 0;  // raised by every establishment pick
};

}  // namespace tallora
