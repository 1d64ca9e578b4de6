/*
 * Holds the state and the rules of the form that issues a document from an invoice, from prefilled
 * fields to submission. `loadSource` reads the invoice's lines, `leftToCredit` reduces them to
 * what earlier credit notes left, and `prefillLineTaxes` then adds their taxes. `lines_` and
 * `sourceOf_` run in step: entry i of `sourceOf_` is the position in `source_` that line i came
 * from, or -1 when it has none. Whatever edits one list has to edit the other. `submit` checks
 * digits and credit limits before it hands `formData` to the coordinator.
 */
#include "features/documents/application/document_form_model.h"

#include "core/async/detached.h"
#include "core/async/settle.h"
#include "core/json/json_reader.h"
#include "core/money/decimal_money.h"
#include "core/money/invoice_line_credit.h"
#include "core/money/money_text.h"
#include "core/text/decimal_input.h"
#include "core/time/clock.h"
#include "features/documents/data/document_error.h"
#include "features/documents/domain/document_row_number.h"

#include <QJsonArray>

#include <algorithm>
#include <cmath>

namespace tallora {
namespace {

QString taxCode(const QJsonValue& tax) { return json::textForm(tax.toObject().value(QStringLiteral("code"))).trimmed(); }

QString plainNumber(double value) { return json::textForm(value); }

QJsonObject taxEntry(const QString& code, const QJsonValue& percentageCode, const QJsonValue& rate) {
  return QJsonObject{{QStringLiteral("code"), code},
                     {QStringLiteral("percentageCode"), percentageCode},
                     {QStringLiteral("rate"), rate}};
}

QJsonObject ivaEntry(const QJsonValue& percentageCode, const QJsonValue& rate) {
  return taxEntry(DocumentFormModel::kIvaCode, percentageCode, rate);
}

// Replaces the row at `index`, or appends one when there is none.
template <typename Row>
void storeRow(QList<Row>& rows, std::optional<int> index, const Row& row) {
  if (index && *index >= 0 && *index < rows.size()) {
    rows[*index] = row;
  } else {
    rows << row;
  }
}

// The rows less the one at `index` (none: all of them).
template <typename Row>
QList<Row> without(QList<Row> rows, std::optional<int> index) {
  // `rows` is a copy, so the caller's list keeps the row; `roomFor` relies on this to leave out
  // the row being edited.
  if (index && *index >= 0 && *index < rows.size()) rows.removeAt(*index);
  return rows;
}

// The messages of the checks on what the data step holds.
bool belongsToDataStep(const QString& message) {
  // `submit` compares these with the message it gets back, so the wording has to match exactly; a
  // text reworded elsewhere would no longer bring the user to the data step. The two
  // identification messages are matched by their beginning, whatever follows it.
  static const QStringList messages{QStringLiteral("Agrega los impuestos del sustento y las retenciones."),
                                    QStringLiteral("La fecha del sustento no puede ser posterior a la retención."),
                                    QStringLiteral("Código de impuesto retenido inválido."),
                                    QStringLiteral("El valor de un impuesto del sustento no es su base por su "
                                                   "porcentaje."),
                                    QStringLiteral("La base de una retención supera lo que carga su documento de "
                                                   "sustento."),
                                    QStringLiteral("El fin del transporte debe ser posterior o igual al inicio.")};
  return messages.contains(message) || message.startsWith(DocumentSubmitCoordinator::kPartyIdentification) ||
         message.startsWith(DocumentSubmitCoordinator::kCarrierIdentification);
}

}  // namespace

const QString DocumentFormModel::kIvaCode = QStringLiteral("2");
const QString DocumentFormModel::kIceCode = QStringLiteral("3");
const QString DocumentFormModel::kIrbpnrCode = QStringLiteral("5");

const QString DocumentFormModel::kTenantChanged = QStringLiteral(
    "Sesión cambiada: la empresa activa ya no es la de esta factura. Cierra el formulario y vuelve a abrirlo desde "
    "una factura de esta empresa.");

DocumentFormModel::DocumentFormModel(ElectronicDocumentKind kind, InvoiceDetail invoice, Services services,
                                     QObject* parent)
    : QObject(parent), kind_(kind), invoice_(std::move(invoice)), services_(std::move(services)) {
  // The local day, not the UTC one: at 20:00 in a UTC-5 zone the UTC date is already tomorrow's.
  const QString today = services_.clock->now().toLocalTime().date().toString(Qt::ISODate);
  // The same defaults are set for each kind, and `formData` picks those its kind needs. An access
  // key of any length but 49 leaves the document number empty, rather than filled with digits cut
  // from the wrong place.
  fields_ = {
      {QStringLiteral("emissionDate"), today},
      {QStringLiteral("ptoEmissionId"), invoice_.ptoEmissionId},
      {QStringLiteral("startDate"), today},
      {QStringLiteral("endDate"), today},
      // The invoice's day in the shop, whatever zone its stamp was written in.
      {QStringLiteral("documentDate"), invoice_.emissionDate.toLocalTime().date().toString(Qt::ISODate)},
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
  // The other kinds do not begin from the invoice's lines; their rows come from the user.
  if (kind_ == ElectronicDocumentKind::credit || kind_ == ElectronicDocumentKind::guide) runDetached(loadSource());
}

QCoro::Task<> DocumentFormModel::loadSource() {
  const QPointer<DocumentFormModel> self(this);
  loading_ = true;
  error_.reset();
  refusal_ = false;
  emit changed();
  const std::shared_ptr<ElectronicDocumentsApi> api = services_.coordinator->api();
  const QString invoiceId = invoice_.id;
  std::optional<QList<QJsonObject>> source;
  // `settle` hands a failure back instead of throwing it, and `source` holds a value when there is
  // none.
  std::exception_ptr failure = co_await settle(api->sourceLines(kind_, invoiceId), source);
  if (!self) co_return;
  // A credit note offers what the invoice's earlier credit notes left: when
  // they cannot be read, nothing is offered rather than the whole invoice again.
  std::optional<QList<DocumentDetailLine>> credited = QList<DocumentDetailLine>();
  // Kinds other than credit skip this read and go on with the empty list set above.
  if (!failure && kind_ == ElectronicDocumentKind::credit) {
    const std::exception_ptr unread = co_await settle(api->creditedLines(invoiceId), credited);
    if (!self) co_return;
    failure = unread;
  }
  if (failure) {
    // The lines stay as they were; only the error is new.
    self->error_ = documentError(failure);
  } else {
    QList<QJsonObject> lines;
    for (QJsonObject line : *source) {
      const QJsonValue discount = line.value(QStringLiteral("discount"));
      line.insert(QStringLiteral("discount"), discount.isUndefined() || discount.isNull() ? QJsonValue(0) : discount);
      // Replaces whatever taxes the source sent. An empty list means the IVA is still pending,
      // until the prefill below or the user sets it.
      line.insert(QStringLiteral("taxes"), QJsonArray());
      line.insert(QStringLiteral("restock"), false);
      lines << line;
    }
    // Has to run before the prefill, which writes the invoiced rates into `source_` through the
    // `sourceOf_` built here.
    self->lines_ = self->leftToCredit(lines, *credited);
    // Tells an invoice already credited in full from one that had no lines to offer.
    self->nothingLeft_ = self->kind_ == ElectronicDocumentKind::credit && !lines.isEmpty() && self->lines_.isEmpty();
    // Awaited while `loading_` is still true, so the page is told of the lines once their taxes
    // have been tried.
    co_await prefillLineTaxes(self, self->services_.taxes, self->services_.products);
    if (!self) co_return;
  }
  self->loading_ = false;
  emit self->changed();
}

// Works through `self` and shared pointers of its own, so a form closed during a wait ends the
// work before any member is touched. It reads the active IVA rates, then each distinct product,
// then the ICE and IRBPNR lists if a product needs them. The final loop over the lines has no wait
// in it, so the list cannot change beneath the reference it holds.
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
    // A JSON null arrives here as the text "null" and is skipped like an empty id. Lines that
    // share a product cause one read.
    if (!id.isEmpty() && id != u"null" && !ids.contains(id)) ids << id;
  }
  QHash<QString, Product> productOf;
  bool otherTaxes = false;
  for (const QString& id : ids) {
    std::optional<Product> product;
    co_await settle(products->execute(id), product);
    if (!self) co_return;
    // The lines of a product that could not be read keep their empty taxes, and `isService` has no
    // answer for them.
    if (!product) continue;
    self->knownProducts_.insert(id);
    if (product->service) self->serviceProducts_.insert(id);
    productOf.insert(id, *product);
    otherTaxes = otherTaxes || product->taxIceId || product->taxIrbpnrId;
  }
  // The invoice carried its lines' ICE and IRBPNR as well: a credit note
  // returns them too, or crediting a whole invoice would not come to its total.
  QList<Tax> others;
  if (otherTaxes) {
    for (TaxType type : {TaxType::ice, TaxType::irbpnr}) {
      std::optional<QList<Tax>> listed;
      co_await settle(taxes->getTaxesByType(type), listed);
      if (!self) co_return;
      if (listed) others << *listed;
    }
  }
  // The product's own fee wins over the listed one. An id missing from the lists still gives an
  // entry when the product has a fee: 0.02 gives an empty percentage code with rate 0.02. With
  // neither, the tax is left out. Unlike the IVA rates, these lists are not filtered by status.
  const auto otherEntry = [&others](const QString& code, const std::optional<QString>& id,
                                    const std::optional<double>& fee) -> std::optional<QJsonObject> {
    if (!id || id->trimmed().isEmpty()) return std::nullopt;
    for (const Tax& rate : others) {
      if (rate.id == *id) return taxEntry(code, rate.code, fee.value_or(rate.fee));
    }
    if (!fee) return std::nullopt;
    return taxEntry(code, QString(), *fee);
  };
  for (qsizetype i = 0; i < self->lines_.size(); ++i) {
    QJsonObject& line = self->lines_[i];
    const auto product = productOf.constFind(json::textForm(line.value(QStringLiteral("productId"))).trimmed());
    if (product == productOf.cend()) continue;
    QJsonArray entries;
    for (const Tax& rate : active) {
      // Only active rates are searched, so a product whose IVA rate is no longer active gets no
      // IVA entry.
      if (product->taxIvaId.isEmpty() || rate.id != product->taxIvaId) continue;
      entries.append(ivaEntry(rate.code, rate.fee));
      break;
    }
    // Taken before the other taxes are appended; after that, a list with entries would no longer
    // prove that the IVA was found.
    const bool ivaKnown = !entries.isEmpty();
    if (const auto ice = otherEntry(kIceCode, product->taxIceId, product->taxIceFee)) entries.append(*ice);
    if (const auto irbpnr = otherEntry(kIrbpnrCode, product->taxIrbpnrId, product->taxIrbpnrFee)) {
      entries.append(*irbpnr);
    }
    line.insert(QStringLiteral("taxes"), entries);
    // The rates the invoice charged its line at, which a note returning it gives back.
    const int position = i < self->sourceOf_.size() ? self->sourceOf_[i] : -1;
    // Stays unset when the IVA was not found. `ledgerOf` then uses the rates of the line itself,
    // and `otherTaxes` has nothing to hold the user's choice against.
    if (ivaKnown && position >= 0 && position < self->source_.size()) self->source_[position].rates = ratesOf(line);
  }
}

