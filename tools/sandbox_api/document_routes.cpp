/*
 * Plays the billing backend for documents issued against an invoice: it creates them, moves them
 * through authorisation on a timer, and answers for their files, histories and emails. Each route
 * passes through serve(), which tries a canned reply, then checks the caller, then runs the
 * handler for its kind. createDocument() validates the body, measuring credit notes against
 * earlier ones with InvoiceCredits, and appends one JSON record to documents_. Company, chosen
 * outcome, authority responses and emails sit in tables keyed by document id, which the later
 * handlers and stepDocument() share.
 */
#include "sandbox_api/document_routes.h"

#include "sandbox_api/catalogue_routes.h"
#include "sandbox_api/invoice_routes.h"
#include "sandbox_api/report_routes.h"
#include "sandbox_api/route_replies.h"
#include "sandbox_api/sandbox_auth.h"
#include "sandbox_api/taxpayer_routes.h"

#include "core/money/decimal_money.h"
#include "core/money/invoice_line_credit.h"
#include "features/customer/domain/entities/customer_identification_rule.h"

#include <QDate>
#include <QDateTime>
#include <QJsonArray>
#include <QJsonDocument>
#include <QRegularExpression>
#include <QUuid>

#include <algorithm>
#include <cmath>
#include <vector>

namespace tallora::sandbox {
namespace {

// Each entry is at once a URL segment and the "kind" stored in a record. A new one also needs its
// code in documentCode(), which answers an empty string for a kind it does not know.
const QStringList kKinds{QStringLiteral("credit-notes"), QStringLiteral("debit-notes"), QStringLiteral("retentions"),
                         QStringLiteral("purchase-liquidations"), QStringLiteral("remission-guides")};

// The tax authority's document code of each kind, for the access key.
QString documentCode(const QString& kind) {
  static const QHash<QString, QString> codes{{QStringLiteral("credit-notes"), QStringLiteral("04")},
                                            {QStringLiteral("debit-notes"), QStringLiteral("05")},
                                            {QStringLiteral("retentions"), QStringLiteral("07")},
                                            {QStringLiteral("purchase-liquidations"), QStringLiteral("03")},
                                            {QStringLiteral("remission-guides"), QStringLiteral("06")}};
  return codes.value(kind);
}

// Scales to millionths and allows a thousandth of one for binary error: 2.5 gives 2500000 and
// passes, 0.1234567 gives 123456.7 and does not. Above about nine billion the scaled double has no
// fraction left, so the test passes whatever was typed.
bool sixDecimals(double value) { return std::fabs(value * 1e6 - std::round(value * 1e6)) <= 1e-3; }

// The field errors of one creation, gathered as a tax backend lists them.
class Checks {
 public:
  // Only records the failure; the caller runs on, so one refusal can list every wrong field. Code
  // after a failed check must therefore still cope with the bad value.
  void require(bool holds, const QString& field, const QString& message) {
    if (!holds) errors_.append(fieldError(field, message));
  }
  bool failed() const { return !errors_.isEmpty(); }
  // Needs at least one recorded error, since the first one's message becomes the reply's main
  // message. Call it only after failed() says true.
  SandboxResponse refusal() const {
    return error(422, QStringLiteral("VALIDATION_ERROR"),
                 errors_.first().toObject().value(QStringLiteral("message")).toString(), errors_);
  }

 private:
  QJsonArray errors_;
};

// A line's value before taxes: quantity × price to the cent, less its discount.
double lineValue(const QJsonObject& line) {
  // The outer rounding clears the binary noise the subtraction can leave. For example, 3 at 2.50
  // less a discount of 0.50 is 7.00. Missing numbers read as 0.
  return DecimalMoney::roundToCents(DecimalMoney::lineTotal(line.value(QStringLiteral("quantity")).toDouble(),
                                                            line.value(QStringLiteral("unitPrice")).toDouble()) -
                                    line.value(QStringLiteral("discount")).toDouble());
}

// What a retention withholds: base × rate, to the cent.
double retained(const QJsonObject& retention) {
  // The rate is a percentage: 200 at 1.75 withholds 3.50. Creation sums these amounts and read()
  // shows them, so both must keep using this one calculation.
  return DecimalMoney::percentOf(retention.value(QStringLiteral("base")).toDouble(),
                                 retention.value(QStringLiteral("rate")).toDouble());
}

// The tail of two messages, one that begins with the line's value and one with the document's
// total.
const QString kTooLarge = QStringLiteral("supera las 12 cifras enteras que admite el SRI.");

// The id the sandbox gives the invoice's line at `index`, which a credit note's line names.
QString invoiceLineId(const QString& invoiceId, qsizetype index) {
  // Numbered from 1: the first line of invoice "abc" is "abc-1". InvoiceCredits matches against
  // the same ids that sourceLines() hands out, so the format must stay shared.
  return QStringLiteral("%1-%2").arg(invoiceId).arg(index + 1);
}

// Adds up a line's taxes by code: 3 is a percentage, 5 an amount per unit, and any other code
// counts as IVA. A line with code 2 at 15 and code 3 at 10 gives IVA 15 and ICE 10. Repeated codes
// are summed.
DecimalMoney::LineRates noteLineRates(const QJsonObject& line) {
  DecimalMoney::LineRates rates;
  for (const QJsonValue& tax : line.value(QStringLiteral("taxes")).toArray()) {
    const QString code = tax.toObject().value(QStringLiteral("code")).toString();
    const double rate = tax.toObject().value(QStringLiteral("rate")).toDouble();
    if (code == u"3") rates.icePercent += rate;
    else if (code == u"5") rates.irbpnrPerUnit += rate;
    else rates.ivaPercent += rate;
  }
  return rates;
}

// A quantity or a rate with the decimals it has (at most six): 2, 0.75, 7.539906.
QString decimalsText(double value) {
  // Always writes six decimals first, so the zero trimming stops at the point: 10 becomes
  // "10.000000", then "10.", then "10", and does not shrink to "1".
  QString text = QString::number(value, 'f', 6);
  while (text.endsWith(u'0')) text.chop(1);
  if (text.endsWith(u'.')) text.chop(1);
  return text;
}

// The taxes an invoice line charged, as a refusal names them.
QString ratesText(const DecimalMoney::LineRates& rates) {
  // IVA is named even at 0, the other two only when charged: 15, 10 and 0.02 give "IVA 15 %, ICE
  // 10 %, IRBPNR $0.02 por unidad".
  QString text = QStringLiteral("IVA %1 %").arg(decimalsText(rates.ivaPercent));
  if (rates.icePercent > 0) text += QStringLiteral(", ICE %1 %").arg(decimalsText(rates.icePercent));
  if (rates.irbpnrPerUnit > 0) text += QStringLiteral(", IRBPNR $%1 por unidad").arg(rates.irbpnrPerUnit, 0, 'f', 2);
  return text;
}

// What an invoice's credit notes returned of each of its lines, in the
// order they were made. A note's line counts against the invoice line it
// names; one that names none spreads over the invoice's lines of its
// product at its price once.
class InvoiceCredits {
 public:
  // Lines are stored in the invoice's order, so a position in lines_ is also the position in
  // "details", and the ids built from it agree. A rate the invoice does not state is taken as 0.
  explicit InvoiceCredits(const QJsonObject& invoice) {
    const QString invoiceId = invoice.value(QStringLiteral("id")).toString();
    const QJsonArray details = invoice.value(QStringLiteral("details")).toArray();
    for (qsizetype i = 0; i < details.size(); ++i) {
      const QJsonObject detail = details[i].toObject();
      const QJsonObject rates = detail.value(QStringLiteral("rates")).toObject();
      // The braces fill Line by position, so they must follow the order of its fields; the last
      // pair is the still empty list of returns.
      lines_.append({invoiceLineId(invoiceId, i), detail.value(QStringLiteral("productId")).toString(),
                     detail.value(QStringLiteral("quantity")).toDouble(),
                     detail.value(QStringLiteral("unitPrice")).toDouble(),
                     {.ivaPercent = rates.value(QStringLiteral("iva")).toDouble(),
                      .icePercent = rates.value(QStringLiteral("ice")).toDouble(),
                      .irbpnrPerUnit = rates.value(QStringLiteral("irbpnr")).toDouble()},
                     {}});
    }
  }

