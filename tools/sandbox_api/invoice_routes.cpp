/*
 * Plays an invoicing backend for tests: it prices and stores invoices in memory, walks them
 * through the tax authority's states and serves them as search rows, details, PDF and XML. A quote
 * and a creation share `computeTotals`, so both apply the same rules and amounts; only the
 * creation takes numbers and stores a record. From there `scheduleStep` and `advanceLifecycle`
 * change the stored record on a timer, and `recordSriAnswer` and `publish` tell the tenant's
 * subscribers. Reads start from `invoices_` and are limited to the caller's tenant, and both
 * printed forms are built from `detailOf`, so they agree with the detail reply.
 */
#include "sandbox_api/invoice_routes.h"

#include "sandbox_api/catalogue_routes.h"
#include "sandbox_api/company_routes.h"
#include "sandbox_api/customer_routes.h"
#include "sandbox_api/route_replies.h"
#include "sandbox_api/sandbox_auth.h"
#include "sandbox_api/sandbox_signin.h"
#include "sandbox_api/stomp_endpoint.h"
#include "sandbox_api/taxpayer_routes.h"

#include "core/money/decimal_money.h"

#include <QBuffer>
#include <QDateTime>
#include <QHttpServerResponder>
#include <QJsonArray>
#include <QJsonDocument>
#include <QPainter>
#include <QPdfWriter>
#include <QTimer>
#include <QXmlStreamWriter>

#include <cmath>