namespace {

InvoiceLineCredit::Return returnOf(const QJsonObject& line) {
  return {documentNumberOr0(line.value(QStringLiteral("quantity"))),
          documentNumberOr0(line.value(QStringLiteral("unitPrice"))),
          documentNumberOr0(line.value(QStringLiteral("discount")))};
}

QString productOf(const QJsonObject& line) {
  return json::textForm(line.value(QStringLiteral("productId"))).trimmed();
}

}  // namespace

// Builds the ledger anew at each call from the invoice line and the returns recorded so far, so it
// follows changes to `source_`. `rates` counts only where the invoice's own are unknown.
// `position` is not checked here: callers pass a valid one.
InvoiceLineCredit DocumentFormModel::ledgerOf(int position, const DecimalMoney::LineRates& rates) const {
  const SourceLine& source = source_[position];
  InvoiceLineCredit ledger(source.line.quantity, source.line.unitPrice, source.line.discount,
                           source.rates.value_or(rates));
  for (const InvoiceLineCredit::Return& earlier : source.returns) ledger.add(earlier);
  return ledger;
}

// Resets the bookkeeping, charges each earlier return to an invoice line, then offers what
// remains. With 10 units invoiced and an earlier note returning 4 of them, the line is offered
// with 6. The result becomes `lines_`, and `sourceOf_` is filled in the same order.
QList<QJsonObject> DocumentFormModel::leftToCredit(const QList<QJsonObject>& source,
                                                   const QList<DocumentDetailLine>& credited) {
  invoiced_.clear();
  sourceOf_.clear();
  source_.clear();
  creditedValue_ = 0;
  for (const QJsonObject& line : source) {
    const QString id = json::textForm(line.value(QStringLiteral("invoiceLineId"))).trimmed();
    // Each invoice line is entered, even one that will not be offered, so a position means the
    // same line in `source`, `source_` and `invoiced_`. The text "null" becomes an empty id, which
    // no return can name.
    source_ << SourceLine{returnOf(line), id == u"null" ? QString() : id, productOf(line), std::nullopt, {}};
  }
  // Earlier credit notes do not limit the other kinds: each line is offered whole and maps to its
  // own position.
  if (kind_ != ElectronicDocumentKind::credit) {
    for (qsizetype i = 0; i < source.size(); ++i) {
      invoiced_ << InvoicedLine{documentNumberOr0(source[i].value(QStringLiteral("quantity"))), lineTotal(source[i])};
      sourceOf_ << int(i);
    }
    return source;
  }
  for (const DocumentDetailLine& earlier : credited) {
    const InvoiceLineCredit::Return returned{documentNumberOr0(earlier.quantity), documentNumberOr0(earlier.unitPrice),
                                             documentNumberOr0(earlier.discount)};
    // A returned line counts against the invoice line it names; one that
    // names none spreads over the invoice's lines of its product at its price once.
    qsizetype named = -1;
    // An empty id ends the loop at once. An id that no invoice line has also leaves `named` at -1,
    // and the return is then spread by product like an unnamed one.
    for (qsizetype i = 0; i < source_.size() && !earlier.invoiceLineId.isEmpty(); ++i) {
      if (source_[i].id == earlier.invoiceLineId) named = i;
    }
    if (named >= 0) {
      source_[named].returns.push_back(returned);
      continue;
    }
    QList<int> candidates;
    std::vector<InvoiceLineCredit::Reach> reach;
    for (qsizetype i = 0; i < source_.size(); ++i) {
      if (source_[i].productId != earlier.productId.trimmed()) continue;
      candidates << int(i);
      // The ledger already counts the returns recorded in earlier rounds. If two lines of a
      // product had 3 and 5 units left and the last return took the 3, this one sees 0 and 5.
      // Rates are left at their defaults because only the quantity is read.
      reach.push_back({ledgerOf(int(i), {}).quantityLeft(), source_[i].line.unitPrice});
    }
    const std::vector<InvoiceLineCredit::Return> parts = InvoiceLineCredit::spread(returned, reach);
    // `parts` is read by the index of `candidates`, so both have to keep the same order. Parts of
    // zero are not recorded, which leaves an untouched line without returns and its fields as
    // invoiced.
    for (qsizetype k = 0; k < candidates.size(); ++k) {
      if (parts[k].quantity > 0) source_[candidates[k]].returns.push_back(parts[k]);
    }
  }
  QList<QJsonObject> lines;
  for (qsizetype i = 0; i < source.size(); ++i) {
    QJsonObject line = source[i];
    const InvoiceLineCredit ledger = ledgerOf(int(i), {});
    // Recorded for spent lines too, before they are skipped, so that positions still match
    // `source_`.
    invoiced_ << InvoicedLine{ledger.quantityLeft(), ledger.valueLeft()};
    // Adds up what earlier notes took from each line; `overInvoice` subtracts it from the
    // invoice's value without taxes.
    creditedValue_ += ledger.invoicedValue() - ledger.valueLeft();
    // A line given away (worth nothing) stays until its quantity is returned.
    if (ledger.quantityLeft() <= 0 || (ledger.invoicedValue() > 0 && ledger.valueLeft() <= 0)) continue;
    if (!source_[i].returns.empty()) {
      // The rest of the line, its own fields worth exactly what is left.
      const InvoiceLineCredit::Return rest = ledger.rest();
      line.insert(QStringLiteral("quantity"), rest.quantity);
      line.insert(QStringLiteral("unitPrice"), rest.unitPrice);
      line.insert(QStringLiteral("discount"), rest.discount);
    }
    lines << line;
    // Skipped lines make the two numberings differ: when the first of three invoice lines is
    // spent, `sourceOf_` holds 1 and 2 for the two lines offered.
    sourceOf_ << int(i);
  }
  creditedValue_ = DecimalMoney::roundToCents(creditedValue_);
  return lines;
}