  // The parts of the invoice's lines a note's line returns: (line, return).
  QList<std::pair<qsizetype, InvoiceLineCredit::Return>> partsOf(const QJsonObject& noteLine) const {
    // A line that names its invoice line goes there whole, even beyond what is left, so callers
    // check the quantity first. Otherwise the return is spread over the product's lines according
    // to what each still has, which makes the answer depend on what was recorded before.
    const InvoiceLineCredit::Return whole{noteLine.value(QStringLiteral("quantity")).toDouble(),
                                          noteLine.value(QStringLiteral("unitPrice")).toDouble(),
                                          noteLine.value(QStringLiteral("discount")).toDouble()};
    if (const std::optional<qsizetype> named = namedLine(noteLine)) return {{*named, whole}};
    const QList<qsizetype> candidates = productLines(noteLine);
    std::vector<InvoiceLineCredit::Reach> reach;
    for (const qsizetype i : candidates) reach.push_back({ledger(i).quantityLeft(), lines_[i].unitPrice});
    const std::vector<InvoiceLineCredit::Return> spread = InvoiceLineCredit::spread(whole, reach);
    QList<std::pair<qsizetype, InvoiceLineCredit::Return>> parts;
    // spread[k] belongs to candidates[k], because reach was filled in that same order. Lines that
    // receive nothing are left out, so no empty return gets recorded.
    for (qsizetype k = 0; k < candidates.size(); ++k) {
      if (spread[k].quantity > 0) parts.append({candidates[k], spread[k]});
    }
    return parts;
  }

  // A note's line that names no invoice line, of a product the invoice
  // sold at more than one price: which line it returns cannot be told.
  bool unplaced(const QJsonObject& noteLine) const {
    // Compares each candidate's price with the first one's: a product sold at 10 and again at 12
    // is unplaced, one sold twice at 10 is not. With no candidates the comparison never runs, so
    // first() is not called on an empty list; such a product is caught by the quantity check
    // instead.
    if (namedLine(noteLine)) return false;
    const QList<qsizetype> candidates = productLines(noteLine);
    return std::any_of(candidates.cbegin(), candidates.cend(), [&](qsizetype i) {
      return lines_[i].unitPrice != lines_[candidates.first()].unitPrice;
    });
  }

  // The quantity left on the invoice line a note's line names, or on all of its product's lines.
  double quantityLeftFor(const QJsonObject& noteLine) const {
    // With 3 left on one line and 5 on another of the same product, an unnamed line can return up
    // to 8. A product that is not on the invoice has 0 left, so any positive quantity is too much.
    if (const std::optional<qsizetype> named = namedLine(noteLine)) return ledger(*named).quantityLeft();
    double left = 0;
    for (const qsizetype i : productLines(noteLine)) left += ledger(i).quantityLeft();
    return left;
  }

  // The invoice's line at `index` with what was returned of it.
  InvoiceLineCredit ledger(qsizetype index) const {
    // Rebuilt on each call by replaying the recorded returns in order, and handed out by value:
    // changing the result does not touch the invoice's lines. Only record() does that.
    const Line& line = lines_[index];
    InvoiceLineCredit ledger(line.quantity, line.unitPrice, 0, line.rates);
    for (const InvoiceLineCredit::Return& earlier : line.returns) ledger.add(earlier);
    return ledger;
  }

  void record(qsizetype index, const InvoiceLineCredit::Return& part) { lines_[index].returns.push_back(part); }
  // Used to replay earlier notes, whose stored lines have not been split yet. partsOf() runs once
  // before the loop, so recording the first part does not alter how the rest were divided.
  void record(const QJsonObject& noteLine) {
    for (const auto& [index, part] : partsOf(noteLine)) record(index, part);
  }

 private:
  // An empty name matches nothing, and neither does an id from another invoice; in both cases the
  // line is then treated by its product.
  std::optional<qsizetype> namedLine(const QJsonObject& noteLine) const {
    const QString named = noteLine.value(QStringLiteral("invoiceLineId")).toString();
    for (qsizetype i = 0; i < lines_.size() && !named.isEmpty(); ++i) {
      if (lines_[i].id == named) return i;
    }
    return std::nullopt;
  }
  QList<qsizetype> productLines(const QJsonObject& noteLine) const {
    QList<qsizetype> lines;
    for (qsizetype i = 0; i < lines_.size(); ++i) {
      if (lines_[i].productId == noteLine.value(QStringLiteral("productId")).toString()) lines << i;
    }
    return lines;
  }