namespace tallora::sandbox {
namespace {

// Decimal rounding, half up, as a server's decimal arithmetic does it.
double moneyCents(double value) { return DecimalMoney::roundToCents(value); }

// Compared as exact text, upper case included, so a client has to send a method just as it is
// spelled here.
const QStringList kPaymentMethods{QStringLiteral("EFECTIVO"),           QStringLiteral("TARJETA DE DEBITO"),
                                  QStringLiteral("TARJETA DE CREDITO"), QStringLiteral("CON SISTEMA FINANCIERO"),
                                  QStringLiteral("DINERO ELECTRONICO"), QStringLiteral("TARJETA PREPAGO"),
                                  QStringLiteral("COMPESACION DE DEUDA"), QStringLiteral("ENDOSO TITULOS")};

// A catalogue product's rates, as a line of it is taxed.
DecimalMoney::LineRates ratesOf(const QJsonObject& product) {
  // A rate missing from the product reads as 0, which means that the tax is not charged.
  return {.ivaPercent = product.value(QStringLiteral("taxIvaFee")).toDouble(),
          .icePercent = product.value(QStringLiteral("taxIceFee")).toDouble(),
          .irbpnrPerUnit = product.value(QStringLiteral("taxIrbpnrFee")).toDouble()};
}

// A quantity or a unit price as the authority's format writes it: up to six
// decimals, at least two.
QString sixDecimalsText(double value) {
  // Starts from six decimals and drops zeros while more than two decimals remain: 2 becomes
  // "2.00", 0.125 stays "0.125" and 12.345678 keeps all six.
  QString text = QString::number(value, 'f', 6);
  while (text.endsWith(u'0') && text.indexOf(u'.') < text.size() - 3) text.chop(1);
  return text;
}

// A quantity with the decimals it has (at most six): 2, 0.75, 12.345678.
QString quantityText(double value) {
  // The six decimals written first guarantee a point in the text, and it stops the loop before the
  // zeros of the whole part: 10 goes from "10.000000" to "10." and then to "10".
  QString text = QString::number(value, 'f', 6);
  while (text.endsWith(u'0')) text.chop(1);
  if (text.endsWith(u'.')) text.chop(1);
  return text;
}

// Invoice 7 gets "f0000007-0000-4000-8000-000000000007", which has the shape of a UUID yet can be
// predicted by a test.
QString invoiceId(int number) { return QStringLiteral("f%1-0000-4000-8000-%2").arg(number, 7, 10, QLatin1Char('0')).arg(number, 12, 10, QLatin1Char('0')); }

}  // namespace

// The server becomes the parent and owner. Search is registered as a stream route because it needs
// the responder itself, to keep it and answer later; it therefore bypasses `replies_.serve`, and
// `respondToSearch` looks after canned replies and the token.
SandboxInvoices::SandboxInvoices(SandboxServer& server) : QObject(&server), RouteReplyHooks(server), server_(server) {
  serve(QStringLiteral("POST"), QStringLiteral("/billing/invoices/quote"), &SandboxInvoices::quote);
  serve(QStringLiteral("POST"), QStringLiteral("/billing/invoices/retry-authorization"),
        &SandboxInvoices::retryAuthorization);
  serve(QStringLiteral("POST"), QStringLiteral("/billing/invoices"), &SandboxInvoices::create);
  server_.streamRoute(QStringLiteral("GET"), QStringLiteral("/billing/invoices/search"),
                      [this](const SandboxRequest& request, QHttpServerResponder&& responder) {
                        respondToSearch(request, std::move(responder));
                      });
  serve(QStringLiteral("GET"), QStringLiteral("/billing/invoices/:id"), &SandboxInvoices::detail);
  serve(QStringLiteral("GET"), QStringLiteral("/billing/invoices/:id/documents/:type"), &SandboxInvoices::document);
  serve(QStringLiteral("POST"), QStringLiteral("/billing/invoices/:id/email"), &SandboxInvoices::resendEmail);
  serve(QStringLiteral("GET"), QStringLiteral("/billing/invoices/:id/sri-responses"), &SandboxInvoices::sriResponses);
}

// Null when the invoice routes are not installed on this server.
SandboxInvoices* SandboxInvoices::of(SandboxServer& server) {
  return server.findChild<SandboxInvoices*>(QString(), Qt::FindDirectChildrenOnly);
}

// Returns a copy of the stored record. Changing it does not change the invoice; `advanceLifecycle`
// goes through `invoices_` itself for that reason.
std::optional<QJsonObject> SandboxInvoices::invoice(const QString& id) const {
  for (const QJsonObject& record : invoices_) {
    if (record.value(QStringLiteral("id")).toString() == id) return record;
  }
  return std::nullopt;
}

void SandboxInvoices::serve(const QString& method, const QString& pattern, Handler handler) {
  replies_.serve(method, pattern, [this, handler](const SandboxRequest& request) { return (this->*handler)(request); });
}

// Shapes a refusal in one of two styles. With `errorStatus` the HTTP status, code and field errors
// go out as an error reply. Otherwise the refusal travels as an ordinary JSON reply whose "body"
// holds a failed envelope, and `status` and `errors` are not sent.
SandboxResponse SandboxInvoices::refusal(int status, const QString& code, const QString& message,
                                         const QJsonArray& errors) const {
  if (style_ == RefusalStyle::errorStatus) return error(status, code, message, errors);
  return SandboxResponse::json(QJsonObject{{QStringLiteral("body"), envelope(QJsonValue::Null, message, false, code)}});
}

// Wraps the envelope in "body", like the second refusal style, so that a client reads success and
// refusal in the same place.
SandboxResponse SandboxInvoices::strictOk(const QJsonObject& data) const {
  return SandboxResponse::json(QJsonObject{{QStringLiteral("body"), envelope(data)}});
}

// Without the auth routes there are no tenants, and every invoice counts as the caller's. With
// them, an invoice with no known tenant belongs to nobody.
bool SandboxInvoices::belongsToCaller(const QString& invoiceId, const SandboxRequest& request) const {
  if (!SandboxAuth::of(server_)) return true;
  return !tenantOf(invoiceId).isEmpty() && tenantOf(invoiceId) == callerTenant(server_, request);
}

// Checks the body and works out its amounts; a returned response is the refusal, and none means
// accepted. `totals` is written only on acceptance, but `details` grows line by line and may be
// partly filled after a refusal, so callers pass a fresh array and drop it when refused. With
// `ownCatalogue` false the first line already ends in a 404, as the products are the seeded
// tenant's.
std::optional<SandboxResponse> SandboxInvoices::computeTotals(const QJsonObject& body, QJsonObject* totals,
                                                              QJsonArray* details, bool ownCatalogue) const {
  const auto invalid = [this](const QString& message) {
    return refusal(400, QStringLiteral("VALIDATION_ERROR"), message);
  };
  if (body.value(QStringLiteral("ptoEmissionId")).toString().trimmed().isEmpty()) {
    return invalid(QStringLiteral("El punto de emisión es obligatorio."));
  }
  if (body.value(QStringLiteral("customerId")).toString().trimmed().isEmpty()) {
    return invalid(QStringLiteral("El cliente es obligatorio."));
  }
  if (body.value(QStringLiteral("saleChanel")).toString() != QLatin1String("POS")) {
    return invalid(QStringLiteral("El canal de venta no es válido."));
  }
  if (!kPaymentMethods.contains(body.value(QStringLiteral("paymentMethod")).toString())) {
    return invalid(QStringLiteral("El método de pago no es válido."));
  }
  // Anything but an array reads as an empty one here, so it is refused in the same way as an
  // invoice without lines.
  const QJsonArray lines = body.value(QStringLiteral("details")).toArray();
  if (lines.isEmpty()) return invalid(QStringLiteral("La factura debe tener al menos un producto."));
  // The authority's formats: twelve whole digits for a quantity, a unit
  // price, a line's value and the invoice's total.
  const auto unfit = [this](const QString& field, const QString& message) {
    // Unlike `invalid`, this refusal names the field that has to be corrected, for example
    // "details[0].quantity".
    return refusal(422, QStringLiteral("VALIDATION_ERROR"), message, QJsonArray{fieldError(field, message)});
  };
  const auto tooLarge = [&unfit](const QString& field, const QString& what) {
    return unfit(field, what + QStringLiteral(" supera las 12 cifras enteras que admite el SRI."));
  };
  // What is invoiced is what was sent: six decimals for a quantity or a
  // price, cents for a tip, never rounded here.
  // A tip that is no JSON number would be invoiced as none: it is refused.
  const QJsonValue sentTip = body.value(QStringLiteral("tip"));
  // A tip that is absent or null is accepted and counts as 0, while the text "2" is refused.
  if (!sentTip.isDouble() && !sentTip.isUndefined() && !sentTip.isNull()) {
    return unfit(QStringLiteral("tip"), QStringLiteral("La propina debe ser un número."));
  }
  const double tip = sentTip.toDouble();
  if (tip < 0) return unfit(QStringLiteral("tip"), QStringLiteral("La propina no puede ser negativa."));
  if (!hasAtMostDecimals(tip, 2)) return unfit(QStringLiteral("tip"), QStringLiteral("La propina admite hasta 2 decimales."));
  SandboxCatalogue* catalogue = SandboxCatalogue::of(server_);
  // Running sums over the lines. The discount is only reported and never subtracted, because each
  // base is already computed at the price sold: 3 units at 9 with a catalogue price of 10 give a
  // base of 27 and a discount of 3. A price above the catalogue's adds no discount.
  double rated = 0, zero = 0, ice = 0, irbpnr = 0, iva = 0, discount = 0;
  for (qsizetype i = 0; i < lines.size(); ++i) {
    const QJsonObject line = lines[i].toObject();
    const QString field = QStringLiteral("details[%1].").arg(i);
    const auto product = catalogue && ownCatalogue
                             ? catalogue->product(line.value(QStringLiteral("productId")).toString())
                             : std::optional<QJsonObject>();
    // One unknown product refuses the whole request; no line is skipped.
    if (!product) return refusal(404, QStringLiteral("PRODUCT_NOT_FOUND"), QStringLiteral("Producto no encontrado"));
    // The default of -1 makes a missing or non-numeric value fail the next check. A price of 0
    // would pass that check, so reading a missing price as 0 would give the goods away.
    const double quantity = line.value(QStringLiteral("quantity")).toDouble(-1);
    const double price = line.value(QStringLiteral("unitPrice")).toDouble(-1);
    if (quantity <= 0 || price < 0) return invalid(QStringLiteral("La cantidad o el precio no son válidos."));
    // 1e12 is the smallest number with thirteen whole digits, so 999999999999 still passes.
    if (quantity >= 1e12) return tooLarge(field + QStringLiteral("quantity"), QStringLiteral("La cantidad"));
    if (price >= 1e12) return tooLarge(field + QStringLiteral("unitPrice"), QStringLiteral("El precio"));
    if (!hasAtMostDecimals(quantity, 6)) {
      return unfit(field + QStringLiteral("quantity"), QStringLiteral("La cantidad admite hasta 6 decimales."));
    }
    if (!hasAtMostDecimals(price, 6)) {
      return unfit(field + QStringLiteral("unitPrice"), QStringLiteral("El precio admite hasta 6 decimales."));
    }
    const double base = DecimalMoney::lineTotal(quantity, price);
    // Two values that fit can have a product that does not: 2000000 units at 1000000 make
    // 2000000000000, which has thirteen digits.
    if (!DecimalMoney::fitsAmount(base)) {
      return tooLarge(field + QStringLiteral("unitPrice"), QStringLiteral("El valor de la línea"));
    }
    // Sold below the catalogue's price: the difference is the line's discount.
    discount += std::max(0.0, DecimalMoney::lineTotal(quantity, product->value(QStringLiteral("basePrice")).toDouble()) - base);
    const DecimalMoney::LineRates rates = ratesOf(*product);
    // Taxes are worked out for each line and then added up, so the invoice's taxes match the sum
    // of its lines. The base counts as rated when the product has an IVA rate above 0, and as
    // zero-rated otherwise.
    const DecimalMoney::LineTaxes taxes = DecimalMoney::lineTaxes(base, quantity, rates);
    (rates.ivaPercent > 0 ? rated : zero) += base;
    ice += taxes.ice;
    irbpnr += taxes.irbpnr;
    iva += taxes.iva;
    // Each line keeps the taxes it was charged, for its detail, RIDE and XML.
    QJsonObject taxed = line;
    // `taxed` starts as a copy of the line as sent, and `insert` replaces an existing key, so
    // amounts sent by the client under these names do not survive.
    taxed.insert(QStringLiteral("subtotal"), base);
    taxed.insert(QStringLiteral("ice"), taxes.ice);
    taxed.insert(QStringLiteral("irbpnr"), taxes.irbpnr);
    taxed.insert(QStringLiteral("iva"), taxes.iva);
    // And the rates it was charged at, which its credit notes give back.
    taxed.insert(QStringLiteral("rates"), QJsonObject{{QStringLiteral("iva"), rates.ivaPercent},
                                                      {QStringLiteral("ice"), rates.icePercent},
                                                      {QStringLiteral("irbpnr"), rates.irbpnrPerUnit}});
    details->append(taxed);
  }
  const double withoutTaxes = moneyCents(rated + zero);
  // The lines were checked one at a time, but together they can still pass the limit, as two lines
  // of 600000000000 do.
  if (!DecimalMoney::fitsAmount(withoutTaxes + ice + irbpnr + iva + tip)) {
    return tooLarge(QStringLiteral("totalValue"), QStringLiteral("El total de la factura"));
  }
  *totals = QJsonObject{
      {QStringLiteral("totalWithoutTaxes"), withoutTaxes},
      {QStringLiteral("subtotal"), moneyCents(rated)},
      {QStringLiteral("subtotal0"), moneyCents(zero)},
      {QStringLiteral("subNoIva"), 0},
      {QStringLiteral("subExemptIva"), 0},
      {QStringLiteral("valueIce"), moneyCents(ice)},
      {QStringLiteral("valueIrbpnr"), moneyCents(irbpnr)},
      {QStringLiteral("valueIva"), moneyCents(iva)},
      {QStringLiteral("totalDiscount"), moneyCents(discount)},
      {QStringLiteral("tip"), tip},
      {QStringLiteral("totalValue"), moneyCents(withoutTaxes + ice + irbpnr + iva + tip)},
      {QStringLiteral("totalSubsidio"), QJsonValue::Null},
      {QStringLiteral("subsidioWithoutIva"), QJsonValue::Null},
  };
  return std::nullopt;
}

// Tells which emission points the caller may invoice at. No value means that no limit applies: the
// caller is not a cashier, or cannot be identified with the routes installed. An empty list is
// different and means a cashier without any point. Keep the two apart when changing this.
std::optional<QStringList> SandboxInvoices::cashierPoints(const SandboxRequest& request) const {
  SandboxAuth* auth = SandboxAuth::of(server_);
  SandboxSignin* signin = SandboxSignin::of(server_);
  if (!auth || !signin) return std::nullopt;
  const auto claims = auth->verify(request.bearerToken());
  if (!claims) return std::nullopt;
  const QString userId = claims->value(QStringLiteral("sub")).toString();
  const auto user = signin->userById(userId);
  if (!user) return std::nullopt;
  QString role = user->role.trimmed().toUpper();
  // Roles come with or without the prefix: "ROLE_CASHIER" loses its first five characters and
  // becomes "CASHIER".
  if (role.startsWith(QStringLiteral("ROLE_"))) role = role.mid(5);
  if (role != QLatin1String("CASHIER") && role != QLatin1String("CAJERO")) return std::nullopt;
  // A cashier without an assignment gets the empty list and is refused at every point.
  return assignments_.value(userId);
}

// Turns the cashier's list into a 403, or nothing when the point is allowed. Both `quote` and
// `createInvoice` ask this before validating the body, so a cashier sees this refusal ahead of
// those about its contents.
std::optional<SandboxResponse> SandboxInvoices::refusedEmissionPoint(const SandboxRequest& request) const {
  const std::optional<QStringList> allowed = cashierPoints(request);
  if (!allowed) return std::nullopt;
  const QString point = request.json().value(QStringLiteral("ptoEmissionId")).toString().trimmed();
  if (allowed->contains(point)) return std::nullopt;
  return refusal(403, QStringLiteral("EMISSION_POINT_NOT_ALLOWED"),
                 QStringLiteral("No tienes permiso para facturar en este punto de emisión."));
}

// Hands out the next number of an emission point and moves its counter on. The company's
// "secInvoice" is read only at the point's first invoice; after that the counter here rules. A
// value that is missing or no number starts at 1.
QString SandboxInvoices::takeSequential(const QString& pointId) {
  auto next = nextByPoint_.find(pointId);
  if (next == nextByPoint_.end()) {
    int first = 1;
    if (SandboxCompany* company = SandboxCompany::of(server_)) {
      if (const auto point = company->emissionPoint(pointId)) {
        first = std::max(1, point->value(QStringLiteral("secInvoice")).toString().toInt());
      }
    }
    next = nextByPoint_.insert(pointId, first);
  }
  // The post-increment returns the current number and stores the next: at 42 it answers
  // "000000042" and keeps 43. The nine digits also matter to the access key, which needs a fixed
  // length.
  return QStringLiteral("%1").arg((*next)++, 9, 10, QLatin1Char('0'));
}

// Answers the amounts an invoice would have, without storing anything or taking a number. The
// inner lambda gathers every return, so refusals are delayed like successes.
SandboxResponse SandboxInvoices::quote(const SandboxRequest& request) {
  SandboxResponse reply = [&] {
    if (auto refused = refusedEmissionPoint(request)) return *refused;
    const QJsonObject body = request.json();
    QJsonObject data;
    QJsonArray details;
    if (auto refused = computeTotals(body, &data, &details, callerTenant(server_, request) == server_.seedTenant())) {
      return *refused;
    }
    for (const char* key : {"paysheetId", "ptoEmissionId", "customerId", "saleChanel", "paymentMethod", "term",
                            "observation"}) {
      // A field that was not sent reads as undefined, and inserting that leaves the key out of the
      // object.
      data.insert(QLatin1String(key), body.value(QLatin1String(key)));
    }
    return strictOk(data);
  }();
  reply.delay = slowReplies_;
  return reply;
}

// Adds the test hooks around `createInvoice`. The work is finished before the connection is
// dropped, so the invoice exists although the client never hears of it, and a repeat with the same
// "Idempotency-Key" finds it.
SandboxResponse SandboxInvoices::create(const SandboxRequest& request) {
  SandboxResponse reply = createInvoice(request);
  reply.delay = slowReplies_;
  // The status alone does not tell success, since a refusal can travel as an ordinary reply in
  // "body"; hence the look into the text. Refusals do not use up a drop, but a repeated key that
  // is answered again does.
  if (reply.status == 200 && reply.body.contains("\"success\":true") && createRepliesToDrop_ > 0) {
    --createRepliesToDrop_;
    reply.dropConnection = true;
  }
  return reply;
}

// Creates and stores an invoice. The order matters: permission, repeated key and validation come
// first, so a refused request takes no number and leaves no trace. Only then are the numbers
// taken, the record stored and the first events sent.
SandboxResponse SandboxInvoices::createInvoice(const SandboxRequest& request) {
  if (auto refused = refusedEmissionPoint(request)) return *refused;
  const QString key = request.header(QStringLiteral("Idempotency-Key")).trimmed();
  const QJsonObject body = request.json();
  // A repeated key answers the invoice it created first; with another body it
  // is refused, as the request cannot be both.
  if (!key.isEmpty() && invoiceByKey_.contains(key)) {
    // JSON objects are compared by content, so another order of keys or other spacing in the
    // repeated request is no conflict.
    if (bodyByKey_.value(key) != body) {
      return refusal(409, QStringLiteral("IDEMPOTENCY_CONFLICT"),
                     QStringLiteral("La clave de idempotencia ya se usó con otra solicitud."));
    }
    // Answers the record as it stands now, so its status may have moved on since the first reply.
    if (const auto first = invoice(invoiceByKey_.value(key))) return strictOk(*first);
  }
  QJsonObject record;
  QJsonArray details;
  if (auto refused = computeTotals(body, &record, &details, callerTenant(server_, request) == server_.seedTenant())) {
    return *refused;
  }
  // Two counters are at work: this one runs over all invoices and makes the id, while
  // `takeSequential` counts for each emission point and makes the printed number.
  const int number = nextSequential_++;
  const QDateTime now = QDateTime::currentDateTime();
  const QString pointId = body.value(QStringLiteral("ptoEmissionId")).toString().trimmed();
  const QString sequential = takeSequential(pointId);
  // These codes stand when the company routes are not installed or do not know the point.
  QString establishmentCode = QStringLiteral("001");
  QString pointCode = QStringLiteral("001");
  if (SandboxCompany* company = SandboxCompany::of(server_)) {
    if (const auto point = company->emissionPoint(pointId)) {
      establishmentCode = point->value(QStringLiteral("establishmentCode")).toString();
      pointCode = point->value(QStringLiteral("code")).toString();
    }
  }
  record.insert(QStringLiteral("createdAt"), localStamp(now));
  record.insert(QStringLiteral("createdBy"), QStringLiteral("user-1"));
  record.insert(QStringLiteral("version"), 0);
  record.insert(QStringLiteral("id"), invoiceId(number));
  for (const char* field : {"paysheetId", "ptoEmissionId", "customerId", "saleChanel", "paymentMethod", "term",
                            "observation"}) {
    record.insert(QLatin1String(field), body.value(QLatin1String(field)));
  }
  // Issued in the environment the company is in when it is created.
  SandboxTaxpayers* taxpayers = SandboxTaxpayers::of(server_);
  const QString environment =
      taxpayers ? taxpayers->documentEnvironment(callerTenant(server_, request)) : QStringLiteral("1");
  // 48 digits and the tax authority's module-11 check digit: 49, as a real key.
  QString accessKey = now.toString(QStringLiteral("ddMMyyyy")) + QStringLiteral("01") + QStringLiteral("1790012345001") +
                environment + establishmentCode + pointCode + sequential + QStringLiteral("123456781");
  // The key so far is 8 digits of date, 2 of type, 13 of tax number, 1 of environment, 3 and 3 of
  // establishment and point, 9 of sequential and 9 fixed ones: 48 in all. Codes of another length
  // would break that. From the right, the digits are multiplied by 2, 3, 4, 5, 6, 7 and then 2
  // again.
  int weighted = 0;
  for (qsizetype at = accessKey.size() - 1, weight = 2; at >= 0; --at, weight = weight == 7 ? 2 : weight + 1) {
    weighted += accessKey.at(at).digitValue() * int(weight);
  }
  // A sum of 25 leaves 3, so the digit is 8. Remainders 0 and 1 would give 11 and 10, which are
  // not single digits, and become 0 and 1.
  const int check = 11 - weighted % 11;
  accessKey += QString::number(check == 11 ? 0 : check == 10 ? 1 : check);
  record.insert(QStringLiteral("accessKey"), accessKey);
  record.insert(QStringLiteral("authNumber"), QJsonValue::Null);
  record.insert(QStringLiteral("authDate"), QJsonValue::Null);
  record.insert(QStringLiteral("emissionDate"), localStamp(now));
  // `advanceLifecycle` starts from this exact status; an invoice stored with one it does not know
  // would never move.
  record.insert(QStringLiteral("status"), QStringLiteral("CREADO"));
  record.insert(QStringLiteral("environment"), environment);
  record.insert(QStringLiteral("typeIssue"), QStringLiteral("1"));
  record.insert(QStringLiteral("sequential"), sequential);
  record.insert(QStringLiteral("details"), details);
  invoices_ << record;
  // The tenant has to be known before the first events below: `publish` sends nothing for an
  // invoice without one.
  if (SandboxAuth* auth = SandboxAuth::of(server_)) {
    if (const auto claims = auth->verify(request.bearerToken())) {
      tenantByInvoice_.insert(record.value(QStringLiteral("id")).toString(),
                              claims->value(QStringLiteral("tenantId")).toString());
    }
  }
  // The key is remembered only once the invoice exists, so a refused request can be corrected and
  // sent again with the same key.
  if (!key.isEmpty()) {
    invoiceByKey_.insert(key, record.value(QStringLiteral("id")).toString());
    bodyByKey_.insert(key, body);
  }
  const QString id = record.value(QStringLiteral("id")).toString();
  recordSriAnswer(id, QStringLiteral("CREADO"), QStringLiteral("GENERACION"), QStringLiteral("XML generado y firmado"));
  publish(id, QString(), QJsonObject{{QStringLiteral("invoiceId"), id}, {QStringLiteral("status"), QStringLiteral("CREADO")}});
  scheduleStep(id);
  return strictOk(record);
}

// Answers a search, or keeps the answer for later. A canned reply wins even over a bad token, and
// the token is checked here because this route does not go through `serve`.
void SandboxInvoices::respondToSearch(const SandboxRequest& request, QHttpServerResponder&& responder) {
  SandboxResponse reply;
  SandboxAuth* auth = SandboxAuth::of(server_);
  if (std::optional<SandboxResponse> canned = replies_.takeCanned(request.method + u' ' + request.path)) {
    reply = std::move(*canned);
  } else if (auth && !auth->verify(request.bearerToken())) {
    reply = error(401, QStringLiteral("UNAUTHORIZED"), QStringLiteral("Token inválido o expirado"));
  } else {
    reply = search(request);
  }
  // The reply has already been worked out, so a held search shows the invoices as they were when
  // the request came in, not when it is released.
  if (holdSearches_) {
    // A responder can be moved but not copied, hence the owning pointer. The two lists run in
    // parallel and must be added to and erased from together.
    heldSearches_.push_back(std::make_unique<QHttpServerResponder>(std::move(responder)));
    heldSearchReplies_.push_back(reply);
    return;
  }
  responder.write(reply.body, reply.contentType, static_cast<QHttpServerResponder::StatusCode>(reply.status));
}

// Sends one held reply, in whatever order a test wants, so that an older search can arrive after a
// newer one. The later entries move down: after releasing 0, the former 1 is the new 0. An index
// out of range does nothing.
void SandboxInvoices::releaseHeldSearch(int index) {
  if (index < 0 || index >= heldSearches()) return;
  const std::unique_ptr<QHttpServerResponder> responder = std::move(heldSearches_[index]);
  const SandboxResponse reply = heldSearchReplies_[index];
  heldSearches_.erase(heldSearches_.begin() + index);
  heldSearchReplies_.erase(heldSearchReplies_.begin() + index);
  responder->write(reply.body, reply.contentType, static_cast<QHttpServerResponder::StatusCode>(reply.status));
}

// Builds the rows from the caller's invoices and leaves the cutting into pages to `pageOf`.
SandboxResponse SandboxInvoices::search(const SandboxRequest& request) {
  const SearchMatch matches(request.query.queryItemValue(QStringLiteral("search")).trimmed());
  const int page = request.query.queryItemValue(QStringLiteral("page")).toInt();
  // A missing size reads as 0 and is raised to 1, so a page never has size 0.
  const int size = std::max(1, request.query.queryItemValue(QStringLiteral("size")).toInt());
  QList<QJsonObject> rows;
  // Invoices are appended as they are created, so walking backwards puts the newest first.
  for (auto it = invoices_.crbegin(); it != invoices_.crend(); ++it) {
    const QJsonObject& record = *it;
    if (!belongsToCaller(record.value(QStringLiteral("id")).toString(), request)) continue;
    const QJsonObject customer = customerOf(record);
    QJsonObject row{{QStringLiteral("id"), record.value(QStringLiteral("id"))},
                    {QStringLiteral("accessKey"), record.value(QStringLiteral("accessKey"))},
                    {QStringLiteral("sequential"), record.value(QStringLiteral("sequential"))},
                    {QStringLiteral("ptoEmissionId"), record.value(QStringLiteral("ptoEmissionId"))},
                    {QStringLiteral("customerId"), record.value(QStringLiteral("customerId"))},
                    {QStringLiteral("customerName"), customer.value(QStringLiteral("name"))},
                    {QStringLiteral("customerIdentification"), customer.value(QStringLiteral("identification"))},
                    {QStringLiteral("customerEmail"), customer.value(QStringLiteral("email"))},
                    {QStringLiteral("status"), record.value(QStringLiteral("status"))},
                    {QStringLiteral("emissionDate"), record.value(QStringLiteral("emissionDate"))},
                    {QStringLiteral("totalValue"), record.value(QStringLiteral("totalValue"))}};
    // The text is matched against the finished row, which lets a search find the customer's name
    // and identification although the invoice stores only the customer's id.
    if (!matches(row, {"sequential", "customerName", "customerIdentification", "accessKey"})) continue;
    rows << row;
  }
  return ok(pageOf(rows, page, size));
}

// Makes up one page with all the rows asked for, without touching the stored invoices, so that a
// test can send a very large reply. Totals run from 10 to 109 and repeat: row 0 has 10 and row 250
// has 60.
SandboxResponse SandboxInvoices::oversizeSearchPage(int rows) const {
  QList<QJsonObject> bulk;
  bulk.reserve(rows);
  const QString stamp = localStamp(QDateTime::currentDateTime());
  for (int i = 0; i < rows; ++i) {
    const QString number = QStringLiteral("%1").arg(i + 1, 9, 10, QLatin1Char('0'));
    bulk.append(QJsonObject{{QStringLiteral("id"), QStringLiteral("bulk-%1").arg(i)},
                            {QStringLiteral("accessKey"), QStringLiteral("1803202601179000000000120010020") + number +
                                                              QStringLiteral("123456781")},
                            {QStringLiteral("sequential"), number},
                            {QStringLiteral("ptoEmissionId"), QStringLiteral("ep-bulk")},
                            {QStringLiteral("customerId"), QStringLiteral("final-consumer")},
                            {QStringLiteral("customerName"), QStringLiteral("Consumidor final")},
                            {QStringLiteral("customerIdentification"), kFinalConsumer},
                            {QStringLiteral("customerEmail"), QStringLiteral("consumidor.final@example.com")},
                            {QStringLiteral("status"), QStringLiteral("PENDIENTE")},
                            {QStringLiteral("emissionDate"), stamp},
                            {QStringLiteral("totalValue"), 10 + i % 100}});
  }
  // The page size is the number of rows, so nothing is cut off; at least 1 is passed when no rows
  // are asked for.
  return ok(pageOf(bulk, 0, std::max(rows, 1)));
}

// Looks the customer up at each read, so an edited name or address also shows on older invoices.
// An id that is not found falls back to the final consumer, which gives each row and document a
// name to print.
QJsonObject SandboxInvoices::customerOf(const QJsonObject& invoice) const {
  if (SandboxCustomers* customers = SandboxCustomers::of(server_)) {
    const QString id = invoice.value(QStringLiteral("customerId")).toString();
    for (const QJsonObject& customer : customers->customers()) {
      if (customer.value(QStringLiteral("id")).toString() == id) return customer;
    }
  }
  return QJsonObject{{QStringLiteral("name"), QStringLiteral("Consumidor final")},
                     {QStringLiteral("identification"), QStringLiteral("9999999999999")}};
}

// Starts a one-shot timer that arms itself again while `advanceLifecycle` says that a step
// remains. The delay is read anew for each step, and without one the chain ends. With `this` as
// context, the timer does not fire once this object is gone.
void SandboxInvoices::scheduleStep(const QString& invoiceId) {
  if (!lifecycleStep_) return;
  QTimer::singleShot(*lifecycleStep_, this, [this, invoiceId] {
    if (advanceLifecycle(invoiceId)) scheduleStep(invoiceId);
  });
}

// Moves one invoice a single step: CREADO to RECIBIDO, then to AUTORIZADO or NO_AUTORIZADO. True
// means that another step is due, which is the case only after RECIBIDO. A final status or an
// unknown id changes nothing and answers false.
bool SandboxInvoices::advanceLifecycle(const QString& invoiceId) {
  for (QJsonObject& record : invoices_) {
    if (record.value(QStringLiteral("id")).toString() != invoiceId) continue;
    const QString status = record.value(QStringLiteral("status")).toString();
    QString next;
    if (status == QLatin1String("CREADO")) {
      next = QStringLiteral("RECIBIDO");
      recordSriAnswer(invoiceId, QStringLiteral("RECIBIDA"), QStringLiteral("RECEPCION"), QString());
    } else if (status == QLatin1String("RECIBIDO")) {
      // `rejected_` is searched for both customer and product ids, so a test can mark either, and
      // one marked line refuses the whole invoice.
      bool refused = rejected_.contains(record.value(QStringLiteral("customerId")).toString());
      for (const QJsonValue& line : record.value(QStringLiteral("details")).toArray()) {
        refused = refused || rejected_.contains(line.toObject().value(QStringLiteral("productId")).toString());
      }
      if (refused) {
        next = QStringLiteral("NO_AUTORIZADO");
        recordSriAnswer(invoiceId, QStringLiteral("NO_AUTORIZADO"), QStringLiteral("AUTORIZACION"),
                        QStringLiteral("ERROR 52: Error en diferencias de totales del comprobante"));
      } else {
        next = QStringLiteral("AUTORIZADO");
        // The authorisation number is the access key itself. Until this step it is null in the
        // record.
        record.insert(QStringLiteral("authNumber"), record.value(QStringLiteral("accessKey")));
        record.insert(QStringLiteral("authDate"), localStamp(QDateTime::currentDateTime()));
        recordSriAnswer(invoiceId, QStringLiteral("AUTORIZADO"), QStringLiteral("AUTORIZACION"), QString());
        if (SandboxTaxpayers* taxpayers = SandboxTaxpayers::of(server_)) {
          // Only this branch counts the document for the tenant; a refused one does not count.
          taxpayers->countAuthorisedDocument(tenantOf(invoiceId));
        }
      }
    } else {
      return false;
    }
    record.insert(QStringLiteral("status"), next);
    // Sent after the status is stored, so a client that reacts by reading the invoice finds the
    // new one.
    publish(invoiceId, QString(), QJsonObject{{QStringLiteral("invoiceId"), invoiceId}, {QStringLiteral("status"), next}});
    return next == QLatin1String("RECIBIDO");
  }
  return false;
}

// Adds an answer to the invoice's history, newest first, and announces it under the "/sri" suffix.
// The number is taken before the answer is added, so the first is "-r1" and the second "-r2".
void SandboxInvoices::recordSriAnswer(const QString& invoiceId, const QString& status, const QString& type,
                                      const QString& message) {
  QJsonArray& history = sriHistory_[invoiceId];
  const QJsonObject answer{{QStringLiteral("id"), invoiceId + QStringLiteral("-r") + QString::number(history.size() + 1)},
                           {QStringLiteral("invoiceId"), invoiceId},
                           {QStringLiteral("stage"), type},
                           {QStringLiteral("identifier"), QString::number(history.size() + 1)},
                           {QStringLiteral("sriStatus"), status},
                           {QStringLiteral("typeResponse"), type},
                           {QStringLiteral("message"), message},
                           {QStringLiteral("createdAt"), QDateTime::currentDateTimeUtc().toString(Qt::ISODateWithMs)}};
  history.prepend(answer);
  publish(invoiceId, QStringLiteral("/sri"), answer);
}

// Sends an event to the tenant's own topic. Nothing happens without the STOMP endpoint or a
// tenant. The event is turned into bytes at once, so it shows the state at the time of the call,
// although it leaves on a later turn of the event loop.
void SandboxInvoices::publish(const QString& invoiceId, const QString& suffix, const QJsonObject& event) {
  StompEndpoint* stomp = StompEndpoint::of(server_);
  const QString tenant = tenantOf(invoiceId);
  if (!stomp || tenant.isEmpty()) return;
  const QByteArray body = QJsonDocument(event).toJson(QJsonDocument::Compact);
  const QString topic = QStringLiteral("/topic/invoices/") + tenant + suffix;
  // After the reply that made the change is on its way, as a server's broker would.
  QTimer::singleShot(0, stomp, [stomp, topic, body] { stomp->publish(topic, body); });
}

SandboxResponse SandboxInvoices::detail(const SandboxRequest& request) {
  const auto record = invoice(request.params.value(0));
  // An unknown invoice and one of another tenant get the same answer, so the reply does not tell
  // which ids exist.
  if (!record || !belongsToCaller(request.params.value(0), request)) return refusal(404, QStringLiteral("INVOICE_NOT_FOUND"), QStringLiteral("Factura no encontrada"));
  return ok(detailOf(*record));
}

// Turns a stored record into the shape that clients, PDF and XML read. Amounts come from the
// record as charged, but product codes and names are looked up now, and are left without a value
// when the product is gone. The tax fields get the same names on the invoice and its items ("ice",
// "irbpnr", "iva"), which `xmlOf` relies on.
QJsonObject SandboxInvoices::detailOf(const QJsonObject& record) const {
  QJsonArray items;
  SandboxCatalogue* catalogue = SandboxCatalogue::of(server_);
  for (const QJsonValue& value : record.value(QStringLiteral("details")).toArray()) {
    const QJsonObject line = value.toObject();
    const QString productId = line.value(QStringLiteral("productId")).toString();
    const QJsonObject product = catalogue ? catalogue->product(productId).value_or(QJsonObject()) : QJsonObject();
    items.append(QJsonObject{
        {QStringLiteral("productId"), productId},
        {QStringLiteral("code"), product.value(QStringLiteral("codeMain"))},
        {QStringLiteral("name"), product.value(QStringLiteral("name"))},
        {QStringLiteral("quantity"), line.value(QStringLiteral("quantity"))},
        {QStringLiteral("unitPrice"), line.value(QStringLiteral("unitPrice"))},
        {QStringLiteral("discount"), 0},
        {QStringLiteral("subtotal"), line.value(QStringLiteral("subtotal"))},
        {QStringLiteral("iva"), line.value(QStringLiteral("iva"))},
        {QStringLiteral("ice"), line.value(QStringLiteral("ice"))},
        {QStringLiteral("irbpnr"), line.value(QStringLiteral("irbpnr"))}});
  }
  const QJsonObject customer = customerOf(record);
  // Null until the invoice is authorised; the reply then carries an empty text, so the field is a
  // string in every state.
  const QJsonValue authNumber = record.value(QStringLiteral("authNumber"));
  return QJsonObject{
      {QStringLiteral("id"), record.value(QStringLiteral("id"))},
      {QStringLiteral("customerName"), customer.value(QStringLiteral("name"))},
      {QStringLiteral("customerIdentification"), customer.value(QStringLiteral("identification"))},
      {QStringLiteral("customerEmail"), customer.value(QStringLiteral("email"))},
      {QStringLiteral("customerAddress"), customer.value(QStringLiteral("address"))},
      {QStringLiteral("ptoEmissionId"), record.value(QStringLiteral("ptoEmissionId"))},
      {QStringLiteral("accessKey"), record.value(QStringLiteral("accessKey"))},
      {QStringLiteral("authorizationNumber"), authNumber.isString() ? authNumber.toString() : QString()},
      {QStringLiteral("status"), record.value(QStringLiteral("status"))},
      {QStringLiteral("environment"), record.value(QStringLiteral("environment"))},
      {QStringLiteral("sequential"), record.value(QStringLiteral("sequential"))},
      {QStringLiteral("paymentMethod"), record.value(QStringLiteral("paymentMethod"))},
      {QStringLiteral("term"), record.value(QStringLiteral("term"))},
      {QStringLiteral("observation"), record.value(QStringLiteral("observation"))},
      {QStringLiteral("emissionDate"), record.value(QStringLiteral("emissionDate"))},
      {QStringLiteral("totalWithoutTaxes"), record.value(QStringLiteral("totalWithoutTaxes"))},
      {QStringLiteral("subtotal"), record.value(QStringLiteral("subtotal"))},
      {QStringLiteral("subtotal0"), record.value(QStringLiteral("subtotal0"))},
      {QStringLiteral("subtotalNoIva"), record.value(QStringLiteral("subNoIva"))},
      {QStringLiteral("subtotalExemptIva"), record.value(QStringLiteral("subExemptIva"))},
      {QStringLiteral("ice"), record.value(QStringLiteral("valueIce"))},
      {QStringLiteral("irbpnr"), record.value(QStringLiteral("valueIrbpnr"))},
      {QStringLiteral("iva"), record.value(QStringLiteral("valueIva"))},
      {QStringLiteral("totalDiscount"), record.value(QStringLiteral("totalDiscount"))},
      {QStringLiteral("tip"), record.value(QStringLiteral("tip"))},
      {QStringLiteral("totalValue"), record.value(QStringLiteral("totalValue"))},
      {QStringLiteral("items"), items},
      {QStringLiteral("documents"),
       QJsonArray{QJsonObject{{QStringLiteral("type"), QStringLiteral("PDF")},
                              {QStringLiteral("name"), record.value(QStringLiteral("sequential")).toString() + ".pdf"},
                              {QStringLiteral("contentType"), QStringLiteral("application/pdf")}},
                  QJsonObject{{QStringLiteral("type"), QStringLiteral("XML")},
                              {QStringLiteral("name"), record.value(QStringLiteral("sequential")).toString() + ".xml"},
                              {QStringLiteral("contentType"), QStringLiteral("application/xml")}}}},
  };
}

// Draws a PDF once for each distinct content and then answers the same bytes. A second drawing
// could differ, since a PDF carries its creation time.
QByteArray SandboxInvoices::pdfOf(const QJsonObject& record) const {
  const QJsonObject detail = detailOf(record);
  // The whole detail is the key, so a new status or an edited customer name leads to a new
  // drawing, with no need to clear the store.
  const QByteArray key = QJsonDocument(detail).toJson(QJsonDocument::Compact);
  auto stored = pdfByDetail_.constFind(key);
  if (stored == pdfByDetail_.cend()) stored = pdfByDetail_.insert(key, drawPdf(detail));
  return *stored;
}

// Draws the printed invoice from the detail alone, which the cache depends on: anything read from
// elsewhere would not be part of its key. Painting text needs a running QGuiApplication for the
// fonts.
QByteArray SandboxInvoices::drawPdf(const QJsonObject& detail) const {
  const auto money = [](const QJsonValue& value) { return QStringLiteral("$ %1").arg(value.toDouble(), 0, 'f', 2); };
  QByteArray pdf;
  QBuffer buffer(&pdf);
  buffer.open(QIODevice::WriteOnly);
  {
    // Writer and painter live in this inner block because the PDF is completed only when painting
    // ends. Their destructors run, painter first, before `pdf` is returned.
    QPdfWriter writer(&buffer);
    writer.setTitle(QStringLiteral("RIDE ") + detail.value(QStringLiteral("sequential")).toString());
    writer.setCreator(QStringLiteral("Tallora sandbox"));
    // At 72 dots per inch one unit is one point, so the coordinates below and the margins use the
    // same measure.
    writer.setResolution(72);
    writer.setPageSize(QPageSize(QPageSize::A4));
    writer.setPageMargins(QMarginsF(36, 36, 36, 36), QPageLayout::Point);
    QPainter painter(&writer);
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPixelSize(11);
    // `y` is the text's baseline. The helper does not move it; the caller adds the spacing after
    // each line.
    const auto line = [&](int& y, const QString& text, bool bold = false, int x = 0) {
      font.setBold(bold);
      painter.setFont(font);
      painter.drawText(x, y, text);
    };
    const QJsonArray items = detail.value(QStringLiteral("items")).toArray();
    const int perPage = 30;
    int y = 20;
    line(y, QStringLiteral("FACTURA No. ") + detail.value(QStringLiteral("sequential")).toString(), true);
    y += 18;
    line(y, QStringLiteral("Emisión: ") + detail.value(QStringLiteral("emissionDate")).toString());
    y += 24;
    line(y, QStringLiteral("Cliente: ") + detail.value(QStringLiteral("customerName")).toString(), true);
    y += 16;
    line(y, QStringLiteral("Identificación: ") + detail.value(QStringLiteral("customerIdentification")).toString());
    y += 24;
    for (qsizetype i = 0; i < items.size(); ++i) {
      // The first page is the tightest. Its items start at 102, thirty of them at 16 each end at
      // 582, and up to seven totals and the access key reach 746, within the 770 points between
      // the margins. More items on a page or wider spacing would push the key off the sheet.
      if (i > 0 && i % perPage == 0) {
        writer.newPage();
        y = 20;
      }
      const QJsonObject item = items[i].toObject();
      line(y, quantityText(item.value(QStringLiteral("quantity")).toDouble()) + QStringLiteral(" x ") +
                  item.value(QStringLiteral("name")).toString());
      line(y, money(item.value(QStringLiteral("subtotal"))), false, 420);
      y += 16;
    }
    y += 12;
    // As the app's totals read: the subtotal before the discount, the
    // discount taken from it, then the taxes on what is left.
    const double discount = detail.value(QStringLiteral("totalDiscount")).toDouble();
    // Adding the discount back makes the printed sums work out: 27 without taxes and a discount of
    // 3 print as a subtotal of 30 and then -3.
    const double beforeDiscount =
        DecimalMoney::roundToCents(detail.value(QStringLiteral("totalWithoutTaxes")).toDouble() + discount);
    QList<std::pair<QString, QString>> totals{{QStringLiteral("Subtotal"), money(beforeDiscount)}};
    if (discount > 0) totals.append({QStringLiteral("Descuento"), u'-' + money(discount)});
    for (const auto& [label, key] : {std::pair{"ICE", "ice"}, std::pair{"IRBPNR", "irbpnr"}, std::pair{"IVA", "iva"},
                                     std::pair{"Propina", "tip"}, std::pair{"Total", "totalValue"}}) {
      totals.append({QLatin1String(label), money(detail.value(QLatin1String(key)))});
    }
    for (const auto& [label, amount] : totals) {
      line(y, label, true);
      line(y, amount, false, 420);
      y += 16;
    }
    y += 24;
    line(y, QStringLiteral("Clave de acceso"), true);
    y += 16;
    line(y, detail.value(QStringLiteral("accessKey")).toString());
  }
  return pdf;
}

// Writes the invoice as XML from the same detail as the PDF. Amounts get two decimals, while
// quantities and unit prices keep up to six, as rounding them would no longer explain the line's
// total.
QByteArray SandboxInvoices::xmlOf(const QJsonObject& record) const {
  const QJsonObject detail = detailOf(record);
  QByteArray xml;
  QXmlStreamWriter out(&xml);
  out.setAutoFormatting(true);
  out.setAutoFormattingIndent(2);
  const auto amount = [](const QJsonValue& value) { return QString::number(value.toDouble(), 'f', 2); };
  const auto text = [&detail](const char* key) { return detail.value(QLatin1String(key)).toVariant().toString(); };
  // The authority's tax codes: 2 IVA, 3 ICE, 5 IRBPNR.
  const std::pair<const char*, const char*> taxCodes[] = {{"2", "iva"}, {"3", "ice"}, {"5", "irbpnr"}};
  // Writes one tax block, used for the invoice and for each item, since both carry the same three
  // keys. A tax of 0 is written too, so there are three entries every time.
  const auto taxes = [&](const char* list, const char* tag, const QJsonObject& from) {
    out.writeStartElement(QLatin1String(list));
    for (const auto& [code, key] : taxCodes) {
      out.writeStartElement(QLatin1String(tag));
      out.writeTextElement(QStringLiteral("codigo"), QLatin1String(code));
      out.writeTextElement(QStringLiteral("valor"), amount(from.value(QLatin1String(key))));
      out.writeEndElement();
    }
    out.writeEndElement();
  };
  out.writeStartDocument();
  out.writeStartElement(QStringLiteral("factura"));
  out.writeAttribute(QStringLiteral("id"), QStringLiteral("comprobante"));
  out.writeAttribute(QStringLiteral("version"), QStringLiteral("1.1.0"));
  out.writeStartElement(QStringLiteral("infoTributaria"));
  out.writeTextElement(QStringLiteral("claveAcceso"), text("accessKey"));
  out.writeTextElement(QStringLiteral("secuencial"), text("sequential"));
  out.writeEndElement();
  out.writeStartElement(QStringLiteral("infoFactura"));
  out.writeTextElement(QStringLiteral("fechaEmision"), text("emissionDate"));
  out.writeTextElement(QStringLiteral("razonSocialComprador"), text("customerName"));
  out.writeTextElement(QStringLiteral("identificacionComprador"), text("customerIdentification"));
  out.writeTextElement(QStringLiteral("totalSinImpuestos"), amount(detail.value(QStringLiteral("totalWithoutTaxes"))));
  taxes("totalConImpuestos", "totalImpuesto", detail);
  out.writeTextElement(QStringLiteral("propina"), amount(detail.value(QStringLiteral("tip"))));
  out.writeTextElement(QStringLiteral("importeTotal"), amount(detail.value(QStringLiteral("totalValue"))));
  out.writeEndElement();
  out.writeStartElement(QStringLiteral("detalles"));
  for (const QJsonValue& value : detail.value(QStringLiteral("items")).toArray()) {
    const QJsonObject item = value.toObject();
    out.writeStartElement(QStringLiteral("detalle"));
    out.writeTextElement(QStringLiteral("descripcion"), item.value(QStringLiteral("name")).toString());
    out.writeTextElement(QStringLiteral("cantidad"), sixDecimalsText(item.value(QStringLiteral("quantity")).toDouble()));
    out.writeTextElement(QStringLiteral("precioUnitario"), sixDecimalsText(item.value(QStringLiteral("unitPrice")).toDouble()));
    out.writeTextElement(QStringLiteral("precioTotalSinImpuesto"), amount(item.value(QStringLiteral("subtotal"))));
    taxes("impuestos", "impuesto", item);
    out.writeEndElement();
  }
  // Also closes the elements still open at this point, "detalles" and "factura".
  out.writeEndDocument();
  return xml;
}

// Serves either printed form. The type is compared as exact text, so "pdf" in lower case is
// refused.
SandboxResponse SandboxInvoices::document(const SandboxRequest& request) {
  const auto record = invoice(request.params.value(0));
  if (!record || !belongsToCaller(request.params.value(0), request)) return refusal(404, QStringLiteral("INVOICE_NOT_FOUND"), QStringLiteral("Factura no encontrada"));
  const QString type = request.params.value(1);
  SandboxResponse reply;
  if (type == QLatin1String("PDF")) {
    reply.body = pdfOf(*record);
    reply.contentType = "application/pdf";
  } else if (type == QLatin1String("XML")) {
    reply.body = xmlOf(*record);
    reply.contentType = "application/xml";
  } else {
    return refusal(400, QStringLiteral("VALIDATION_ERROR"), QStringLiteral("Tipo de documento no soportado."));
  }
  return reply;
}

SandboxResponse SandboxInvoices::resendEmail(const SandboxRequest& request) {
  if (!invoice(request.params.value(0)) || !belongsToCaller(request.params.value(0), request)) {
    return refusal(404, QStringLiteral("INVOICE_NOT_FOUND"), QStringLiteral("Factura no encontrada"));
  }
  // No mail leaves from here; the id is noted so that a test can see what was asked for, and
  // asking twice notes it twice.
  emailsResent_ << request.params.value(0);
  return ok(QJsonValue::Null, QStringLiteral("Correo reenviado"));
}

// Checks all the ids before noting any, so one invoice of another tenant refuses the whole list
// and leaves nothing half done. An id that matches no invoice passes the check and is noted too.
// The invoices' status is not changed here.
SandboxResponse SandboxInvoices::retryAuthorization(const SandboxRequest& request) {
  for (const QJsonValue& id : request.json().value(QStringLiteral("invoiceIds")).toArray()) {
    // Another company's invoice is not the caller's to send.
    if (invoice(id.toString()) && !belongsToCaller(id.toString(), request)) {
      return refusal(404, QStringLiteral("INVOICE_NOT_FOUND"), QStringLiteral("Factura no encontrada"));
    }
  }
  for (const QJsonValue& id : request.json().value(QStringLiteral("invoiceIds")).toArray()) {
    retriedIds_ << id.toString();
  }
  return ok(QJsonValue::Null, QStringLiteral("Reintento en curso"));
}

// Answers the history that `recordSriAnswer` keeps, newest first. Each created invoice has at
// least its CREADO entry.
SandboxResponse SandboxInvoices::sriResponses(const SandboxRequest& request) {
  const QString id = request.params.value(0);
  if (!invoice(id) || !belongsToCaller(id, request)) return refusal(404, QStringLiteral("INVOICE_NOT_FOUND"), QStringLiteral("Factura no encontrada"));
  return ok(sriHistory_.value(id));
}

// The server owns the new object through the QObject parent set in its constructor.
void installInvoiceRoutes(SandboxServer& server) { new SandboxInvoices(server); }

}  // namespace tallora::sandbox