// Gives the ledger a line of the form is judged by. There is none for other kinds or for a line
// whose source is -1; such a line is priced from its own fields.
std::optional<InvoiceLineCredit> DocumentFormModel::creditLedger(int index) const {
  if (kind_ != ElectronicDocumentKind::credit || index < 0 || index >= sourceOf_.size() || index >= lines_.size()) {
    return std::nullopt;
  }
  const int position = sourceOf_[index];
  if (position < 0 || position >= source_.size()) return std::nullopt;
  // At the rates the invoice charged; the line's own only where those are not known.
  return ledgerOf(position, ratesOf(lines_[index]));
}

namespace {

// A row as the line editor gives it back, or a line: the line it makes.
QJsonObject asLine(const QJsonObject& row) {
  // A `rate` at the top level marks an editor's row; in a stored line the rate sits inside
  // `taxes`.
  return row.contains(QStringLiteral("rate")) ? DocumentFormModel::lineOf(row) : row;
}

// The rates a line names, as a message says them: "IVA 15 %".
QString ratesText(const DecimalMoney::LineRates& rates) {
  QString text = QStringLiteral("IVA ") + json::textForm(rates.ivaPercent) + QStringLiteral(" %");
  if (rates.icePercent > 0) text += QStringLiteral(", ICE ") + json::textForm(rates.icePercent) + QStringLiteral(" %");
  if (rates.irbpnrPerUnit > 0) {
    text += QStringLiteral(", IRBPNR ") + MoneyText::format(rates.irbpnrPerUnit) + QStringLiteral(" por unidad");
  }
  return text;
}

}  // namespace

