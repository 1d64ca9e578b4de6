#include "features/documents/application/document_form_model.h"

#include "core/async/detached.h"
#include "core/async/settle.h"
#include "core/json/json_reader.h"
#include "core/time/clock.h"
#include "features/documents/data/document_error.h"

#include <QJsonArray>

namespace tallora {
namespace {

double numberOr0(const QJsonValue& value) {
  if (value.isDouble()) return value.toDouble();
  bool ok = false;
  const double number = json::textForm(value).trimmed().toDouble(&ok);
  return ok ? number : 0;
}

QString plainNumber(double value) { return json::textForm(value); }

QJsonArray ivaEntry(const QJsonValue& percentageCode, const QJsonValue& rate) {
  return QJsonArray{QJsonObject{{QStringLiteral("code"), QStringLiteral("2")},
                                {QStringLiteral("percentageCode"), percentageCode},
                                {QStringLiteral("rate"), rate}}};
}

}  // namespace

const QString DocumentFormModel::kTenantChanged = QStringLiteral(
    "Sesión cambiada: la empresa activa ya no es la de esta factura. Cierra el formulario y vuelve a abrirlo desde "
    "una factura de esta empresa.");

DocumentFormModel::DocumentFormModel(ElectronicDocumentKind kind, InvoiceDetail invoice, Services services,
                                     QObject* parent)
    : QObject(parent), kind_(kind), invoice_(std::move(invoice)), services_(std::move(services)) {
  const QString today = services_.clock->now().date().toString(Qt::ISODate);
  fields_ = {
      {QStringLiteral("emissionDate"), today},
      {QStringLiteral("ptoEmissionId"), invoice_.ptoEmissionId},
      {QStringLiteral("startDate"), today},
      {QStringLiteral("endDate"), today},
      {QStringLiteral("documentDate"), invoice_.emissionDate.date().toString(Qt::ISODate)},
      // Establishment, emission point and sequential of a 49-digit access key.
      {QStringLiteral("documentNumber"), invoice_.accessKey.size() == 49 ? invoice_.accessKey.mid(24, 15) : QString()},
      {QStringLiteral("authorizationNumber"), invoice_.authorizationNumber},
      {QStringLiteral("supportCode"), QStringLiteral("01")},
      {QStringLiteral("documentCode"), QStringLiteral("01")},
      {QStringLiteral("totalWithoutTaxes"), plainNumber(invoice_.totalWithoutTaxes)},
      {QStringLiteral("total"), plainNumber(invoice_.totalValue)},
  };
}

void DocumentFormModel::start() {
  if (kind_ == ElectronicDocumentKind::credit || kind_ == ElectronicDocumentKind::guide) runDetached(loadSource());
}

QCoro::Task<> DocumentFormModel::loadSource() {
  const QPointer<DocumentFormModel> self(this);
  loading_ = true;
  error_.reset();
  emit changed();
  const std::shared_ptr<ElectronicDocumentsApi> api = services_.coordinator->api();
  std::optional<QList<QJsonObject>> source;
  const std::exception_ptr failure = co_await settle(api->sourceLines(kind_, invoice_.id), source);
  if (!self) co_return;
  if (failure) {
    self->error_ = documentError(failure);
  } else {
    QList<QJsonObject> lines;
    for (QJsonObject line : *source) {
      const QJsonValue discount = line.value(QStringLiteral("discount"));
      line.insert(QStringLiteral("discount"), discount.isUndefined() || discount.isNull() ? QJsonValue(0) : discount);
      line.insert(QStringLiteral("taxes"), QJsonArray());
      line.insert(QStringLiteral("restock"), false);
      lines << line;
    }
    self->lines_ = lines;
    co_await prefillLineTaxes(self, self->services_.taxes, self->services_.products);
    if (!self) co_return;
  }
  self->loading_ = false;
  emit self->changed();
}

QCoro::Task<> DocumentFormModel::prefillLineTaxes(QPointer<DocumentFormModel> self,
                                                  std::shared_ptr<TaxRepository> taxes,
                                                  std::shared_ptr<GetProductUseCase> products) {
  // Any failure leaves the lines with their IVA pending, for the user to set.
  std::optional<QList<Tax>> rates;
  co_await settle(taxes->getTaxesByType(TaxType::iva), rates);
  if (!rates) co_return;
  QList<Tax> active;
  for (const Tax& rate : *rates) {
    if (rate.status) active << rate;
  }
  if (!self || active.isEmpty() || self->lines_.isEmpty()) co_return;
  QStringList ids;
  for (const QJsonObject& line : self->lines_) {
    const QString id = json::textForm(line.value(QStringLiteral("productId"))).trimmed();
    if (!id.isEmpty() && id != u"null" && !ids.contains(id)) ids << id;
  }
  QHash<QString, QString> taxOfProduct;
  for (const QString& id : ids) {
    std::optional<Product> product;
    co_await settle(products->execute(id), product);
    if (!self) co_return;
    if (!product) continue;
    self->knownProducts_.insert(id);
    if (product->service) self->serviceProducts_.insert(id);
    taxOfProduct.insert(id, product->taxIvaId);
  }
  for (QJsonObject& line : self->lines_) {
    const QString taxId = taxOfProduct.value(json::textForm(line.value(QStringLiteral("productId"))).trimmed());
    if (taxId.isEmpty()) continue;
    for (const Tax& rate : active) {
      if (rate.id != taxId) continue;
      line.insert(QStringLiteral("taxes"), ivaEntry(rate.code, rate.fee));
      break;
    }
  }
}

void DocumentFormModel::saveLine(std::optional<int> index, QJsonObject row) {
  const QJsonValue code = row.take(QStringLiteral("percentageCode"));
  const QJsonValue rate = row.take(QStringLiteral("rate"));
  row.insert(QStringLiteral("taxes"), ivaEntry(code, rate));
  if (index && *index >= 0 && *index < lines_.size()) {
    lines_[*index] = row;
  } else {
    lines_ << row;
  }
  emit changed();
}

void DocumentFormModel::removeLine(int index) {
  if (index < 0 || index >= lines_.size()) return;
  lines_.removeAt(index);
  emit changed();
}

void DocumentFormModel::saveTaxRow(bool retention, std::optional<int> index, const QJsonObject& row) {
  QList<QJsonObject>& rows = retention ? retentions_ : supportTaxes_;
  if (index && *index >= 0 && *index < rows.size()) {
    rows[*index] = row;
  } else {
    rows << row;
  }
  emit changed();
}

void DocumentFormModel::removeTaxRow(bool retention, int index) {
  QList<QJsonObject>& rows = retention ? retentions_ : supportTaxes_;
  if (index < 0 || index >= rows.size()) return;
  rows.removeAt(index);
  emit changed();
}

QCoro::Task<QList<Tax>> DocumentFormModel::activeIvaRates() {
  const std::shared_ptr<TaxRepository> taxes = services_.taxes;
  const QList<Tax> rates = co_await taxes->getTaxesByType(TaxType::iva);
  QList<Tax> active;
  for (const Tax& rate : rates) {
    if (rate.status) active << rate;
  }
  co_return active;
}

bool DocumentFormModel::canAddLines() const {
  switch (kind_) {
    case ElectronicDocumentKind::debit:
    case ElectronicDocumentKind::liquidation: return true;
    case ElectronicDocumentKind::guide: return internalTransfer_;
    default: return false;
  }
}

std::optional<bool> DocumentFormModel::isService(const QJsonObject& line) const {
  const QString id = json::textForm(line.value(QStringLiteral("productId"))).trimmed();
  if (line.value(QStringLiteral("productId")).isUndefined() || id.isEmpty() || !knownProducts_.contains(id)) {
    return std::nullopt;
  }
  return serviceProducts_.contains(id);
}

QString DocumentFormModel::lineKind(const QJsonObject& line) const {
  const std::optional<bool> service = isService(line);
  if (!service) return QStringLiteral("unknown");
  return *service ? QStringLiteral("service") : QStringLiteral("product");
}

QStringList DocumentFormModel::steps() const {
  if (documentKindHasDataStep(kind_)) return {QStringLiteral("Emisión"), QStringLiteral("Datos"), QStringLiteral("Detalles")};
  return {QStringLiteral("Emisión"), QStringLiteral("Detalles")};
}

void DocumentFormModel::goToStep(int index) {
  if (index < 0 || index > detailsIndex() || index == step_) return;
  step_ = index;
  emit changed();
}

void DocumentFormModel::setError(const std::optional<QString>& message) {
  error_ = message;
  emit changed();
}

void DocumentFormModel::setPaymentMethod(const QString& code) { paymentMethod_ = code; }
void DocumentFormModel::setPartyType(const QString& code) { partyType_ = code; }
void DocumentFormModel::setCarrierType(const QString& code) { carrierType_ = code; }
void DocumentFormModel::setRelatedParty(bool on) { relatedParty_ = on; }

void DocumentFormModel::setInternalTransfer(bool on) {
  internalTransfer_ = on;
  lines_.clear();
  emit changed();
  if (!on) runDetached(loadSource());
}

double DocumentFormModel::lineTotal(const QJsonObject& line) {
  return numberOr0(line.value(QStringLiteral("quantity"))) * numberOr0(line.value(QStringLiteral("unitPrice"))) -
         numberOr0(line.value(QStringLiteral("discount")));
}

double DocumentFormModel::subtotal() const {
  double sum = 0;
  for (const QJsonObject& line : lines_) sum += lineTotal(line);
  return sum;
}

double DocumentFormModel::ivaTotal() const {
  double sum = 0;
  for (const QJsonObject& line : lines_) {
    double rates = 0;
    for (const QJsonValue& tax : line.value(QStringLiteral("taxes")).toArray()) {
      rates += numberOr0(tax.toObject().value(QStringLiteral("rate")));
    }
    sum += lineTotal(line) * rates / 100;
  }
  return sum;
}

QDateTime DocumentFormModel::dateField(const QString& key) const {
  const QDate date = QDate::fromString(field(key).trimmed(), Qt::ISODate);
  return date.isValid() ? date.startOfDay() : services_.clock->now();
}

DocumentFormData DocumentFormModel::formData() const {
  const auto text = [this](const char* key) { return field(QString::fromLatin1(key)).trimmed(); };
  DocumentFormData data;
  data.kind = kind_;
  data.invoiceId = invoice_.id;
  data.emissionPointId = text("ptoEmissionId");
  data.emissionDate = dateField(QStringLiteral("emissionDate"));
  data.invoiceDate = invoice_.emissionDate;
  data.environment = invoice_.environment;
  data.companyEnvironment = services_.companyEnvironment;
  data.reason = text("reason");
  data.paymentMethod = paymentMethod_;
  data.lines = lines_;
  if (kind_ == ElectronicDocumentKind::retention || kind_ == ElectronicDocumentKind::liquidation) {
    const QString email = text("email");
    data.party = DocumentPartyData{partyType_, text("identification"), text("name"), text("address"),
                                   email.isEmpty() ? std::nullopt : std::optional<QString>(email)};
  }
  if (kind_ == ElectronicDocumentKind::guide) {
    data.transport = DocumentTransportData{text("originAddress"), text("destinationAddress"), text("carrierName"),
                                           carrierType_, text("carrierIdentification"), text("plate"), text("route"),
                                           dateField(QStringLiteral("startDate")), dateField(QStringLiteral("endDate")),
                                           internalTransfer_};
  }
  if (kind_ == ElectronicDocumentKind::retention) {
    bool ok = false;
    const double withoutTaxes = text("totalWithoutTaxes").toDouble(&ok);
    bool totalOk = false;
    const double total = text("total").toDouble(&totalOk);
    data.withholding = DocumentWithholdingData{text("supportCode"), text("documentCode"), text("documentNumber"),
                                               text("authorizationNumber"), dateField(QStringLiteral("documentDate")),
                                               ok ? withoutTaxes : 0, totalOk ? total : 0, relatedParty_,
                                               supportTaxes_, retentions_};
  }
  return data;
}

void DocumentFormModel::unlock() {
  locked_ = false;
  // What the user edits from now on is what goes out, under a new key.
  services_.coordinator->releaseRequest();
}

QCoro::Task<> DocumentFormModel::submit() {
  if (submitting_ || finished_) co_return;
  const QPointer<DocumentFormModel> self(this);
  const std::shared_ptr<DocumentSubmitCoordinator> coordinator = services_.coordinator;
  if (services_.currentTenant && services_.currentTenant() != coordinator->api()->tenantId()) {
    setError(kTenantChanged);
    co_return;
  }
  submitting_ = true;
  locked_ = true;
  error_.reset();
  emit changed();
  const DocumentFormSubmitResult result = co_await coordinator->submit(formData());
  if (!self) co_return;
  if (result.success && result.document) {
    self->finished_ = true;
    emit self->finished(*result.document);
    co_return;
  }
  self->submitting_ = false;
  self->error_ = result.message;
  if (!result.retryable) self->unlock();
  emit self->changed();
}

}  // namespace tallora
