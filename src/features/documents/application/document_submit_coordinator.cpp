#include "features/documents/application/document_submit_coordinator.h"

#include "core/async/settle.h"
#include "core/errors/app_errors.h"
#include "core/json/json_reader.h"
#include "core/money/decimal_money.h"
#include "core/network/http/http_cancel_token.h"
#include "core/network/http/http_transport_error.h"
#include "core/network/user_message.h"
#include "core/time/clock.h"
#include "features/customer/domain/entities/customer_identification_rule.h"
#include "features/documents/data/document_error.h"

#include <QJsonArray>
#include <QUuid>

#include <cmath>

namespace tallora {
namespace {

// A line value as the server or the line editor wrote it; the text itself is
// the message when it is no number.
double numberOf(const QJsonObject& line, const char* key) {
  const QJsonValue value = line.value(QLatin1String(key));
  if (const std::optional<double> number = json::machineNumber(value)) return *number;
  throw FormatException(value.isUndefined() || value.isNull() ? QStringLiteral("null") : json::textForm(value));
}

// A line is ready once its IVA is set; its ICE or IRBPNR alone does not make it so.
bool hasTaxes(const QJsonObject& line) {
  for (const QJsonValue& tax : line.value(QStringLiteral("taxes")).toArray()) {
    const QJsonValue code = tax.toObject().value(QStringLiteral("code"));
    if (json::textForm(code).trimmed() == u"2") return true;
  }
  return false;
}

const QString kRetryNote = QStringLiteral(
    " Usa «Reintentar solicitud», que envía la misma solicitud y no lo duplica, o revisa el listado de documentos.");

// A creation whose reply never came, came late or could not be read: the
// server may have made the document all the same.
QString unknownOutcome(std::exception_ptr failure) {
  try {
    std::rethrow_exception(failure);
  } catch (const HttpTransportError& e) {
    if (e.kind() == HttpTransportError::Kind::timeout || e.kind() == HttpTransportError::Kind::cancel) {
      return QStringLiteral("El servidor no respondió a tiempo: el documento puede haberse creado ya.") + kRetryNote;
    }
  } catch (...) {
  }
  return QStringLiteral("No se pudo confirmar la creación: el documento puede haberse creado ya.") + kRetryNote;
}

void check(bool holds, const char* message) {
  if (!holds) throw FormatException(QString::fromUtf8(message));
}

void checkRecord(const DocumentFormData& data, const QDateTime& now) {
  using Kind = ElectronicDocumentKind;
  check(data.kind == Kind::retention || !data.lines.isEmpty(), "Agrega al menos un detalle.");
  for (const QJsonObject& line : data.lines) check(hasTaxes(line), "Revisa el IVA de cada detalle antes de emitir.");
  if (data.kind == Kind::retention) {
    check(data.withholding && !data.withholding->taxes.isEmpty() && !data.withholding->retentions.isEmpty(),
          "Agrega los impuestos del sustento y las retenciones.");
  }
  check(data.emissionDate <= now, "La fecha de emisión no puede ser futura.");
  if (data.kind == Kind::credit || data.kind == Kind::debit || data.kind == Kind::guide) {
    // Days are the shop's: an invoice stamped in UTC late in the evening is still today's.
    check(data.emissionDate >= data.invoiceDate.toLocalTime().date().startOfDay(),
          "La emisión no puede ser anterior a la factura.");
  }
  // Every party of a document is identified as a customer is.
  if (data.party) {
    if (const auto wrong = customerIdentificationError(data.party->identificationType, data.party->identification)) {
      throw FormatException(DocumentSubmitCoordinator::kPartyIdentification + *wrong);
    }
  }
  if (data.transport) {
    if (const auto wrong = customerIdentificationError(data.transport->carrierIdentificationType,
                                                       data.transport->carrierIdentification)) {
      throw FormatException(DocumentSubmitCoordinator::kCarrierIdentification + *wrong);
    }
  }
  if (data.kind == Kind::guide && data.transport) {
    check(data.transport->endDate >= data.transport->startDate,
          "El fin del transporte debe ser posterior o igual al inicio.");
  }
  if (data.kind == Kind::retention && data.withholding) {
    check(data.withholding->documentDate <= data.emissionDate,
          "La fecha del sustento no puede ser posterior a la retención.");
    for (const DocumentRetentionRow& row : data.withholding->retentions) {
      check(QStringList{"1", "2", "6"}.contains(row.code), "Código de impuesto retenido inválido.");
    }
    // Amounts tied to the supporting document: a tax is its base × rate (a
    // cent either way for how it was rounded there), and a retention
    // withholds on no more than the document carries.
    for (const DocumentSupportTaxRow& tax : data.withholding->taxes) {
      const std::optional<double> computed = tax.computedValue();
      check(!computed || std::fabs(tax.value - *computed) <= 0.01 + 1e-9,
            "El valor de un impuesto del sustento no es su base por su porcentaje.");
    }
    for (const DocumentRetentionRow& row : data.withholding->retentions) {
      const std::optional<double> limit = data.withholding->retentionBaseLimit(row.code);
      check(!limit || row.base <= *limit + 0.005,
            "La base de una retención supera lo que carga su documento de sustento.");
    }
  }
  for (const QJsonObject& line : data.lines) {
    const double quantity = numberOf(line, "quantity");
    const double unitPrice = numberOf(line, "unitPrice");
    const double discount = numberOf(line, "discount");
    // The line's value as the document charges it: 1,5 × 2,15 is 3,23, not the binary 3,2249….
    check(discount <= DecimalMoney::lineTotal(quantity, unitPrice) + 1e-9, "El descuento supera el valor de una línea.");
    // Six decimals, as the invoice line it may come from carries them.
    check(std::fabs(quantity * 1e6 - std::round(quantity * 1e6)) <= 0.001, "La cantidad admite hasta seis decimales.");
  }
}

}  // namespace

const QString DocumentSubmitCoordinator::kPartyIdentification = QStringLiteral("Identificación del proveedor: ");
const QString DocumentSubmitCoordinator::kCarrierIdentification = QStringLiteral("Identificación del transportista: ");

DocumentSubmitCoordinator::DocumentSubmitCoordinator(std::shared_ptr<ElectronicDocumentsApi> api, QString firstKey,
                                                     Clock& clock, KeyGenerator nextKey,
                                                     std::chrono::milliseconds timeout)
    : api_(std::move(api)), key_(std::move(firstKey)), clock_(clock), nextKey_(std::move(nextKey)),
      timeout_(timeout) {}

QString DocumentSubmitCoordinator::randomKey() { return QUuid::createUuid().toString(QUuid::WithoutBraces); }

std::optional<QString> DocumentSubmitCoordinator::environmentOf(const QString& environment) {
  const QString word = environment.trimmed().toUpper();
  if (word == u"1" || word == u"TEST" || word == u"PRUEBAS") return QStringLiteral("TEST");
  if (word == u"2" || word == u"PRODUCTION" || word == u"PROD" || word == u"PRODUCCION" || word == u"PRODUCCIÓN") {
    return QStringLiteral("PRODUCTION");
  }
  return std::nullopt;
}

OrderedJsonObject DocumentSubmitCoordinator::buildRequest(const DocumentFormData& data, const QDateTime& now) {
  checkRecord(data, now);
  // An invoice that names no environment takes the company's; a document is
  // never sent to production on a guess.
  std::optional<QString> environment = environmentOf(data.environment);
  if (!environment) environment = environmentOf(data.companyEnvironment);
  if (!environment) {
    throw FormatException(
        QStringLiteral("No se pudo determinar el ambiente (pruebas o producción) de la factura. Actualiza los datos "
                       "de la empresa e inténtalo de nuevo."));
  }
  OrderedJsonObject body;
  body.insert(QStringLiteral("ptoEmissionId"), data.emissionPointId)
      .insert(QStringLiteral("environment"), *environment)
      .insert(QStringLiteral("emissionDate"), data.emissionDate.date().toString(Qt::ISODate))
      .insert(QStringLiteral("reason"), data.reason)
      .insert(QStringLiteral("paymentMethod"), data.paymentMethod);
  if (data.party) body.insertObject(QStringLiteral("party"), data.party->toJson());
  if (data.kind != ElectronicDocumentKind::retention) {
    QJsonArray lines;
    for (const QJsonObject& line : data.lines) lines.append(line);
    body.insert(QStringLiteral("lines"), lines);
  }
  if (data.transport) body.insertObject(QStringLiteral("transport"), data.transport->toJson());
  if (data.withholding) body.insertObject(QStringLiteral("withholding"), data.withholding->toJson());
  return body;
}

void DocumentSubmitCoordinator::releaseRequest() {
  if (!cachedBody_) return;
  cachedBody_.reset();
  key_ = nextKey_();
}

QCoro::Task<DocumentFormSubmitResult> DocumentSubmitCoordinator::submit(DocumentFormData data) {
  const std::shared_ptr<DocumentSubmitCoordinator> self = shared_from_this();
  if (!cachedBody_) {
    try {
      cachedBody_ = buildRequest(data, clock_.now()).toJson();
    } catch (const FormatException& e) {
      co_return DocumentFormSubmitResult{.message = e.message()};
    }
  }
  const QByteArray body = *cachedBody_;
  const QString key = key_;
  // The creation gives up after the time-out; the server may still have made
  // the document, so the kept body and key go out again on a retry.
  const auto cancel = std::make_shared<HttpCancelToken>();
  const std::unique_ptr<TimerHandle> timer = clock_.startTimer(timeout_, [cancel] { cancel->cancel(); });
  std::optional<ElectronicDocument> created;
  const std::exception_ptr failure =
      co_await settle(api_->create(data.kind, data.invoiceId, body, key, cancel), created);
  if (!failure && created && !created->id.isEmpty()) {
    co_return DocumentFormSubmitResult{.success = true, .document = created};
  }
  if (!failure) {
    // A success whose body names no document: it may exist, so the request is kept.
    co_return DocumentFormSubmitResult{
        .message = QStringLiteral("La respuesta del servidor no se pudo leer: no sabemos si el documento se creó.") +
                   kRetryNote,
        .retryable = true};
  }

  const QString message = documentError(failure);
  bool refused = false;
  std::optional<int> status;
  try {
    std::rethrow_exception(failure);
  } catch (const FormatException&) {
    // The server answered with "success" false: nothing was created.
    refused = true;
  } catch (...) {
    status = httpStatusOf(failure);
    refused = status == 400 || status == 422;
  }
  if (refused) {
    self->releaseRequest();
    co_return DocumentFormSubmitResult{.message = message};
  }
  // No answer, or a server fault: the outcome is unknown. Another status is
  // the server's own answer, whose words are shown as they are.
  const bool unknown = !status || *status >= 500 || *status == 408;
  co_return DocumentFormSubmitResult{.message = unknown ? unknownOutcome(failure) : message, .retryable = true};
}

}  // namespace tallora