// Returns the message for a line whose taxes differ from those the invoice charged, and nothing
// when they agree or the invoiced rates are unknown. If the invoice charged IVA 15 and the row
// says 0, the message names the 15.
std::optional<QString> DocumentFormModel::otherTaxes(int index, const QJsonObject& row) const {
  if (kind_ != ElectronicDocumentKind::credit || index < 0 || index >= sourceOf_.size()) return std::nullopt;
  const int position = sourceOf_[index];
  if (position < 0 || position >= source_.size() || !source_[position].rates) return std::nullopt;
  const DecimalMoney::LineRates& invoiced = *source_[position].rates;
  if (ratesOf(asLine(row)) == invoiced) return std::nullopt;
  return QStringLiteral("La factura cobró esta línea con ") + ratesText(invoiced) +
         QStringLiteral(": la nota de crédito devuelve esos impuestos.");
}

std::optional<double> DocumentFormModel::overCredit(int index, const QJsonObject& row) const {
  const std::optional<InvoiceLineCredit> ledger = creditLedger(index);
  // The row is fitted before it is judged, so cents that come only from the rounding of earlier
  // notes do not count as passing. When the row does pass, the value left is returned as the limit
  // to show.
  if (!ledger || !ledger->passes(ledger->fitted(returnOf(row)))) return std::nullopt;
  return ledger->valueLeft();
}