  // One invoice line and what has been given back of it. After the constructor only `returns`
  // changes, and lines are neither added nor removed, so an index taken from partsOf() stays valid
  // for ledger() and record().
  struct Line {
    QString id;
    QString productId;
    double quantity;
    double unitPrice;
    // The rates the invoice charged the line at.
    DecimalMoney::LineRates rates;
    std::vector<InvoiceLineCredit::Return> returns;
  };
  QList<Line> lines_;
};

// A missing or malformed day gives an invalid QDate, not an error, so callers test isValid()
// before they compare.
QDate dateOf(const QJsonObject& object, const char* key) {
  return QDate::fromString(object.value(QLatin1String(key)).toString(), Qt::ISODate);
}

// When the catalogue is not installed or does not know the product, "code" and "description" are
// undefined, and QJsonObject leaves undefined values out.
QJsonObject invoiceLine(const QJsonObject& line, SandboxCatalogue* catalogue, const QString& invoiceId, int index) {
  const QString productId = line.value(QStringLiteral("productId")).toString();
  const QJsonObject product = catalogue ? catalogue->product(productId).value_or(QJsonObject()) : QJsonObject();
  return QJsonObject{{QStringLiteral("productId"), productId},
                     {QStringLiteral("code"), product.value(QStringLiteral("codeMain"))},
                     {QStringLiteral("description"), product.value(QStringLiteral("name"))},
                     {QStringLiteral("quantity"), line.value(QStringLiteral("quantity"))},
                     {QStringLiteral("unitPrice"), line.value(QStringLiteral("unitPrice"))},
                     {QStringLiteral("invoiceLineId"), invoiceLineId(invoiceId, index)}};
}

}  // namespace

// Registers the same set of routes for each kind. Handlers read the path's parameters by position:
// 0 is the invoice, 1 the document and 2 the email, so a pattern must keep that order.
SandboxDocuments::SandboxDocuments(SandboxServer& server) : QObject(&server), server_(server) {
  for (const QString& kind : kKinds) {
    const QString base = QStringLiteral("/billing/invoices/:invoiceId/") + kind;
    serve(QStringLiteral("GET"), QStringLiteral("/billing/") + kind, kind, &SandboxDocuments::search);
    serve(QStringLiteral("POST"), base, kind, &SandboxDocuments::create);
    // "source-lines" also fits the ":documentId" pattern of the next route, so the literal one is
    // registered ahead of it.
    serve(QStringLiteral("GET"), base + QStringLiteral("/source-lines"), kind, &SandboxDocuments::sourceLines);
    serve(QStringLiteral("GET"), base + QStringLiteral("/:documentId"), kind, &SandboxDocuments::read);
    serve(QStringLiteral("GET"), base + QStringLiteral("/:documentId/pdf/ride"), kind, &SandboxDocuments::pdf);
    serve(QStringLiteral("GET"), base + QStringLiteral("/:documentId/xml"), kind, &SandboxDocuments::xml);
    serve(QStringLiteral("GET"), base + QStringLiteral("/:documentId/sri-responses"), kind,
          &SandboxDocuments::sriResponses);
    serve(QStringLiteral("GET"), base + QStringLiteral("/:documentId/emails"), kind, &SandboxDocuments::emails);
    serve(QStringLiteral("POST"), base + QStringLiteral("/:documentId/retry"), kind, &SandboxDocuments::retry);
    serve(QStringLiteral("POST"), base + QStringLiteral("/:documentId/delivery/retry"), kind,
          &SandboxDocuments::retryDelivery);
    serve(QStringLiteral("POST"), base + QStringLiteral("/:documentId/emails/:emailId/retry"), kind,
          &SandboxDocuments::retryEmail);
    serve(QStringLiteral("PUT"), base + QStringLiteral("/:documentId/email-recipient"), kind,
          &SandboxDocuments::changeRecipient);
  }
  // Each tick moves a document one status on. The ordinary way to AUTORIZADO takes three ticks, so
  // at three seconds each it is reached some six to nine seconds after creation.
  connect(&stepTimer_, &QTimer::timeout, this, &SandboxDocuments::step);
  setStepDelay(std::chrono::seconds(3));
}

// Null when the document routes were not installed on this server.
SandboxDocuments* SandboxDocuments::of(SandboxServer& server) {
  return server.findChild<SandboxDocuments*>(QString(), Qt::FindDirectChildrenOnly);
}

// The key is the method, a space and the real path, such as "POST
// /billing/invoices/abc/credit-notes", not the route's pattern. Several replies for one key are
// served in the order they were added, each once.
void SandboxDocuments::replyOnce(const QString& methodAndPath, SandboxResponse reply) {
  canned_[methodAndPath].append(std::move(reply));
}

void SandboxDocuments::serve(const QString& method, const QString& pattern, const QString& kind, Handler handler) {
  server_.route(method, pattern, [this, kind, handler](const SandboxRequest& request) {
    // Canned replies come before the caller check, so a test can also stage an answer for a
    // request without a token. When the queue is empty the request falls through to the real
    // handler.
    const QString key = request.method + u' ' + request.path;
    if (auto canned = canned_.find(key); canned != canned_.end() && !canned->isEmpty()) return canned->takeFirst();
    if (auto refused = refusedCaller(request)) return *refused;
    return (this->*handler)(request, kind);
  });
}

// Without the auth routes there are no claims, so every request is refused with 401. The handlers
// later take the company straight from the X-Tenant-Id header and do not check it again, which is
// why this comparison with the token has to run before them.
std::optional<SandboxResponse> SandboxDocuments::refusedCaller(const SandboxRequest& request) const {
  SandboxAuth* auth = SandboxAuth::of(server_);
  const auto claims = auth ? auth->verify(request.bearerToken()) : std::nullopt;
  if (!claims) return error(401, QStringLiteral("UNAUTHORIZED"), QStringLiteral("Token inválido o expirado"));
  if (request.header(QStringLiteral("X-Tenant-Id")) != claims->value(QStringLiteral("tenantId")).toString() ||
      request.header(QStringLiteral("X-User-Id")) != claims->value(QStringLiteral("sub")).toString()) {
    return error(403, QStringLiteral("TENANT_MISMATCH"),
                 QStringLiteral("La empresa o el usuario de la solicitud no corresponden a la sesión."));
  }
  return std::nullopt;
}

std::optional<QJsonObject> SandboxDocuments::sourceInvoice(const SandboxRequest& request) const {
  SandboxInvoices* invoices = SandboxInvoices::of(server_);
  const QString id = request.params.value(0);
  // An invoice of another company is reported like one that does not exist, so the caller cannot
  // tell the two apart.
  if (!invoices || invoices->tenantOf(id) != request.header(QStringLiteral("X-Tenant-Id"))) return std::nullopt;
  return invoices->invoice(id);
}

// Id, kind, invoice and company must all agree, so a credit note's id asked for under
// "debit-notes" is not found. The result is a copy: a handler that changes the document has to
// write to documents_ through indexOf().
std::optional<QJsonObject> SandboxDocuments::document(const SandboxRequest& request, const QString& kind) const {
  const QString id = request.params.value(1);
  for (const QJsonObject& record : documents_) {
    if (record.value(QStringLiteral("id")).toString() == id &&
        record.value(QStringLiteral("kind")).toString() == kind &&
        record.value(QStringLiteral("invoiceId")).toString() == request.params.value(0) &&
        tenantByDocument_.value(id) == request.header(QStringLiteral("X-Tenant-Id"))) {
      return record;
    }
  }
  return std::nullopt;
}

SandboxResponse SandboxDocuments::create(const SandboxRequest& request, const QString& kind) {
  SandboxResponse reply = createDocument(request, kind);
  reply.delay = slowReplies_;
  // The connection is dropped after the document was stored, so the caller sees no answer although
  // the document exists. Sending it again with the same Idempotency-Key then finds the first one
  // instead of making a second. Refusals do not use up a drop.
  if (reply.status == 200 && createRepliesToDrop_ > 0) {
    --createRepliesToDrop_;
    reply.dropConnection = true;
  }
  return reply;
}

SandboxResponse SandboxDocuments::createDocument(const SandboxRequest& request, const QString& kind) {
  const auto invoice = sourceInvoice(request);
  if (!invoice) return error(404, QStringLiteral("INVOICE_NOT_FOUND"), QStringLiteral("Factura no encontrada"));
  const QString key = request.header(QStringLiteral("Idempotency-Key")).trimmed();
  const QJsonObject body = request.json();
  // Runs before validation. The same key with an equal body answers the stored document as it
  // stands now, which may already have a later status; with another body it is a conflict. The
  // comparison is between JSON objects, so the order of the keys in the text does not matter.
  if (!key.isEmpty() && documentByKey_.contains(key)) {
    if (bodyByKey_.value(key) != body) {
      return error(409, QStringLiteral("IDEMPOTENCY_CONFLICT"),
                   QStringLiteral("La clave de idempotencia ya se usó con otra solicitud."));
    }
    for (const QJsonObject& record : documents_) {
      if (record.value(QStringLiteral("id")).toString() == documentByKey_.value(key)) return ok(record);
    }
  }

  Checks checks;
  const bool withholding = kind == QLatin1String("retentions");
  const bool guide = kind == QLatin1String("remission-guides");
  // Retentions and purchase settlements name a supplier in "party"; the other kinds take their
  // addressee from the invoice.
  const bool needsParty = withholding || kind == QLatin1String("purchase-liquidations");
  checks.require(!bodyText(body, QStringLiteral("ptoEmissionId")).isEmpty(), QStringLiteral("ptoEmissionId"),
                 QStringLiteral("El punto de emisión es obligatorio."));
  const QString environment = body.value(QStringLiteral("environment")).toString();
  checks.require(environment == u"TEST" || environment == u"PRODUCTION", QStringLiteral("environment"),
                 QStringLiteral("El ambiente debe ser TEST o PRODUCTION."));
  const QDate emission = dateOf(body, "emissionDate");
  // Both are the shop's calendar days, whatever zone the invoice's stamp is in.
  const QDate invoiceDate = localDayOf(invoice->value(QStringLiteral("emissionDate")).toString());
  // Tomorrow is still accepted; the day after is not.
  checks.require(emission.isValid() && emission <= QDate::currentDate().addDays(1), QStringLiteral("emissionDate"),
                 QStringLiteral("La fecha de emisión no es válida o es futura."));
  // Applies to notes and guides only. An invalid emission passes here because the check above has
  // already reported it, which keeps one mistake from showing up twice.
  if (!withholding && !needsParty) {
    checks.require(!emission.isValid() || emission >= invoiceDate, QStringLiteral("emissionDate"),
                   QStringLiteral("La emisión no puede ser anterior a la factura."));
  }
  if (needsParty) {
    const QJsonObject party = body.value(QStringLiteral("party")).toObject();
    for (const char* field : {"identificationType", "identification", "name", "address"}) {
      checks.require(!bodyText(party, QLatin1String(field)).isEmpty(), QStringLiteral("party.") + field,
                     QStringLiteral("Los datos del proveedor están incompletos."));
    }
    // A supplier is identified as a customer is.
    const auto wrong = customerIdentificationError(bodyText(party, QStringLiteral("identificationType")),
                                                   bodyText(party, QStringLiteral("identification")));
    // The message is evaluated even when the check holds, hence the empty fallback for an
    // identification without error.
    checks.require(!wrong, QStringLiteral("party.identification"), wrong.value_or(QString()));
  }

  const bool credit = kind == QLatin1String("credit-notes");
  // What the invoice's earlier credit notes returned, whatever their state
  // (one the authority refused can still be sent again): together with this
  // one they never return more than the invoice carried, and the note that
  // completes a line returns exactly what is left of it.
  InvoiceCredits credits(*invoice);
  // Replays the notes from documents_, which is in creation order; the order matters because each
  // unnamed line is spread over what the earlier ones left. It reads the lines from each record's
  // "request", so that entry has to stay in the stored record even though replies leave it out.
  if (credit) {
    for (const QJsonObject& earlier : documents_) {
      if (earlier.value(QStringLiteral("kind")).toString() != kind ||
          earlier.value(QStringLiteral("invoiceId")) != invoice->value(QStringLiteral("id")) ||
          tenantByDocument_.value(earlier.value(QStringLiteral("id")).toString()) !=
              request.header(QStringLiteral("X-Tenant-Id"))) {
        continue;
      }
      for (const QJsonValue& value : earlier.value(QStringLiteral("request")).toObject().value(QStringLiteral("lines")).toArray()) {
        credits.record(value.toObject());
      }
    }
  }
  double subtotal = 0;
  double taxed = 0;  // the lines' taxes, or what a withholding retains
  QJsonArray lineTotals;
  const QJsonArray lines = body.value(QStringLiteral("lines")).toArray();
  if (withholding) {
    // The key itself must be absent: even an empty list is refused for a withholding.
    checks.require(!body.contains(QStringLiteral("lines")), QStringLiteral("lines"),
                   QStringLiteral("Una retención no lleva detalles."));
  } else {
    checks.require(!lines.isEmpty(), QStringLiteral("lines"), QStringLiteral("Agrega al menos un detalle."));
  }
  for (qsizetype i = 0; i < lines.size(); ++i) {
    const QJsonObject line = lines[i].toObject();
    const QString field = QStringLiteral("lines[%1].").arg(i);
    // The default of -1 makes a missing or non-numeric field fail its range check. With a default
    // of 0, a line without a price would pass as a free one.
    const double quantity = line.value(QStringLiteral("quantity")).toDouble(-1);
    const double unitPrice = line.value(QStringLiteral("unitPrice")).toDouble(-1);
    // A line without a discount has none; one sent as anything but a number is not read as 0.
    const QJsonValue discountValue = line.value(QStringLiteral("discount"));
    const bool discountRead = discountValue.isDouble() || discountValue.isUndefined() || discountValue.isNull();
    checks.require(discountRead, field + QStringLiteral("discount"), QStringLiteral("El descuento debe ser un número."));
    const double discount = discountValue.toDouble(0);
    // The authority's formats: twelve whole digits and six decimals for a quantity or a unit price.
    const bool readable = quantity > 0 && quantity < 1e12 && sixDecimals(quantity);
    checks.require(readable, field + QStringLiteral("quantity"),
                   QStringLiteral("La cantidad debe ser positiva, de hasta 12 cifras enteras y seis decimales."));
    checks.require(unitPrice >= 0 && unitPrice < 1e12, field + QStringLiteral("unitPrice"),
                   QStringLiteral("El precio no es válido."));
    checks.require(hasAtMostDecimals(unitPrice, 6), field + QStringLiteral("unitPrice"),
                   QStringLiteral("El precio admite hasta 6 decimales."));
    // A discount equal to the whole value is allowed: 2 at 5.00 takes up to 10.00, leaving a line
    // worth 0. The tiny margin only absorbs binary error.
    checks.require(discount >= 0 && discount <= DecimalMoney::lineTotal(quantity, unitPrice) + 1e-9,
                   field + QStringLiteral("discount"),
                   QStringLiteral("El descuento supera el valor de una línea."));
    const QJsonArray taxes = line.value(QStringLiteral("taxes")).toArray();
    checks.require(!taxes.isEmpty(), field + QStringLiteral("taxes"), QStringLiteral("Cada detalle necesita su IVA."));
    // Each line's taxes to the cent, as its invoice computed them: ICE (code 3)
    // a percentage of the value, IRBPNR (code 5) an amount per unit, IVA on
    // the value and its ICE.
    const DecimalMoney::LineRates rates = noteLineRates(line);
    // Debit notes, settlements and guides keep these figures. A value of 100 for 2 units with ICE
    // 10 %, IRBPNR 0.02 and IVA 15 % gives 10.00, 0.04 and 16.50, the IVA being taken on 110. For
    // a credit note they are replaced below.
    double value = lineValue(line);
    DecimalMoney::LineTaxes lineTaxes = DecimalMoney::lineTaxes(value, quantity, rates);
    if (credit && readable && discountRead) {
      // What the note returns of each invoice line it reaches, at the rates
      // that line was charged: it gives back what the invoice took, no more.
      value = 0;
      lineTaxes = {};
      // An unplaced line reports only that. It makes `fits` false, so no parts are worked out,
      // while the quantity check lets it through to avoid a second, misleading error.
      const bool placed = !credits.unplaced(line);
      checks.require(placed, field + QStringLiteral("invoiceLineId"),
                     QStringLiteral("La factura tiene el producto de la línea %1 a distintos precios: indica su línea "
                                    "de la factura (invoiceLineId).")
                         .arg(i + 1));
      const double quantityLeft = credits.quantityLeftFor(line);
      // Compared in whole millionths, because what is left comes from subtracting doubles: 0.1 +
      // 0.2 against 0.3 is 300000 on both sides, where a direct comparison would refuse it.
      const bool fits = placed && std::llround(quantity * 1e6) <= std::llround(quantityLeft * 1e6);
      checks.require(!placed || fits, field + QStringLiteral("quantity"),
                     QStringLiteral("La línea %1 supera lo que queda por acreditar de la factura: quedan %2.")
                         .arg(i + 1)
                         .arg(decimalsText(quantityLeft)));
      const auto parts = fits ? credits.partsOf(line) : QList<std::pair<qsizetype, InvoiceLineCredit::Return>>();
      for (const auto& [index, part] : parts) {
        const InvoiceLineCredit ledger = credits.ledger(index);
        // The rates must equal those the invoice charged on every line reached, so an unnamed line
        // spread over two invoice lines has to match both.
        checks.require(rates == ledger.rates(), field + QStringLiteral("taxes"),
                       QStringLiteral("La línea %1 lleva otros impuestos que su línea de la factura (%2): una nota de "
                                      "crédito devuelve los que cobró la factura.")
                           .arg(i + 1)
                           .arg(ratesText(ledger.rates())));
        checks.require(!ledger.passes(part), field + QStringLiteral("unitPrice"),
                       QStringLiteral("El valor de la línea %1 supera lo que queda por acreditar de la factura: "
                                      "quedan $%2 y la línea lo pasa por $%3.")
                           .arg(i + 1)
                           .arg(QString::number(ledger.valueLeft(), 'f', 2),
                                QString::number(ledger.passingBy(part), 'f', 2)));
        // The ledger was built before this part is recorded, so it holds only earlier returns.
        // What it credits is therefore measured against what was left at that moment.
        const InvoiceLineCredit::Credit returned = ledger.creditOf(part);
        value += returned.value;
        lineTaxes.ice += returned.taxes.ice;
        lineTaxes.irbpnr += returned.taxes.irbpnr;
        lineTaxes.iva += returned.taxes.iva;
        // Lets the next line of this same note see what this one took. If two lines name an
        // invoice line of 5 and ask for 3 each, the first leaves 2 and the second is refused with
        // "quedan 2". `credits` is local to the request, so a refused note leaves no mark.
        credits.record(index, part);
      }
      // The parts were summed as doubles; rounding again brings the line back to whole cents.
      value = DecimalMoney::roundToCents(value);
      lineTaxes = {DecimalMoney::roundToCents(lineTaxes.ice), DecimalMoney::roundToCents(lineTaxes.irbpnr),
                   DecimalMoney::roundToCents(lineTaxes.iva)};
    }
    checks.require(DecimalMoney::fitsAmount(value), field + QStringLiteral("unitPrice"),
                   QStringLiteral("El valor de la línea ") + kTooLarge);
    subtotal += value;
    taxed += lineTaxes.ice + lineTaxes.irbpnr + lineTaxes.iva;
    // One entry per request line, in the same order, since read() pairs them by position.
    lineTotals.append(value);
  }
  if (guide) {
    const QJsonObject transport = body.value(QStringLiteral("transport")).toObject();
    for (const char* field : {"originAddress", "destinationAddress", "carrierName", "carrierIdentification", "plate"}) {
      checks.require(!bodyText(transport, QLatin1String(field)).isEmpty(), QStringLiteral("transport.") + field,
                     QStringLiteral("Los datos del transporte están incompletos."));
    }
    const auto wrong = customerIdentificationError(bodyText(transport, QStringLiteral("carrierIdentificationType")),
                                                   bodyText(transport, QStringLiteral("carrierIdentification")));
    checks.require(!wrong, QStringLiteral("transport.carrierIdentification"), wrong.value_or(QString()));
    const QDate start = dateOf(transport, "startDate");
    const QDate end = dateOf(transport, "endDate");
    // Transport that starts and ends on the same day is accepted.
    checks.require(start.isValid() && end.isValid() && end >= start, QStringLiteral("transport.endDate"),
                   QStringLiteral("El fin del transporte debe ser posterior o igual al inicio."));
  }
  if (withholding) {
    const QJsonObject data = body.value(QStringLiteral("withholding")).toObject();
    const QJsonArray retentions = data.value(QStringLiteral("retentions")).toArray();
    // Both lists are needed: the supporting document's taxes set the limits that the retentions
    // are checked against.
    checks.require(!retentions.isEmpty() && !data.value(QStringLiteral("taxes")).toArray().isEmpty(),
                   QStringLiteral("withholding"), QStringLiteral("Agrega los impuestos del sustento y las retenciones."));
    for (const QJsonValue& row : retentions) {
      checks.require(QStringList{"1", "2", "6"}.contains(row.toObject().value(QStringLiteral("code")).toString()),
                     QStringLiteral("withholding.retentions.code"),
                     QStringLiteral("Código de impuesto retenido inválido."));
    }
    // Its amounts are tied to the supporting document: each tax is its base ×
    // rate, within a cent; a retention withholds on no more than the document
    // carries (renta on its total without taxes, IVA on its IVA, ISD on its total).
    const QJsonArray supportTaxes = data.value(QStringLiteral("taxes")).toArray();
    double supportIva = 0;
    for (qsizetype i = 0; i < supportTaxes.size(); ++i) {
      const QJsonObject tax = supportTaxes[i].toObject();
      const QString code = tax.value(QStringLiteral("code")).toString().trimmed();
      const double base = tax.value(QStringLiteral("base")).toDouble();
      const double rate = tax.value(QStringLiteral("rate")).toDouble();
      const double value = tax.value(QStringLiteral("value")).toDouble();
      // The limit for IVA retentions is built from the values stated in the request, which the
      // check below ties to their base and rate.
      if (code == u"2") supportIva += value;
      // Only codes 2 and 3 are recomputed; a tax with another code has nothing to compare with and
      // passes. For a base of 100 at 15 %, a stated 15.01 is accepted and 15.02 refused.
      std::optional<double> computed;
      if (code == u"2") computed = DecimalMoney::lineTaxes(base, 0, {.ivaPercent = rate}).iva;
      if (code == u"3") computed = DecimalMoney::lineTaxes(base, 0, {.icePercent = rate}).ice;
      checks.require(!computed || std::fabs(value - *computed) <= 0.01 + 1e-9,
                     QStringLiteral("withholding.taxes[%1].value").arg(i),
                     QStringLiteral("El valor de un impuesto del sustento no es su base por su porcentaje."));
    }
    // The most that each retention code may take as its base. For a document of 100 plus 15 of IVA
    // that is 100 for code 1, 15 for code 2 and 115 for code 6.
    const QHash<QString, double> carried{
        {QStringLiteral("1"), data.value(QStringLiteral("totalWithoutTaxes")).toDouble()},
        {QStringLiteral("2"), DecimalMoney::roundToCents(supportIva)},
        {QStringLiteral("6"), data.value(QStringLiteral("total")).toDouble()}};
    for (qsizetype i = 0; i < retentions.size(); ++i) {
      const QJsonObject retention = retentions[i].toObject();
      const QString code = retention.value(QStringLiteral("code")).toString();
      // A code without a limit is skipped, as the loop over the codes has already refused it. Half
      // a cent of margin absorbs rounding.
      checks.require(!carried.contains(code) ||
                         retention.value(QStringLiteral("base")).toDouble() <= carried.value(code) + 0.005,
                     QStringLiteral("withholding.retentions[%1].base").arg(i),
                     QStringLiteral("La base de una retención supera lo que carga su documento de sustento."));
    }
    // What a withholding is worth: each retention's base × rate, to the cent.
    for (qsizetype i = 0; i < retentions.size(); ++i) {
      const QJsonObject retention = retentions[i].toObject();
      const double base = retention.value(QStringLiteral("base")).toDouble(-1);
      const double rate = retention.value(QStringLiteral("rate")).toDouble(-1);
      checks.require(base >= 0 && DecimalMoney::fitsAmount(base) && rate >= 0 && rate <= 100,
                     QStringLiteral("withholding.retentions[%1].base").arg(i),
                     QStringLiteral("La base o el porcentaje de una retención no son válidos."));
      // Negative and missing amounts were just reported and are kept out of the sum. A withholding
      // has no lines, so its subtotal is 0 and this sum becomes the document's total: 100 at 10 %
      // adds 10.00.
      if (base >= 0 && rate >= 0) taxed += retained(retention);
    }
    const QDate support = dateOf(data, "documentDate");
    // When the emission date is itself invalid, only the support date's own validity is judged.
    checks.require(support.isValid() && (!emission.isValid() || support <= emission),
                   QStringLiteral("withholding.documentDate"),
                   QStringLiteral("La fecha del sustento no puede ser posterior a la retención."));
  }
  checks.require(DecimalMoney::fitsAmount(subtotal + taxed), QStringLiteral("totalValue"),
                 QStringLiteral("El total del comprobante ") + kTooLarge);
  // Nothing has been stored up to here, neither a sequence number nor the idempotency key. A
  // refused request can be corrected and sent again with the same key, and it leaves no gap in the
  // numbering.
  if (checks.failed()) return checks.refusal();

  const QString tenant = request.header(QStringLiteral("X-Tenant-Id"));
  // Each company numbers each kind separately. A new counter starts at 0 and is raised before use,
  // so the first document is "000000001".
  const QString sequential = QStringLiteral("%1").arg(++nextSequential_[tenant + kind], 9, 10, QLatin1Char('0'));
  const QString id = QUuid::createUuid().toString(QUuid::WithoutBraces);
  const QJsonObject party = body.value(QStringLiteral("party")).toObject();
  // A note or a guide is addressed to the invoice's buyer; a withholding or a
  // purchase settlement to the supplier the request names.
  SandboxInvoices* invoices = SandboxInvoices::of(server_);
  const QJsonObject buyer = invoices ? invoices->customerOf(*invoice) : QJsonObject();
  // "request" and "lineTotals" are kept for later use by this class: credit notes are replayed
  // from the first, and read() builds its details from both. Search results and changeRecipient()
  // strip them. A "reason" or "paymentMethod" missing from the body is left out, as QJsonObject
  // drops undefined values.
  QJsonObject record{
      {QStringLiteral("id"), id},
      {QStringLiteral("kind"), kind},
      {QStringLiteral("invoiceId"), invoice->value(QStringLiteral("id"))},
      {QStringLiteral("status"), QStringLiteral("GENERADO")},
      {QStringLiteral("establishmentCode"), QStringLiteral("001")},
      {QStringLiteral("emissionPointCode"), QStringLiteral("001")},
      {QStringLiteral("sequential"), sequential},
      {QStringLiteral("accessKey"), emission.toString(QStringLiteral("ddMMyyyy")) + documentCode(kind) +
                                        QStringLiteral("17900123450011001001") + sequential +
                                        QStringLiteral("123456781")},
      {QStringLiteral("emissionDate"), emission.toString(Qt::ISODate)},
      {QStringLiteral("environment"), environment},
      {QStringLiteral("reason"), body.value(QStringLiteral("reason"))},
      {QStringLiteral("paymentMethod"), body.value(QStringLiteral("paymentMethod"))},
      {QStringLiteral("partyName"), needsParty ? party.value(QStringLiteral("name")) : buyer.value(QStringLiteral("name"))},
      {QStringLiteral("partyIdentification"),
       needsParty ? party.value(QStringLiteral("identification")) : buyer.value(QStringLiteral("identification"))},
      {QStringLiteral("partyEmail"),
       needsParty ? party.value(QStringLiteral("email")).toString() : buyer.value(QStringLiteral("email")).toString()},
      {QStringLiteral("authNumber"), QString()},
      {QStringLiteral("totalValue"), std::round((subtotal + taxed) * 100) / 100},
      {QStringLiteral("request"), body},
      // Each line's value as credited: the line that completes its invoice line carries the remainder.
      {QStringLiteral("lineTotals"), lineTotals},
  };
  documents_ << record;
  // The last matching mark wins, because insert() replaces the earlier one. With DEVUELTA marked
  // for every kind and then NO_AUTORIZADO for credit notes from 100 up, a credit note of 150 ends
  // NO_AUTORIZADO and a debit note DEVUELTA. Without a match the document is authorised.
  for (const Outcome& outcome : outcomes_) {
    if ((outcome.kind.isEmpty() || outcome.kind == kind) && subtotal + taxed >= outcome.minTotal) {
      finalStatusByDocument_.insert(id, outcome.finalStatus);
    }
  }
  tenantByDocument_.insert(id, tenant);
  // Stored only once the document exists, so the key always leads to a record.
  if (!key.isEmpty()) {
    documentByKey_.insert(key, id);
    bodyByKey_.insert(key, body);
  }
  return ok(record);
}

SandboxResponse SandboxDocuments::search(const SandboxRequest& request, const QString& kind) {
  int page = 0;
  int size = 20;
  if (auto refused = readPaging(request, 20, &page, &size)) {
    return error(400, QStringLiteral("VALIDATION_ERROR"), *refused);
  }
  const SearchMatch matches(searchText(request));
  const QString invoiceId = request.query.queryItemValue(QStringLiteral("invoiceId"), QUrl::FullyDecoded);
  const QString tenant = request.header(QStringLiteral("X-Tenant-Id"));
  QList<QJsonObject> rows;
  // Walks backwards so that the newest documents come first. The filters run before paging, so the
  // page is cut from the matching rows only.
  for (auto it = documents_.crbegin(); it != documents_.crend(); ++it) {
    const QJsonObject& record = *it;
    if (record.value(QStringLiteral("kind")).toString() != kind) continue;
    if (tenantByDocument_.value(record.value(QStringLiteral("id")).toString()) != tenant) continue;
    if (!invoiceId.isEmpty() && record.value(QStringLiteral("invoiceId")).toString() != invoiceId) continue;
    // The number as people read and type it ("001-001-000000007") matches too.
    QJsonObject row = record;
    // Works on a copy of the record, so removing these leaves the stored document whole.
    row.remove(QStringLiteral("request"));
    row.remove(QStringLiteral("lineTotals"));
    row.insert(QStringLiteral("number"), QStringList{record.value(QStringLiteral("establishmentCode")).toString(),
                                                     record.value(QStringLiteral("emissionPointCode")).toString(),
                                                     record.value(QStringLiteral("sequential")).toString()}
                                             .join(u'-'));
    if (!matches(row, {"number", "partyName", "partyIdentification", "accessKey"})) continue;
    rows << row;
  }
  return ok(pageOf(rows, page, size));
}

SandboxResponse SandboxDocuments::read(const SandboxRequest& request, const QString& kind) {
  const auto record = document(request, kind);
  if (!record) return error(404, QStringLiteral("DOCUMENT_NOT_FOUND"), QStringLiteral("Documento no encontrado"));
  QJsonObject shown = *record;
  // take() returns the entry and removes it from the copy at once, so "document" goes out without
  // the raw request while "details" is built from it.
  const QJsonObject body = shown.take(QStringLiteral("request")).toObject();
  QJsonObject details = body;
  details.remove(QStringLiteral("ptoEmissionId"));
  // As the server keeps them: each line with its value before taxes.
  const QJsonArray totals = shown.take(QStringLiteral("lineTotals")).toArray();
  QJsonArray lines;
  for (const QJsonValue& value : body.value(QStringLiteral("lines")).toArray()) {
    QJsonObject line = value.toObject();
    // lines.size() is this line's index, because the line is appended just after. A line without a
    // stored total falls back to its computed value.
    line.insert(QStringLiteral("total"), lines.size() < totals.size() ? totals[lines.size()] : QJsonValue(lineValue(line)));
    lines.append(line);
  }
  // A withholding has no lines, so its details do not gain an empty list.
  if (!lines.isEmpty()) details.insert(QStringLiteral("lines"), lines);
  // And each retention with what it withholds.
  if (body.contains(QStringLiteral("withholding"))) {
    QJsonObject withholding = body.value(QStringLiteral("withholding")).toObject();
    QJsonArray retentions;
    for (const QJsonValue& value : withholding.value(QStringLiteral("retentions")).toArray()) {
      QJsonObject retention = value.toObject();
      retention.insert(QStringLiteral("total"), retained(retention));
      retentions.append(retention);
    }
    withholding.insert(QStringLiteral("retentions"), retentions);
    details.insert(QStringLiteral("withholding"), withholding);
  }
  return ok(QJsonObject{{QStringLiteral("document"), shown}, {QStringLiteral("details"), details}});
}

// The answer is the same for each kind. The ids it gives are the ones a credit note's line may
// send back as "invoiceLineId" to say exactly which invoice line it returns.
SandboxResponse SandboxDocuments::sourceLines(const SandboxRequest& request, const QString&) {
  const auto invoice = sourceInvoice(request);
  if (!invoice) return error(404, QStringLiteral("INVOICE_NOT_FOUND"), QStringLiteral("Factura no encontrada"));
  SandboxCatalogue* catalogue = SandboxCatalogue::of(server_);
  const QString invoiceId = invoice->value(QStringLiteral("id")).toString();
  const QJsonArray details = invoice->value(QStringLiteral("details")).toArray();
  QJsonArray lines;
  for (qsizetype i = 0; i < details.size(); ++i) lines.append(invoiceLine(details[i].toObject(), catalogue, invoiceId, int(i)));
  return ok(lines);
}

SandboxResponse SandboxDocuments::pdf(const SandboxRequest& request, const QString& kind) {
  const auto record = document(request, kind);
  if (!record) return error(404, QStringLiteral("DOCUMENT_NOT_FOUND"), QStringLiteral("Documento no encontrado"));
  QStringList lines{QStringLiteral("Número: 001-001-") + record->value(QStringLiteral("sequential")).toString(),
                    QStringLiteral("Clave de acceso: ") + record->value(QStringLiteral("accessKey")).toString(),
                    QStringLiteral("Fecha: ") + record->value(QStringLiteral("emissionDate")).toString(),
                    QStringLiteral("Motivo: ") + record->value(QStringLiteral("reason")).toString()};
  // The PDF goes out as raw bytes with its own content type, not inside the JSON envelope the
  // other handlers use.
  SandboxResponse reply;
  reply.body = SandboxReports::renderPdf(QStringLiteral("RIDE ") + kind, lines, false);
  reply.contentType = "application/pdf";
  return reply;
}

SandboxResponse SandboxDocuments::xml(const SandboxRequest& request, const QString& kind) {
  const auto record = document(request, kind);
  if (!record) return error(404, QStringLiteral("DOCUMENT_NOT_FOUND"), QStringLiteral("Documento no encontrado"));
  // The authorised XML exists once the authority authorised the document:
  // before that the server answers it empty.
  if (record->value(QStringLiteral("status")).toString() != QLatin1String("AUTORIZADO")) return ok(QString());
  // Joined as plain text without escaping: the values put in are the digits that createDocument()
  // generated. The whole XML then travels as one string in the JSON reply.
  QByteArray xml = "<?xml version=\"1.0\" encoding=\"UTF-8\"?><comprobante><codDoc>" + documentCode(kind).toUtf8() +
               "</codDoc><claveAcceso>" + record->value(QStringLiteral("accessKey")).toString().toUtf8() +
               "</claveAcceso><secuencial>" + record->value(QStringLiteral("sequential")).toString().toUtf8() +
               "</secuencial></comprobante>";
  return ok(QString::fromUtf8(xml));
}

// Authorisation, histories and deliveries: a tax backend's view of the steps
// each document goes through after it was created.

void SandboxDocuments::setStepDelay(std::optional<std::chrono::milliseconds> delay) {
  // No delay leaves the timer stopped, so documents keep their status until step() is called
  // directly. A new delay restarts the wait from zero.
  stepTimer_.stop();
  if (delay) stepTimer_.start(*delay);
}

// Marks are read when a document is created, so they affect later documents and not those already
// held. An empty kind stands for every kind, and a total equal to `minTotal` already counts.
void SandboxDocuments::markOutcome(const QString& kind, const QString& finalStatus, double minTotal) {
  outcomes_.append({kind, finalStatus, minTotal});
}

// The callers use the result as an index at once, so they must know that the document exists, as
// they do after document() found it or while walking documents_.
qsizetype SandboxDocuments::indexOf(const QString& documentId) const {
  return indexById(documents_, documentId);
}

// Each document advances by one status at most per call, so a test that calls this directly can
// stop at any stage in between.
void SandboxDocuments::step() {
  for (qsizetype i = 0; i < documents_.size(); ++i) stepDocument(i);
}

// Moves one document along GENERADO, RECIBIDO, EN_PROCESO and its ending. An ending that starts
// with "DEVUEL" is reached straight from GENERADO, since the document is turned away at reception
// and never processed. RECIBIDO to EN_PROCESO leaves no entry in the authority's history; the
// other moves do.
void SandboxDocuments::stepDocument(qsizetype index) {
  QJsonObject& record = documents_[index];
  const QString id = record.value(QStringLiteral("id")).toString();
  const QString status = record.value(QStringLiteral("status")).toString();
  const QString ending = finalStatusByDocument_.value(id, QStringLiteral("AUTORIZADO"));
  const bool returned = ending.startsWith(QLatin1String("DEVUEL"));
  const QJsonArray messages{QJsonObject{
      {QStringLiteral("identificador"), returned ? QStringLiteral("35") : QStringLiteral("39")},
      {QStringLiteral("mensaje"), returned ? QStringLiteral("ARCHIVO NO CUMPLE ESTRUCTURA XML")
                                           : QStringLiteral("FIRMA INVALIDA")},
      {QStringLiteral("informacionAdicional"), returned
                                                   ? QStringLiteral("El comprobante no cumple el esquema vigente.")
                                                   : QStringLiteral("La firma del comprobante no es válida.")},
      {QStringLiteral("tipo"), QStringLiteral("ERROR")}}};
  QString next;
  if (status == QLatin1String("GENERADO")) {
    next = returned ? ending : QStringLiteral("RECIBIDO");
    QJsonObject payload{{QStringLiteral("estado"), returned ? QStringLiteral("DEVUELTA") : QStringLiteral("RECIBIDA")}};
    if (returned) {
      payload.insert(QStringLiteral("comprobantes"),
                     QJsonArray{QJsonObject{{QStringLiteral("claveAcceso"), record.value(QStringLiteral("accessKey"))},
                                            {QStringLiteral("mensajes"), messages}}});
    }
    recordSri(id, QStringLiteral("RECEPCION"), payload);
  } else if (status == QLatin1String("RECIBIDO")) {
    next = QStringLiteral("EN_PROCESO");
  } else if (status == QLatin1String("EN_PROCESO")) {
    next = ending;
    // The copy is needed because replace() edits in place. The payload writes the state with
    // spaces, so NO_AUTORIZADO becomes "NO AUTORIZADO", while the record keeps the underscore.
    QJsonObject payload{{QStringLiteral("estado"), QString(ending).replace(u'_', u' ')}};
    if (ending == QLatin1String("AUTORIZADO")) {
      // The access key doubles as the authorisation number, both in the payload and in the record.
      payload.insert(QStringLiteral("numeroAutorizacion"), record.value(QStringLiteral("accessKey")));
      record.insert(QStringLiteral("authNumber"), record.value(QStringLiteral("accessKey")));
    } else {
      payload.insert(QStringLiteral("mensajes"), messages);
    }
    recordSri(id, QStringLiteral("AUTORIZACION"), payload);
  } else {
    // Documents at their ending stay in documents_ and are visited on each tick; returning here
    // keeps them from being counted or emailed again.
    return;  // final
  }
  record.insert(QStringLiteral("status"), next);
  // Counted once per document: an authorised one is final in this function, and retry() refuses to
  // send it back.
  if (next == QLatin1String("AUTORIZADO")) {
    if (SandboxTaxpayers* taxpayers = SandboxTaxpayers::of(server_)) {
      taxpayers->countAuthorisedDocument(tenantByDocument_.value(id));
    }
  }
  if (next == QLatin1String("AUTORIZADO") && !record.value(QStringLiteral("partyEmail")).toString().isEmpty()) {
    deliver(id);
  }
}

// Entries are appended, so a history reads from oldest to newest and survives a resubmission. The
// payload is stored as JSON text inside a string, not as a nested object, so a reader has to parse
// it a second time.
void SandboxDocuments::recordSri(const QString& documentId, const QString& phase, const QJsonObject& payload) {
  sriByDocument_[documentId].append(QJsonObject{
      {QStringLiteral("phase"), phase},
      {QStringLiteral("created_at"), QDateTime::currentDateTimeUtc().toString(Qt::ISODate)},
      {QStringLiteral("response_payload"), QString::fromUtf8(QJsonDocument(payload).toJson(QJsonDocument::Compact))}});
}

// Adds a new entry addressed to the recipient the record has now; earlier entries stay. Each call
// uses up one staged failure while there are any, and a failed entry has a null "sent_at" and an
// error text instead.
void SandboxDocuments::deliver(const QString& documentId) {
  const QJsonObject& record = documents_[indexOf(documentId)];
  const bool fails = deliveriesToFail_ > 0;
  if (fails) --deliveriesToFail_;
  emailsByDocument_[documentId].append(QJsonObject{
      {QStringLiteral("id"), QUuid::createUuid().toString(QUuid::WithoutBraces)},
      {QStringLiteral("recipient"), record.value(QStringLiteral("partyEmail"))},
      {QStringLiteral("status"), fails ? QStringLiteral("FAILED") : QStringLiteral("SENT")},
      {QStringLiteral("attempts"), 1},
      {QStringLiteral("sent_at"), fails ? QJsonValue() : QDateTime::currentDateTimeUtc().toString(Qt::ISODate)},
      {QStringLiteral("last_error"), fails ? QJsonValue(QStringLiteral("550 Buzón no disponible")) : QJsonValue()}});
}

SandboxResponse SandboxDocuments::sriResponses(const SandboxRequest& request, const QString& kind) {
  const auto record = document(request, kind);
  if (!record) return error(404, QStringLiteral("DOCUMENT_NOT_FOUND"), QStringLiteral("Documento no encontrado"));
  // A document that has not been stepped yet has no entry, and value() then answers an empty list.
  return ok(sriByDocument_.value(request.params.value(1)));
}

SandboxResponse SandboxDocuments::emails(const SandboxRequest& request, const QString& kind) {
  const auto record = document(request, kind);
  if (!record) return error(404, QStringLiteral("DOCUMENT_NOT_FOUND"), QStringLiteral("Documento no encontrado"));
  return ok(emailsByDocument_.value(request.params.value(1)));
}

SandboxResponse SandboxDocuments::retry(const SandboxRequest& request, const QString& kind) {
  const auto record = document(request, kind);
  if (!record) return error(404, QStringLiteral("DOCUMENT_NOT_FOUND"), QStringLiteral("Documento no encontrado"));
  const QString id = request.params.value(1);
  const QString status = record->value(QStringLiteral("status")).toString();
  if (status == QLatin1String("AUTORIZADO")) {
    return error(409, QStringLiteral("ALREADY_AUTHORIZED"), QStringLiteral("El documento ya está autorizado."));
  }
  // A resubmission after the fault was mended: this time it is authorised.
  finalStatusByDocument_.remove(id);
  // Going back to GENERADO is what makes the timer pick the document up again. `record` is a copy,
  // so the change is written to documents_. Any status except AUTORIZADO can be sent back, and the
  // earlier responses remain in the history before the new REENVIO entry.
  documents_[indexOf(id)].insert(QStringLiteral("status"), QStringLiteral("GENERADO"));
  recordSri(id, QStringLiteral("REENVIO"), QJsonObject{{QStringLiteral("estado"), QStringLiteral("REENVIADO")}});
  return ok(QJsonObject{{QStringLiteral("status"), QStringLiteral("GENERADO")}});
}

SandboxResponse SandboxDocuments::retryDelivery(const SandboxRequest& request, const QString& kind) {
  const auto record = document(request, kind);
  if (!record) return error(404, QStringLiteral("DOCUMENT_NOT_FOUND"), QStringLiteral("Documento no encontrado"));
  // Before authorisation there is no delivery to repeat; the first one is made by stepDocument().
  if (record->value(QStringLiteral("status")).toString() != QLatin1String("AUTORIZADO")) {
    return error(409, QStringLiteral("NOT_AUTHORIZED"), QStringLiteral("El documento aún no está autorizado."));
  }
  if (record->value(QStringLiteral("partyEmail")).toString().isEmpty()) {
    return error(422, QStringLiteral("NO_RECIPIENT"), QStringLiteral("El documento no tiene correo del destinatario."));
  }
  deliver(request.params.value(1));
  // deliver() has just appended an entry, so last() has something to return, and it is the new one
  // even when that delivery failed.
  return ok(emailsByDocument_.value(request.params.value(1)).last());
}

SandboxResponse SandboxDocuments::retryEmail(const SandboxRequest& request, const QString& kind) {
  const auto record = document(request, kind);
  if (!record) return error(404, QStringLiteral("DOCUMENT_NOT_FOUND"), QStringLiteral("Documento no encontrado"));
  // A reference, since the entry is updated in place: unlike retryDelivery(), this adds no new
  // email. It raises the attempts of the existing one and marks it sent, without using up a staged
  // failure.
  QJsonArray& sent = emailsByDocument_[request.params.value(1)];
  for (qsizetype i = 0; i < sent.size(); ++i) {
    QJsonObject email = sent[i].toObject();
    if (email.value(QStringLiteral("id")).toString() != request.params.value(2)) continue;
    email.insert(QStringLiteral("attempts"), email.value(QStringLiteral("attempts")).toInt() + 1);
    email.insert(QStringLiteral("status"), QStringLiteral("SENT"));
    email.insert(QStringLiteral("sent_at"), QDateTime::currentDateTimeUtc().toString(Qt::ISODate));
    email.insert(QStringLiteral("last_error"), QJsonValue());
    // toObject() gave a copy, so without this line the change would be answered but not kept.
    sent[i] = email;
    return ok(email);
  }
  return error(404, QStringLiteral("EMAIL_NOT_FOUND"), QStringLiteral("Correo no encontrado"));
}

SandboxResponse SandboxDocuments::changeRecipient(const SandboxRequest& request, const QString& kind) {
  const auto record = document(request, kind);
  if (!record) return error(404, QStringLiteral("DOCUMENT_NOT_FOUND"), QStringLiteral("Documento no encontrado"));
  const QString email = bodyText(request.json(), QStringLiteral("email"));
  static const QRegularExpression address(QStringLiteral("^[^\\s@]+@[^\\s@]+\\.[^\\s@]+$"));
  if (!address.match(email).hasMatch()) {
    return error(422, QStringLiteral("VALIDATION_ERROR"), QStringLiteral("El correo no es válido."),
                 QJsonArray{fieldError(QStringLiteral("email"), QStringLiteral("El correo no es válido."))});
  }
  const QString id = request.params.value(1);
  documents_[indexOf(id)].insert(QStringLiteral("partyEmail"), email);
  // deliver() reads the address from documents_, so the new one must be stored first. `record` is
  // the copy taken before the change, but only its status is used here, and that has not changed.
  // A document not yet authorised is emailed when it gets there.
  if (record->value(QStringLiteral("status")).toString() == QLatin1String("AUTORIZADO")) deliver(id);
  QJsonObject shown = documents_[indexOf(id)];
  shown.remove(QStringLiteral("request"));
  shown.remove(QStringLiteral("lineTotals"));
  return ok(shown);
}

// The server is the parent and deletes the object, so the pointer is not kept; of() finds it
// again.
void installDocumentRoutes(SandboxServer& server) { new SandboxDocuments(server); }

}  // namespace tallora::sandbox