double DocumentFormModel::lineValue(int index) const {
  if (index < 0 || index >= lines_.size()) return 0;
  // The same figure `totals` adds up, so the rows shown agree with the subtotal below them.
  if (const std::optional<InvoiceLineCredit> ledger = creditLedger(index)) {
    return ledger->creditOf(returnOf(lines_[index])).value;
  }
  return lineTotal(lines_[index]);
}

// Turns an editor's row into a stored line by moving its two IVA fields into `taxes`. A row at
// rate 15 whose taxes were IVA 0 and ICE 10 becomes a line with IVA 15 and ICE 10: the old IVA
// entry is dropped, the new one goes first.
QJsonObject DocumentFormModel::lineOf(QJsonObject row) {
  const QJsonValue code = row.take(QStringLiteral("percentageCode"));
  const QJsonValue rate = row.take(QStringLiteral("rate"));
  // The editor chooses the IVA; the line's other taxes (ICE, IRBPNR) stay.
  QJsonArray taxes{ivaEntry(code, rate)};
  for (const QJsonValue& tax : row.value(QStringLiteral("taxes")).toArray()) {
    if (taxCode(tax) != kIvaCode) taxes.append(tax);
  }
  row.insert(QStringLiteral("taxes"), taxes);
  return row;
}

void DocumentFormModel::saveLine(std::optional<int> index, QJsonObject row) {
  row = lineOf(std::move(row));
  if (index && *index >= 0 && *index < lines_.size()) {
    // A return within what is left that passes it only by the cents earlier
    // notes rounded up carries them in its discount: its fields say what it
    // credits. A discount the form set follows the quantity typed.
    if (const std::optional<InvoiceLineCredit> ledger = creditLedger(*index)) {
      const InvoiceLineCredit::Return typed = returnOf(row);
      const InvoiceLineCredit::Return offered = returnOf(lines_[*index]);
      // True when the quantity changed but the discount is still the one offered. With 10 units
      // offered at a discount of 1.00, typing 5 and leaving the 1.00 lets `partOf` work out the
      // discount for 5. Typing another discount keeps the user's figure, subject to `fitted`.
      const bool formsDiscount = typed.discount == offered.discount && typed.quantity != offered.quantity;
      const InvoiceLineCredit::Return fitted =
          formsDiscount ? ledger->partOf(typed.quantity, typed.unitPrice) : ledger->fitted(typed);
      if (fitted.discount != typed.discount) row.insert(QStringLiteral("discount"), fitted.discount);
    }
    lines_[*index] = row;
  } else {
    lines_ << row;
    // A line without an invoice source still needs an entry, or the two lists would no longer run
    // in step.
    sourceOf_ << -1;
  }
  rowsChanged();
}

void DocumentFormModel::removeLine(int index) {
  if (index < 0 || index >= lines_.size()) return;
  lines_.removeAt(index);
  // Removed at the same index as the line; otherwise the lines after it would be held to their
  // neighbours' limits. `source_` keeps its entry, as positions refer to it.
  if (index < sourceOf_.size()) sourceOf_.removeAt(index);
  rowsChanged();
}

void DocumentFormModel::saveSupportTax(std::optional<int> index, const DocumentSupportTaxRow& row) {
  storeRow(supportTaxes_, index, row);
  rowsChanged();
}

void DocumentFormModel::saveRetention(std::optional<int> index, const DocumentRetentionRow& row) {
  storeRow(retentions_, index, row);
  rowsChanged();
}

void DocumentFormModel::removeTaxRow(bool retention, int index) {
  // The range is that of the list `retention` selects, so an index valid for one list may be
  // ignored for the other.
  if (index < 0 || index >= (retention ? retentions_.size() : supportTaxes_.size())) return;
  if (retention) {
    retentions_.removeAt(index);
  } else {
    supportTaxes_.removeAt(index);
  }
  rowsChanged();
}

// Unlike the prefill, this lets a failed read reach the caller. It touches no member after the
// wait, so it needs no check that the form still lives.
QCoro::Task<QList<Tax>> DocumentFormModel::activeIvaRates() {
  const std::shared_ptr<TaxRepository> taxes = services_.taxes;
  const QList<Tax> rates = co_await taxes->getTaxesByType(TaxType::iva);
  QList<Tax> active;
  for (const Tax& rate : rates) {
    if (rate.status) active << rate;
  }
  co_return active;
}

// A credit note and an ordinary guide are bound to the invoice's lines, and a retention has tax
// rows instead. A guide takes free lines only as an internal transfer.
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
  // No answer differs from false: it means the line names no product, or one that
  // `prefillLineTaxes` could not read.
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
  // A message set here outlives edits to the rows. `submit` raises the flag again after this call
  // when its message is a refusal that an edit should clear.
  refusal_ = false;
  emit changed();
}

void DocumentFormModel::rowsChanged() {
  // A refusal judged the rows as they were; changed, they are judged again on the next submit.
  if (refusal_) {
    error_.reset();
    refusal_ = false;
  }
  emit changed();
}

// These four only store the choice for `formData` and emit no `changed`.
void DocumentFormModel::setPaymentMethod(const QString& code) { paymentMethod_ = code; }
void DocumentFormModel::setPartyType(const QString& code) { partyType_ = code; }
void DocumentFormModel::setCarrierType(const QString& code) { carrierType_ = code; }
void DocumentFormModel::setRelatedParty(bool on) { relatedParty_ = on; }

void DocumentFormModel::setInternalTransfer(bool on) {
  internalTransfer_ = on;
  // An internal transfer does not move the invoice's goods, so its lines go, together with their
  // sources. Switching back reads the invoice's lines again, and edits made before are not
  // restored.
  lines_.clear();
  sourceOf_.clear();
  emit changed();
  if (!on) runDetached(loadSource());
}

// For 3 units at 0.8929 with a discount of 0.50, the product 2.6787 becomes 2.68 and the result is
// 2.18. The second rounding removes the binary residue of the subtraction. Fields that cannot be
// read count as 0.
double DocumentFormModel::lineTotal(const QJsonObject& line) {
  // Priced as the invoice was: quantity × price to the cent, less the discount.
  return DecimalMoney::roundToCents(
      DecimalMoney::lineTotal(documentNumberOr0(line.value(QStringLiteral("quantity"))),
                              documentNumberOr0(line.value(QStringLiteral("unitPrice")))) -
      documentNumberOr0(line.value(QStringLiteral("discount"))));
}

// Adds up the entries of each tax: IVA 15 and ICE 10 give 15 in `ivaPercent` and 10 in
// `icePercent`. Any code other than those of ICE and IRBPNR, an empty one included, counts as IVA.
DecimalMoney::LineRates DocumentFormModel::ratesOf(const QJsonObject& line) {
  DecimalMoney::LineRates rates;
  for (const QJsonValue& tax : line.value(QStringLiteral("taxes")).toArray()) {
    const double rate = documentNumberOr0(tax.toObject().value(QStringLiteral("rate")));
    const QString code = taxCode(tax);
    if (code == kIceCode) {
      rates.icePercent += rate;
    } else if (code == kIrbpnrCode) {
      // A fixed amount per bottle, not a percentage.
      rates.irbpnrPerUnit += rate;
    } else {
      rates.ivaPercent += rate;
    }
  }
  return rates;
}

// The taxes start from the value after discount. The quantity goes along because IRBPNR is charged
// per unit, not on the value.
DocumentFormModel::LineTaxes DocumentFormModel::lineTaxes(const QJsonObject& line) {
  return DecimalMoney::lineTaxes(lineTotal(line), documentNumberOr0(line.value(QStringLiteral("quantity"))),
                                 ratesOf(line));
}

namespace {

// Sums of lines, each already to the cent, written to the cent and added up.
DocumentFormModel::Totals inCents(DocumentFormModel::Totals totals) {
  totals.subtotal = DecimalMoney::roundToCents(totals.subtotal);
  totals.ice = DecimalMoney::roundToCents(totals.ice);
  totals.irbpnr = DecimalMoney::roundToCents(totals.irbpnr);
  totals.iva = DecimalMoney::roundToCents(totals.iva);
  // Added from the rounded parts, so the amounts shown add up to the total shown.
  totals.total = DecimalMoney::roundToCents(totals.subtotal + totals.ice + totals.irbpnr + totals.iva);
  return totals;
}

}  // namespace

DocumentFormModel::Totals DocumentFormModel::totals() const {
  if (kind_ != ElectronicDocumentKind::credit) return totalsOf(lines_);
  // A credit note's lines as they credit their invoice's: the one that
  // completes an invoice line carries what is left of it.
  Totals totals;
  for (int i = 0; i < lines_.size(); ++i) {
    const std::optional<InvoiceLineCredit> ledger = creditLedger(i);
    // A line without a ledger counts by its own fields, as in `totalsOf`.
    const InvoiceLineCredit::Credit credit =
        ledger ? ledger->creditOf(returnOf(lines_[i])) : InvoiceLineCredit::Credit{lineTotal(lines_[i]), lineTaxes(lines_[i])};
    totals.subtotal += credit.value;
    totals.ice += credit.taxes.ice;
    totals.irbpnr += credit.taxes.irbpnr;
    totals.iva += credit.taxes.iva;
  }
  return inCents(totals);
}

DocumentFormModel::Totals DocumentFormModel::totalsOf(const QList<QJsonObject>& lines) {
  Totals totals;
  for (const QJsonObject& line : lines) {
    const LineTaxes taxes = lineTaxes(line);
    totals.subtotal += lineTotal(line);
    totals.ice += taxes.ice;
    totals.irbpnr += taxes.irbpnr;
    totals.iva += taxes.iva;
  }
  return inCents(totals);
}

double DocumentFormModel::subtotal() const { return totals().subtotal; }

double DocumentFormModel::ivaTotal() const { return totals().iva; }

double DocumentFormModel::retainedTotal() const {
  double sum = 0;
  for (const DocumentRetentionRow& row : retentions_) sum += row.retained();
  return DecimalMoney::roundToCents(sum);
}

// Says how much one row may still be worth before the document passes the largest amount. The row
// at `index` is left out because the edit will replace it; with no index, all rows count. If the
// others come to 250.40, the answer is the limit less 250.40. It is negative when they already
// exceed the limit.
double DocumentFormModel::roomFor(std::optional<int> index) const {
  double taken = 0;
  if (kind_ == ElectronicDocumentKind::retention) {
    for (const DocumentRetentionRow& row : without(retentions_, index)) taken += row.retained();
  } else {
    taken = totalsOf(without(lines_, index)).total;
  }
  return DecimalMoney::kLargestAmount - DecimalMoney::roundToCents(taken);
}

std::optional<double> DocumentFormModel::retentionBaseLimit(const QString& code) const {
  // Built from the whole form, so the limit follows the support taxes and fields as they stand
  // now. Only a retention has `withholding`, and other kinds get no limit.
  const DocumentFormData data = formData();
  return data.withholding ? data.withholding->retentionBaseLimit(code) : std::nullopt;
}

// Measures a row still in the editor the way `roomFor` measures stored ones, so the two can be
// compared: the amount retained for a retention, the value with taxes otherwise.
double DocumentFormModel::worthOf(const QJsonObject& row) const {
  if (kind_ == ElectronicDocumentKind::retention) return DocumentRetentionRow::fromJson(row).retained();
  return totalsOf({lineOf(row)}).total;
}

// For a credit note these are the quantity and value still left after earlier notes, not those
// first invoiced.
std::optional<DocumentFormModel::InvoicedLine> DocumentFormModel::invoicedLine(int index) const {
  if (kind_ != ElectronicDocumentKind::credit || index < 0 || index >= sourceOf_.size()) return std::nullopt;
  const int position = sourceOf_[index];
  if (position < 0 || position >= invoiced_.size()) return std::nullopt;
  return invoiced_[position];
}

QDateTime DocumentFormModel::dateField(const QString& key) const {
  const QDate date = QDate::fromString(field(key).trimmed(), Qt::ISODate);
  // An empty or unreadable date becomes the present moment, while a readable one becomes the start
  // of that local day.
  return date.isValid() ? date.startOfDay() : services_.clock->now();
}

// Takes a snapshot of the form with its text trimmed. The party, transport and withholding
// sections are filled only for the kinds that have them. It is also used outside submission, by
// `retentionBaseLimit`, so it must not change any state.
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
    // An empty e-mail is passed as absent, not as an empty address.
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
    // Never NaN or infinite: the fields refuse what the reader cannot read.
    const double withoutTaxes = readDecimal(text("totalWithoutTaxes"), DecimalLimits::amount()).number().value_or(0);
    const double total = readDecimal(text("total"), DecimalLimits::amount()).number().value_or(0);
    data.withholding = DocumentWithholdingData{text("supportCode"), text("documentCode"), text("documentNumber"),
                                               text("authorizationNumber"), dateField(QStringLiteral("documentDate")),
                                               withoutTaxes, total, relatedParty_, supportTaxes_, retentions_};
  }
  return data;
}

// Returns the first objection to a credit note: line by line, the taxes and then the value, and
// after that the sum of all lines. Taxes go first because the value left is worked out at the
// invoice's rates.
std::optional<QString> DocumentFormModel::overInvoice() const {
  if (kind_ != ElectronicDocumentKind::credit) return std::nullopt;
  for (int i = 0; i < lines_.size(); ++i) {
    if (const std::optional<QString> taxes = otherTaxes(i, lines_[i])) {
      return QStringLiteral("Línea %1: ").arg(i + 1) + *taxes;
    }
    const std::optional<InvoicedLine> invoiced = invoicedLine(i);
    // A line without an invoice source has no limit of its own here, but it still counts in the
    // sum below.
    if (!invoiced || !overCredit(i, lines_[i])) continue;
    return overInvoiceMessage(i, lines_[i], *invoiced);
  }
  const double subtotal = totals().subtotal;
  const double left = DecimalMoney::roundToCents(invoice_.totalWithoutTaxes - creditedValue_);
  // Half a cent of tolerance absorbs binary residue without letting a cent through. On an invoice
  // of 100.00 with 60.00 credited, 40.00 remain: a subtotal of 40.00 passes and 40.01 is refused.
  if (subtotal > left + 0.005) {
    return creditedValue_ > 0
               ? QStringLiteral("El valor supera lo que queda por acreditar de la factura: los detalles suman $%1 sin "
                                "impuestos y quedan $%2.")
                     .arg(QString::number(subtotal, 'f', 2), QString::number(left, 'f', 2))
               : QStringLiteral("El valor supera el de la factura: los detalles suman $%1 sin impuestos y la "
                                "factura, $%2.")
                     .arg(QString::number(subtotal, 'f', 2), QString::number(invoice_.totalWithoutTaxes, 'f', 2));
  }
  return std::nullopt;
}

std::optional<QString> DocumentFormModel::overDigits() const {
  for (int i = 0; i < lines_.size(); ++i) {
    if (!DecimalMoney::fitsAmount(lineTotal(lines_[i]))) {
      return QStringLiteral("El valor de la línea %1 supera las 12 cifras enteras que admite el SRI.").arg(i + 1);
    }
  }
  // Checked after the lines because amounts that fit one by one may not fit together, and because
  // the total includes taxes that the line values leave out.
  const double total = kind_ == ElectronicDocumentKind::retention ? retainedTotal() : totals().total;
  if (!DecimalMoney::fitsAmount(total)) {
    return QStringLiteral("El total del comprobante supera las 12 cifras enteras que admite el SRI.");
  }
  return std::nullopt;
}

QString DocumentFormModel::overInvoiceMessage(int index, const QJsonObject& line, const InvoicedLine& invoiced) {
  const QString description = json::textForm(line.value(QStringLiteral("description"))).trimmed();
  return QStringLiteral("El valor supera el de la factura en la línea %1%2: hasta %3.")
      .arg(index + 1)
      .arg(description.isEmpty() ? QString() : QStringLiteral(" (") + description + u')')
      .arg(MoneyText::format(invoiced.value));
}

// Ends the hold on a request that will not be repeated as it was. The lock and the coordinator's
// request have to be released together, or edited data would go out under the old key.
void DocumentFormModel::unlock() {
  locked_ = false;
  // What the user edits from now on is what goes out, under a new key.
  services_.coordinator->releaseRequest();
}

QCoro::Task<> DocumentFormModel::submit() {
  // After success `finished_` stays set, so one form issues one document.
  if (submitting_ || finished_) co_return;
  const QPointer<DocumentFormModel> self(this);
  const std::shared_ptr<DocumentSubmitCoordinator> coordinator = services_.coordinator;
  // Checked before anything else, since the invoice belongs to the company the form was opened
  // for. Without a `currentTenant` function the check is skipped.
  if (services_.currentTenant && services_.currentTenant() != coordinator->api()->tenantId()) {
    setError(kTenantChanged);
    co_return;
  }
  std::optional<QString> refused = overDigits();
  if (!refused) refused = overInvoice();
  if (refused) {
    setError(refused);
    // Has to follow `setError`, which clears the flag. With it set, the next change to the rows
    // removes the message.
    refusal_ = true;
    co_return;
  }
  submitting_ = true;
  locked_ = true;
  error_.reset();
  emit changed();
  // The data is collected before the wait, and the local `coordinator` stays alive even if the
  // form closes meanwhile.
  const DocumentFormSubmitResult result = co_await coordinator->submit(formData());
  if (!self) co_return;
  if (result.success && result.document) {
    self->finished_ = true;
    // A receiver may close the form, so nothing after this signal touches the model.
    emit self->finished(*result.document);
    co_return;
  }
  self->submitting_ = false;
  self->error_ = result.message;
  // A refusal of what the data step holds is shown there, beside its fields.
  if (documentKindHasDataStep(self->kind_) && belongsToDataStep(result.message)) self->step_ = 1;
  // A retryable failure leaves the form locked and the request held, so trying again repeats the
  // same request. Any other answer frees the fields for correction.
  if (!result.retryable) {
    self->unlock();
    self->refusal_ = true;
  }
  emit self->changed();
}

}  // namespace tallora
