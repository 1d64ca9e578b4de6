/*
 * Checks how a form's data becomes a creation request, and how the coordinator and the sandbox
 * server answer it. The first tests call buildRequest directly at a fixed time and compare either
 * the message it throws or the JSON it writes. The fixture tests submit through a coordinator and
 * then compare three things: the result, the creations the sandbox received and the documents it
 * kept. Where the server's own rule is under test, a valid request is built first, its JSON is
 * changed where the client would refuse the data, and the bytes go straight to the API. A
 * coordinator keeps its request and key between submits, so the order of submits within a test
 * matters.
 */
#include "documents/documents_fixture.h"
#include "features/documents/application/document_submit_coordinator.h"

#include <QJsonDocument>

#include <gtest/gtest.h>

namespace tallora::testing {
namespace {

using namespace std::chrono_literals;

// One fixed moment for the tests without a fixture, so that the dates written into the expected
// JSON hold on whatever day they run. It is passed to buildRequest as the current time.
const QDateTime kNow(QDate(2025, 3, 7), QTime(10, 0));

// The amounts are JSON values rather than doubles so that a case can pass 1.5 or "1.5" and have it
// reach the checks with that type.
QJsonObject ivaLine(QJsonValue quantity, QJsonValue unitPrice, QJsonValue discount) {
  return row({{"code", "P-1"},
              {"quantity", quantity},
              {"unitPrice", unitPrice},
              {"discount", discount},
              {"taxes", QJsonArray{row({{"code", "2"}, {"percentageCode", "4"}, {"rate", 15}})}}});
}

// Gives each kind the parts it needs, so that a case can change one thing and blame the outcome on
// it. The invoice is from 4 March at 10:00 and the emission is the start of 7 March, which leaves
// room for a case to move either side of the invoice's day.
DocumentFormData record(ElectronicDocumentKind kind) {
  DocumentFormData data;
  data.kind = kind;
  data.invoiceId = QStringLiteral("inv-1");
  data.emissionPointId = QStringLiteral("pe-1");
  data.emissionDate = kNow.date().startOfDay();
  data.invoiceDate = kNow.addDays(-3);
  data.environment = QStringLiteral("1");
  data.reason = QStringLiteral("Devolución");
  // A withholding carries its amounts in its own rows below; the other kinds start with one line
  // of 1 × 10.00 at 15 %.
  if (kind != ElectronicDocumentKind::retention) data.lines = {ivaLine(1, 10, 0)};
  if (kind == ElectronicDocumentKind::guide) {
    // Start and end are the same day, the shortest transport the check accepts, so one day less on
    // the end is enough to break it.
    data.transport = DocumentTransportData{.originAddress = "Quito", .destinationAddress = "Ambato",
                                           .carrierName = "Ana", .carrierIdentificationType = "05",
                                           .carrierIdentification = "1710034065", .plate = "PBC1234",
                                           .route = "E35", .startDate = kNow.date().startOfDay(),
                                           .endDate = kNow.date().startOfDay()};
  }
  if (kind == ElectronicDocumentKind::retention || kind == ElectronicDocumentKind::liquidation) {
    data.party = DocumentPartyData{"04", "1790012345001", "Proveedor S.A.", "Av. Amazonas", QString()};
  }
  if (kind == ElectronicDocumentKind::retention) {
    // The amounts agree with each other and sit on their limits: 100 at 15 % is the 15 of tax, 100
    // + 15 is the total, and the retention's base equals the total without taxes. A cent more on
    // that base is already too much.
    data.withholding = DocumentWithholdingData{
        .supportCode = "01", .documentCode = "01", .documentNumber = "001001000000123",
        .authorizationNumber = "1234567890", .documentDate = kNow.addDays(-1), .totalWithoutTaxes = 100,
        .total = 115, .taxes = {{.code = "2", .percentageCode = "4", .base = 100, .rate = 15, .value = 15}},
        .retentions = {{.code = "1", .retentionCode = "312", .base = 100, .rate = 1.75}}};
  }
  return data;
}

// Turns a check into text that a table can compare: "ok" when a request could be built, otherwise
// the refusal's message. Only FormatException is caught, so an exception of another type fails the
// test instead of passing for a refusal.
QString outcome(const DocumentFormData& data) {
  try {
    // The request itself is dropped; what matters here is whether building it throws.
    DocumentSubmitCoordinator::buildRequest(data, kNow);
    return QStringLiteral("ok");
  } catch (const FormatException& e) {
    return e.message();
  }
}

// The checks of a creation, in the order they apply.
TEST(DocumentRequestChecks, RefuseWhatATaxBackendWouldRefuse) {
  using Kind = ElectronicDocumentKind;
  // The data is a function, so each record is built when its case runs and a change made for one
  // case cannot leak into the next.
  struct Case {
    const char* name;
    std::function<DocumentFormData()> data;
    QString expected;
  };
  // Swaps the record's line for the one under test. The cases capture this lambda by reference, so
  // they have to be called while this test's scope is alive, as the loop at its end does.
  const auto credit = [](QJsonObject line) {
    DocumentFormData data = record(Kind::credit);
    data.lines = {std::move(line)};
    return data;
  };
  // Limits are tested in pairs, the last value accepted and the first refused. A line's value is
  // rounded to the cent before its discount is compared: 3 × 1.115 is 3.345, charged 3.35, so a
  // discount of 3.35 passes. For the quantity "dos" the expected message is the unreadable text
  // itself.
  const QList<Case> cases{
      {"quantity 3", [&] { return credit(ivaLine(3, 1.1, 0)); }, "ok"},
      {"quantity 2.5", [&] { return credit(ivaLine(2.5, 1.1, 0)); }, "ok"},
      {"quantity 0.25", [&] { return credit(ivaLine(0.25, 1.1, 0)); }, "ok"},
      {"quantity 1.005", [&] { return credit(ivaLine(1.005, 1.1, 0)); }, "ok"},
      {"quantity of six decimals", [&] { return credit(ivaLine(0.333333, 16.9, 0)); }, "ok"},
      {"quantity of seven decimals", [&] { return credit(ivaLine(1.0000005, 1.1, 0)); },
       "La cantidad admite hasta seis decimales."},
      {"quantity as text", [&] { return credit(ivaLine("dos", 1.1, 0)); }, "dos"},
      // Source lines as a server may send them, every number as text: read as numbers.
      {"numbers as text", [&] { return credit(ivaLine("1.5", "2.15", "3.23")); }, "ok"},
      {"numbers as text with a comma", [&] { return credit(ivaLine("1,5", "2,15", "0")); }, "ok"},
      {"a discount as text a cent above", [&] { return credit(ivaLine("1.5", "2.15", "3.24")); },
       "El descuento supera el valor de una línea."},
      {"a quantity as text of seven decimals", [&] { return credit(ivaLine("1.0000005", "1.1", "0")); },
       "La cantidad admite hasta seis decimales."},
      {"discount equal to the line", [&] { return credit(ivaLine(3, 0.1, 0.3)); }, "ok"},
      {"discount a cent above", [&] { return credit(ivaLine(3, 0.1, 0.31)); },
       "El descuento supera el valor de una línea."},
      {"discount of all of 1,5 × 2,15 (3,225 charged 3,23)", [&] { return credit(ivaLine(1.5, 2.15, 3.23)); }, "ok"},
      {"discount of all of 3 × 1,115", [&] { return credit(ivaLine(3, 1.115, 3.35)); }, "ok"},
      {"discount a cent above 1,5 × 2,15", [&] { return credit(ivaLine(1.5, 2.15, 3.24)); },
       "El descuento supera el valor de una línea."},
      {"guide ending the day it starts", [] { return record(Kind::guide); }, "ok"},
      {"guide ending before it starts",
       [] {
         // The end moves to 6 March while the start stays on the 7th. The transport is set for
         // guides alone, so it may be dereferenced here but not in a record of another kind.
         DocumentFormData data = record(Kind::guide);
         data.transport->endDate = data.transport->startDate.addDays(-1);
         return data;
       },
       "El fin del transporte debe ser posterior o igual al inicio."},
      {"supplier's RUC of 12 digits",
       [] {
         // The record's party has type "04", so its identification is held to the thirteen digits;
         // this one has twelve.
         DocumentFormData data = record(Kind::retention);
         data.party->identification = "179001234500";
         return data;
       },
       "Identificación del proveedor: El RUC debe contener 13 dígitos."},
      {"settlement supplier's RUC with a letter",
       [] {
         // Thirteen characters, so a check of the length alone would let it through; the letter is
         // what must be caught.
         DocumentFormData data = record(Kind::liquidation);
         data.party->identification = "17900123450A1";
         return data;
       },
       "Identificación del proveedor: El RUC debe contener 13 dígitos."},
      {"supplier's passport",
       [] {
         // The type changes along with the number: under the record's "04" these letters would be
         // refused as a RUC.
         DocumentFormData data = record(Kind::liquidation);
         data.party->identificationType = "06";
         data.party->identification = "AB123456";
         return data;
       },
       "ok"},
      {"carrier's RUC of 12 digits",
       [] {
         // The record's carrier has type "05" and ten digits. The type must become "04" for the
         // RUC's rule to apply, and the message then names the carrier instead of the supplier.
         DocumentFormData data = record(Kind::guide);
         data.transport->carrierIdentificationType = "04";
         data.transport->carrierIdentification = "179001234500";
         return data;
       },
       "Identificación del transportista: El RUC debe contener 13 dígitos."},
      {"support tax of 99999 on 70.93 at 15 %",
       [] {
         // 70.93 × 15 % is 10.6395, or 10.64 to the cent, so 99999 is far from it. The next two
         // cases use the same base to find the exact tolerance.
         DocumentFormData data = record(Kind::retention);
         data.withholding->taxes = {{.code = "2", .percentageCode = "4", .base = 70.93, .rate = 15, .value = 99999}};
         return data;
       },
       "El valor de un impuesto del sustento no es su base por su porcentaje."},
      {"support tax a cent off as it was rounded there",
       [] {
         // 10.63 is one cent under 10.64 and accepted, since the supporting document may have
         // rounded in another way.
         DocumentFormData data = record(Kind::retention);
         data.withholding->taxes = {{.code = "2", .percentageCode = "4", .base = 70.93, .rate = 15, .value = 10.63}};
         return data;
       },
       "ok"},
      {"support tax two cents off",
       [] {
         // 10.62 is two cents under 10.64. With the case above, this fixes the tolerance at one
         // cent.
         DocumentFormData data = record(Kind::retention);
         data.withholding->taxes = {{.code = "2", .percentageCode = "4", .base = 70.93, .rate = 15, .value = 10.62}};
         return data;
       },
       "El valor de un impuesto del sustento no es su base por su porcentaje."},
      {"renta retained on more than the support's total without taxes",
       [] {
         // The support's total without taxes is 100.00, so this base is a single cent over what
         // may be retained on for code "1".
         DocumentFormData data = record(Kind::retention);
         data.withholding->retentions[0].base = 100.01;
         return data;
       },
       "La base de una retención supera lo que carga su documento de sustento."},
      {"IVA retained on more than the support's IVA",
       [] {
         // A retention with code "2" is bounded by the support's IVA, here 15.00, and not by its
         // total of 100. A base of 15.01 would pass if the wrong limit were used.
         DocumentFormData data = record(Kind::retention);
         data.withholding->retentions = {{.code = "2", .retentionCode = "725", .base = 15.01, .rate = 30}};
         return data;
       },
       "La base de una retención supera lo que carga su documento de sustento."},
      {"IVA retained on the support's ICE, which is not IVA",
       [] {
         // Adds 10 of another tax to the support's 15 of IVA. If the limit added up all the taxes
         // it would be 25 and the base of 15.01 would pass. The added row's value is its base ×
         // rate, so the check on support taxes does not refuse it first.
         DocumentFormData data = record(Kind::retention);
         data.withholding->taxes << DocumentSupportTaxRow{
             .code = "3", .percentageCode = "3011", .base = 100, .rate = 10, .value = 10};
         data.withholding->retentions = {{.code = "2", .retentionCode = "725", .base = 15.01, .rate = 30}};
         return data;
       },
       "La base de una retención supera lo que carga su documento de sustento."},
      {"IVA retained on all of the support's IVA",
       [] {
         // The base equals the support's IVA exactly, which is allowed, and a rate of 100 %
         // retains the full 15.00.
         DocumentFormData data = record(Kind::retention);
         data.withholding->retentions = {{.code = "2", .retentionCode = "725", .base = 15, .rate = 100}};
         return data;
       },
       "ok"},
      {"retention code 3",
       [] {
         // Code "3" can appear among the support's taxes, as in the ICE case above, but is no tax
         // that can be retained. The base is left at 100, within its limit, so the code is the one
         // thing to refuse.
         DocumentFormData data = record(Kind::retention);
         data.withholding->retentions[0].code = "3";
         return data;
       },
       "Código de impuesto retenido inválido."},
      {"retention code read as a number",
       [] {
         // The same row as the record's, except that its code is the JSON number 1 and not the
         // text "1". The record's row passes, so the refusal comes from the code's type.
         DocumentFormData data = record(Kind::retention);
         data.withholding->retentions[0] = DocumentRetentionRow::fromJson(
             row({{"code", 1}, {"retentionCode", "312"}, {"base", 100}, {"rate", 1.75}}));
         return data;
       },
       "Código de impuesto retenido inválido."},
      {"retention without retentions",
       [] {
         // The support's taxes stay in place: missing retentions alone are enough to refuse the
         // document.
         DocumentFormData data = record(Kind::retention);
         data.withholding->retentions.clear();
         return data;
       },
       "Agrega los impuestos del sustento y las retenciones."},
      {"support dated after the withholding",
       [] {
         // The support is dated 8 March and the withholding 7 March.
         DocumentFormData data = record(Kind::retention);
         data.withholding->documentDate = kNow.addDays(1);
         return data;
       },
       "La fecha del sustento no puede ser posterior a la retención."},
      {"missing taxes blocks before a future date",
       [] {
         // The record breaks two rules, a line without taxes and an emission on 9 March. The
         // expected message is that of the taxes, which pins the order of the two checks.
         DocumentFormData data = record(Kind::debit);
         data.lines[0].remove("taxes");
         data.emissionDate = kNow.addDays(2);
         return data;
       },
       "Revisa el IVA de cada detalle antes de emitir."},
      {"future emission", [] {
         // Midnight at the start of 8 March, 14 hours after the current time: less than a day
         // ahead, yet already a later date.
         DocumentFormData data = record(Kind::debit);
         data.emissionDate = kNow.addDays(1).date().startOfDay();
         return data;
       }, "La fecha de emisión no puede ser futura."},
      {"credit note before the invoice's day", [] {
         // The invoice is from 4 March, so the note would be from the 3rd.
         DocumentFormData data = record(Kind::credit);
         data.emissionDate = data.invoiceDate.addDays(-1);
         return data;
       }, "La emisión no puede ser anterior a la factura."},
      {"settlement before the invoice's day", [] {
         // The same dates as the credit note above, accepted this time: the rule on the invoice's
         // day does not bind a settlement.
         DocumentFormData data = record(Kind::liquidation);
         data.emissionDate = data.invoiceDate.addDays(-1);
         return data;
       }, "ok"},
      {"no lines", [] {
         // Uses a kind that needs lines; a withholding is built without them.
         DocumentFormData data = record(Kind::debit);
         data.lines.clear();
         return data;
       }, "Agrega al menos un detalle."},
  };
  // The case's name is printed on failure, since all the cases share this one assertion.
  for (const Case& c : cases) EXPECT_EQ(outcome(c.data()), c.expected) << c.name;
}

// An invoice whose environment is unknown takes the company's, never production on a guess.
TEST(DocumentRequestChecks, TheEnvironmentComesFromTheInvoiceOrTheCompany) {
  // Each case pairs what the invoice says with what the company says, and gives the environment
  // expected in the request.
  struct Case {
    QString invoice;
    QString company;
    QString expected;
  };
  // A value the invoice states in either form wins over the company's: "1" beside a company in
  // PRODUCTION still gives TEST. A text that is not recognised, such as "otro", gives way to the
  // company's, where "PROD" is read as PRODUCTION. With nothing to go by on either side, no
  // request is built.
  const QList<Case> cases{{"2", "", "PRODUCTION"},    {"PRODUCTION", "TEST", "PRODUCTION"},
                          {"1", "PRODUCTION", "TEST"}, {"TEST", "", "TEST"},
                          {"", "TEST", "TEST"},        {"otro", "PROD", "PRODUCTION"},
                          {"", "", "refused"}};
  for (const Case& c : cases) {
    DocumentFormData data = record(ElectronicDocumentKind::credit);
    data.environment = c.invoice;
    data.companyEnvironment = c.company;
    QString got;
    try {
      got = DocumentSubmitCoordinator::buildRequest(data, kNow).value("environment").toString();
    } catch (const FormatException&) {
      // Any FormatException ends up here, whatever its message. The environment pair is all that
      // differs between the cases, so it is what decides.
      got = QStringLiteral("refused");
    }
    EXPECT_EQ(got, c.expected) << c.invoice.toStdString() << "/" << c.company.toStdString();
  }
}

// The bodies are compared as text and not as parsed JSON, because parsing would hide the order of
// the keys. The request and its parts keep a written order, while the rows inside lists come out
// in alphabetical order, as QJsonObject sorts its keys: base, code, percentageCode, rate, value.
TEST(DocumentRequestBody, KeepsTheContractsKeyOrderForEveryPart) {
  DocumentFormData withholding = record(ElectronicDocumentKind::retention);
  // The body also shows what is converted: environment "1" becomes TEST, and a support date of 6
  // March at 10:00 is written as the day alone. The party's email is not set, and its key is left
  // out.
  EXPECT_EQ(QString::fromUtf8(DocumentSubmitCoordinator::buildRequest(withholding, kNow).toJson()),
            QStringLiteral(
                R"({"ptoEmissionId":"pe-1","environment":"TEST","emissionDate":"2025-03-07","reason":"Devolución",)"
                R"("paymentMethod":"01","party":{"identificationType":"04","identification":"1790012345001",)"
                R"("name":"Proveedor S.A.","address":"Av. Amazonas"},"withholding":{"supportCode":"01",)"
                R"("documentCode":"01","documentNumber":"001001000000123","authorizationNumber":"1234567890",)"
                R"("documentDate":"2025-03-06","totalWithoutTaxes":100,"total":115,"relatedParty":false,)"
                R"("taxes":[{"base":100,"code":"2","percentageCode":"4","rate":15,"value":15}],)"
                R"("retentions":[{"base":100,"code":"1","rate":1.75,"retentionCode":"312"}]}})"));
  DocumentFormData guide = record(ElectronicDocumentKind::guide);
  guide.transport->internalTransfer = true;
  // The guide's record has no party and no withholding, and neither key appears; its lines come
  // before the transport.
  EXPECT_EQ(QString::fromUtf8(DocumentSubmitCoordinator::buildRequest(guide, kNow).toJson()),
            QStringLiteral(
                R"({"ptoEmissionId":"pe-1","environment":"TEST","emissionDate":"2025-03-07","reason":"Devolución",)"
                R"("paymentMethod":"01","lines":[{"code":"P-1","discount":0,"quantity":1,)"
                R"("taxes":[{"code":"2","percentageCode":"4","rate":15}],"unitPrice":10}],)"
                R"("transport":{"originAddress":"Quito","destinationAddress":"Ambato","carrierName":"Ana",)"
                R"("carrierIdentification":"1710034065","plate":"PBC1234","startDate":"2025-03-07",)"
                R"("endDate":"2025-03-07","route":"E35","carrierIdentificationType":"05","internalTransfer":true}})"));
  // The counterpart of the missing email above: once set, it is written. Only its value matters
  // here, so this body is parsed.
  DocumentFormData settlement = record(ElectronicDocumentKind::liquidation);
  settlement.party->email = QStringLiteral("compras@proveedor.ec");
  const QJsonObject party =
      QJsonDocument::fromJson(DocumentSubmitCoordinator::buildRequest(settlement, kNow).toJson())["party"].toObject();
  EXPECT_EQ(party.value("email").toString(), "compras@proveedor.ec");
}

// Adds coordinators with predictable keys to the shared fixture, so that a test can tell a
// repeated request from a new one by its Idempotency-Key header.
class DocumentSubmissionTest : public DocumentsFixture {
 protected:
  // The first key is given and the later ones come from the callback: the counter goes from 0 to 1
  // and gives "key-2", then "key-3". The callback uses the fixture through this, so a coordinator
  // must not ask for a key after the fixture is gone.
  std::shared_ptr<DocumentSubmitCoordinator> coordinator(const QString& firstKey = QStringLiteral("key-1")) {
    return std::make_shared<DocumentSubmitCoordinator>(api, firstKey, clock, [this] {
      return QStringLiteral("key-%1").arg(++keys + 1);
    });
  }

  // Later keys handed out so far. It belongs to the fixture and not to a coordinator, so two
  // coordinators of one test continue the same count.
  int keys = 0;
};

TEST_F(DocumentSubmissionTest, ATimedOutCreationIsRetriedWithTheSameBytesAndKey) {
  const auto submitter = coordinator();
  // The delay has to be longer than the coordinator's timeout, or the reply would arrive when the
  // clock is advanced and nothing would time out.
  documents->setSlowReplies(10min);
  // Started but not awaited: the clock is moved by hand, so waiting here for the timeout would
  // hold up the line that causes it.
  auto first = submitter->submit(creditNote({line(5, 2, 1.0)}));
  // The request must have reached the sandbox before time moves on. If the timeout came first,
  // there might be no document yet, and the test is about one that exists without the client
  // knowing.
  ASSERT_TRUE(waitFor([&] { return creations().size() == 1; }));
  clock.advance(DocumentSubmitCoordinator::kTimeout);
  const DocumentFormSubmitResult timedOut = awaitTask(std::move(first));
  EXPECT_FALSE(timedOut.success);
  EXPECT_TRUE(timedOut.retryable);
  // The document may well exist: the message says so and offers the same request again.
  EXPECT_EQ(timedOut.message,
            "El servidor no respondió a tiempo: el documento puede haberse creado ya. Usa «Reintentar solicitud», "
            "que envía la misma solicitud y no lo duplica, o revisa el listado de documentos.");
  // The sandbox made the document even though its reply never got back in time.
  ASSERT_EQ(documents->documents().size(), 1);

  // The form passes newer data; the retry ignores it.
  documents->setSlowReplies(0ms);
  // The form now asks for 1 unit instead of 2, which would give a different body if the
  // coordinator built a new request.
  const DocumentFormSubmitResult retried = awaitTask(submitter->submit(creditNote({line(5, 1, 1.0)})));
  ASSERT_TRUE(retried.success) << retried.message.toStdString();
  // The sandbox recognises the key and answers with the document it already has, so the list still
  // holds one.
  EXPECT_EQ(retried.document->id, documents->documents().first().value("id").toString());
  EXPECT_EQ(documents->documents().size(), 1);
  const auto sent = creations();
  ASSERT_EQ(sent.size(), 2);
  // Equal bytes mean that the quantity sent the second time was still 2.
  EXPECT_EQ(sent[1].body, sent[0].body);
  EXPECT_EQ(sent[0].header("Idempotency-Key"), "key-1");
  EXPECT_EQ(sent[1].header("Idempotency-Key"), "key-1");
}

TEST_F(DocumentSubmissionTest, ALostReplyIsAnsweredWithTheDocumentAlreadyMade) {
  const auto submitter = coordinator();
  // The sandbox makes the document but the client gets no answer. Nothing is switched back before
  // the retry, which is answered all the same.
  documents->dropCreateReplies();
  const DocumentFormSubmitResult lost = awaitTask(submitter->submit(creditNote({line(5, 2, 1.0)})));
  EXPECT_TRUE(lost.retryable);
  EXPECT_TRUE(lost.message.startsWith("No se pudo confirmar la creación: el documento puede haberse creado ya."));
  // Two requests reach the sandbox and one document results, because both carry the same key.
  const DocumentFormSubmitResult retried = awaitTask(submitter->submit(creditNote({line(5, 2, 1.0)})));
  ASSERT_TRUE(retried.success);
  EXPECT_EQ(documents->documents().size(), 1);
  EXPECT_EQ(creations().size(), 2);
}

// A success the client cannot read is no success: the dialog stays, says the
// outcome is unknown, and its retry is the same request under the same key.
TEST_F(DocumentSubmissionTest, AnUnreadableCreationReplyIsAnUnknownOutcome) {
  // The canned reply below is matched by the method and path written as one text.
  const QString path = QStringLiteral("POST /billing/invoices/") + invoice.id + "/credit-notes";
  // Three ways to be unreadable: no JSON at all, a success whose data is an object with nothing in
  // it, and a success whose data is a list. All must lead to the same message.
  for (const QByteArray& body : {QByteArray("<html>Bad gateway</html>"), QByteArray(R"({"success":true,"data":{}})"),
                                 QByteArray(R"({"success":true,"data":[1,2]})")}) {
    SCOPED_TRACE(body.toStdString());
    // The body in hexadecimal serves as a key that differs on each turn. With one key for all
    // three, the sandbox could answer a later turn with the document of an earlier one.
    const auto submitter = coordinator(QString::fromLatin1(body.toHex()));
    sandbox::SandboxResponse unreadable;
    unreadable.body = body;
    // The canned reply serves one request, so the retry gets the sandbox's real answer.
    documents->replyOnce(path, unreadable);
    const DocumentFormSubmitResult unknown = awaitTask(submitter->submit(creditNote({line(5, 1, 1.0)})));
    EXPECT_FALSE(unknown.success);
    EXPECT_TRUE(unknown.retryable);
    EXPECT_EQ(unknown.message,
              "La respuesta del servidor no se pudo leer: no sabemos si el documento se creó. Usa «Reintentar "
              "solicitud», que envía la misma solicitud y no lo duplica, o revisa el listado de documentos.");
    // Holding the request is what lets the next submit repeat it instead of building another.
    EXPECT_TRUE(submitter->holdsRequest());
    // The 2 units passed here are ignored and the held 1 goes out. Three turns thus credit the
    // three units invoiced; if the retries sent 2, the second turn would already exceed them.
    const DocumentFormSubmitResult retried = awaitTask(submitter->submit(creditNote({line(5, 2, 1.0)})));
    ASSERT_TRUE(retried.success) << retried.message.toStdString();
    const auto sent = creations();
    // The creations pile up over the turns, so the last two are compared and not the first two.
    ASSERT_GE(sent.size(), 2);
    EXPECT_EQ(sent.last().header("Idempotency-Key"), sent[sent.size() - 2].header("Idempotency-Key"));
    EXPECT_EQ(sent.last().body, sent[sent.size() - 2].body);
  }
}

// A refusal releases the request: the user's corrected data goes out under a new key.
TEST_F(DocumentSubmissionTest, ARefusalSendsTheEditedDataUnderANewKey) {
  // One coordinator for both submits: the change of key between them is what is tested.
  const auto submitter = coordinator();
  // Four colas returned of three invoiced.
  const DocumentFormSubmitResult refused = awaitTask(submitter->submit(creditNote({line(5, 4, 1.0)})));
  EXPECT_FALSE(refused.success);
  EXPECT_FALSE(refused.retryable);
  // The refused note used up nothing, so all 3 units are still open for the corrected one.
  EXPECT_EQ(refused.message, "La línea 1 supera lo que queda por acreditar de la factura: quedan 3.");
  EXPECT_TRUE(documents->documents().isEmpty());

  // Three units are exactly what is left. Had the refused request been held, the 4 would have gone
  // out again.
  const DocumentFormSubmitResult created = awaitTask(submitter->submit(creditNote({line(5, 3, 1.0)})));
  ASSERT_TRUE(created.success) << created.message.toStdString();
  const auto sent = creations();
  ASSERT_EQ(sent.size(), 2);
  EXPECT_EQ(sent[0].header("Idempotency-Key"), "key-1");
  EXPECT_EQ(sent[1].header("Idempotency-Key"), "key-2");
  // Reads the quantity from the second body to show that it was built from the edited data.
  EXPECT_EQ(sent[1].json()["lines"].toArray()[0].toObject()["quantity"].toDouble(), 3);
}

TEST_F(DocumentSubmissionTest, AnEnvelopeRefusalAndAFailedCheckRelease) {
  const auto submitter = coordinator();
  const QString path = QStringLiteral("POST /billing/invoices/") + invoice.id + "/credit-notes";
  // A refusal in the reply's envelope must release the request just as the sandbox's own refusal
  // does.
  documents->replyOnce(path, envelopeReply(QJsonValue::Null, false, QStringLiteral("REJECTED")));
  const DocumentFormSubmitResult refused = awaitTask(submitter->submit(creditNote({line(5, 1, 1.0)})));
  EXPECT_EQ(refused.message, "mensaje");
  EXPECT_FALSE(refused.retryable);
  EXPECT_FALSE(submitter->holdsRequest());
  // The new key is drawn at the refusal, before anything else is submitted.
  EXPECT_EQ(submitter->idempotencyKey(), "key-2");

  // A failed check sends nothing and keeps the key for the fixed record.
  const DocumentFormSubmitResult unchecked = awaitTask(submitter->submit(creditNote({line(5, 1.0000005, 1.0)})));
  EXPECT_EQ(unchecked.message, "La cantidad admite hasta seis decimales.");
  // Still the one creation that was refused: the quantity with seven decimals was stopped before
  // being sent.
  EXPECT_EQ(creations().size(), 1);
  ASSERT_TRUE(awaitTask(submitter->submit(creditNote({line(5, 1, 1.0)}))).success);
  // The key drawn after the refusal was not spent by the failed check, so the next record sent
  // uses it and not "key-3".
  EXPECT_EQ(creations().last().header("Idempotency-Key"), "key-2");
}

TEST_F(DocumentSubmissionTest, TheServerChecksTheCallersCompanyAndTheInvoice) {
  // Headers that do not match the token's company are refused.
  const auto otherTenant = std::make_shared<ElectronicDocumentsApi>(container->read(apiClientProvider)->client(),
                                                                    QStringLiteral("tenant-2"), QStringLiteral("user-1"));
  // The note itself is valid; only the tenant in the headers differs from the session's, so the
  // refusal can come from nothing else.
  const auto foreign = std::make_shared<DocumentSubmitCoordinator>(otherTenant, QStringLiteral("k"), clock);
  const DocumentFormSubmitResult mismatch = awaitTask(foreign->submit(creditNote({line(5, 1, 1.0)})));
  EXPECT_EQ(mismatch.message, "La empresa o el usuario de la solicitud no corresponden a la sesión.");
  DocumentFormData unknown = creditNote({line(5, 1, 1.0)});
  // The id contains a slash, which also separates the parts of the path, and the answer must still
  // be that of an unknown invoice.
  unknown.invoiceId = QStringLiteral("no-such/invoice");
  EXPECT_EQ(awaitTask(coordinator()->submit(unknown)).message, "Factura no encontrada");
  EXPECT_TRUE(documents->documents().isEmpty());
}

// The server counts what the invoice's earlier credit notes returned: a
// second note for what is already returned is refused, naming its line.
TEST_F(DocumentSubmissionTest, TheServerRefusesToCreditAnInvoiceTwice) {
  // Returns 2 of the 3 units invoiced and leaves 1. The later notes are sent through the API with
  // keys of their own, so they count as new requests and not as repeats.
  ASSERT_TRUE(awaitTask(coordinator()->submit(creditNote({line(5, 2, 1.0)}))).success);
  const QByteArray again = DocumentSubmitCoordinator::buildRequest(creditNote({line(1, 1, 1.25), line(5, 2, 1.0)}),
                                                                   clock.now())
                               .toJson();
  // The message counts lines from one and the field from zero, so "línea 2" and lines[1] are the
  // same line. The text compared joins the error's code, message, status and fields.
  EXPECT_EQ(failureOf(api->create(ElectronicDocumentKind::credit, invoice.id, again, QStringLiteral("k-2"))),
            "HttpTransportError VALIDATION_ERROR | La línea 2 supera lo que queda por acreditar de la factura: "
            "quedan 1. | 422 | lines[1].quantity=La línea 2 supera lo que queda por acreditar de la factura: "
            "quedan 1.");
  // Asks for the one unit of product 5 that is left, 3 − 2, and passes; the refused note took
  // nothing from it.
  const QByteArray rest =
      DocumentSubmitCoordinator::buildRequest(creditNote({line(1, 2, 1.25), line(5, 1, 1.0)}), clock.now()).toJson();
  EXPECT_EQ(failureOf(api->create(ElectronicDocumentKind::credit, invoice.id, rest, QStringLiteral("k-3"))), "ok");
  // The first note and this last one; the refused one is not kept.
  EXPECT_EQ(documents->documents().size(), 2);
}

// The server bounds a discount by the line's value as it charges it: all of
// 1,5 × 2,15 (3,23) and of 3 × 1,115 (3,35) may be discounted, a cent more may not.
TEST_F(DocumentSubmissionTest, TheServerLetsALineEndingInAHalfCentBeDiscountedInFull) {
  // Builds a valid note and replaces its line afterwards, because buildRequest would refuse a
  // discount of 3.24 by itself and the server would never see it.
  const auto sent = [this](double quantity, double price, double discount) {
    QJsonObject body = QJsonDocument::fromJson(
        DocumentSubmitCoordinator::buildRequest(creditNote({line(1, 1, 1.0)}), clock.now()).toJson()).object();
    body.insert("lines", QJsonArray{line(1, quantity, price, 0, 15)});
    // Reading from a QJsonArray gives a copy, so the line is taken out, changed and put back in a
    // new list; changing the copy alone would leave the body as it was.
    QJsonObject entry = body["lines"].toArray()[0].toObject();
    entry.insert("discount", discount);
    body.insert("lines", QJsonArray{entry});
    // A fresh key for each call, so that no answer is a repeat of an earlier one.
    return failureOf(api->create(ElectronicDocumentKind::debit, invoice.id, QJsonDocument(body).toJson(),
                                 QUuid::createUuid().toString()));
  };
  const QString over = QStringLiteral("El descuento supera el valor de una línea.");
  EXPECT_EQ(sent(1.5, 2.15, 3.23), "ok");
  EXPECT_EQ(sent(3, 1.115, 3.35), "ok");
  // 1.5 × 2.15 is 3.225, charged 3.23, and 3.24 is one cent above it.
  EXPECT_EQ(sent(1.5, 2.15, 3.24), "HttpTransportError VALIDATION_ERROR | " + over + " | 422 | lines[0].discount=" + over);
}

// A supplier and a carrier are identified as a customer is: the server
// refuses a wrong identification with a 422 naming its field.
TEST_F(DocumentSubmissionTest, TheServerRefusesAPartyIdentifiedWrong) {
  const QString ruc = QStringLiteral("El RUC debe contener 13 dígitos.");
  // Builds a valid request of the given kind, overwrites one key of one part and sends it. The
  // result is the server's failure as text, or "ok".
  const auto patched = [this](ElectronicDocumentKind kind, const char* part, const char* key, const char* text) {
    DocumentFormData data = withholding({{.code = "1", .retentionCode = "312", .base = 1, .rate = 1}});
    data.kind = kind;
    // Kinds other than a withholding need a line to get past the client's checks, and the
    // withholding they started from must go.
    if (kind != ElectronicDocumentKind::retention) {
      data.withholding.reset();
      data.lines = {line(1, 1, 1.25, 0, 0)};
    }
    // A guide names a carrier in place of the party. This carrier has a valid thirteen-digit RUC,
    // so the request can be built before the wrong one is written in.
    if (kind == ElectronicDocumentKind::guide) {
      data.party.reset();
      data.transport = DocumentTransportData{.originAddress = "Quito", .destinationAddress = "Ambato",
                                             .carrierName = "Ana", .carrierIdentificationType = "04",
                                             .carrierIdentification = "1790012345001", .plate = "PBC1234",
                                             .startDate = data.emissionDate, .endDate = data.emissionDate};
    }
    // The wrong identification goes into the JSON and not into the data, where the client's own
    // check would throw before anything is sent.
    QJsonObject body = QJsonDocument::fromJson(DocumentSubmitCoordinator::buildRequest(data, clock.now()).toJson()).object();
    QJsonObject object = body.value(QLatin1String(part)).toObject();
    object.insert(QLatin1String(key), QString::fromUtf8(text));
    body.insert(QLatin1String(part), object);
    return failureOf(api->create(kind, invoice.id, QJsonDocument(body).toJson(), QUuid::createUuid().toString()));
  };
  using Kind = ElectronicDocumentKind;
  // The same message is expected twice, once for the whole request and once beside the field it
  // belongs to.
  const auto refused = [&](const QString& field) {
    return "HttpTransportError VALIDATION_ERROR | " + ruc + " | 422 | " + field + "=" + ruc;
  };
  EXPECT_EQ(patched(Kind::retention, "party", "identification", "179001234500"), refused("party.identification"));
  EXPECT_EQ(patched(Kind::liquidation, "party", "identification", "17900123450A1"), refused("party.identification"));
  EXPECT_EQ(patched(Kind::guide, "transport", "carrierIdentification", "179001234500"),
            refused("transport.carrierIdentification"));
  // Writes the value that was already there. It passes, so patching as such is not what the server
  // refused above.
  EXPECT_EQ(patched(Kind::guide, "transport", "carrierIdentification", "1790012345001"), "ok");
  // Only the accepted guide is kept; the three refusals left nothing behind.
  EXPECT_EQ(documents->documents().size(), 1);
}

// A withholding's amounts are tied to its supporting document, on the server too.
TEST_F(DocumentSubmissionTest, TheServerTiesAWithholdingToItsSupport) {
  // Starts from a valid withholding of 36.10 at 1.75 % and lets each case change that part of the
  // JSON, past the client's checks.
  const auto sent = [this](const std::function<void(QJsonObject&)>& change) {
    const DocumentFormData data = withholding({{.code = "1", .retentionCode = "312", .base = 36.1, .rate = 1.75}});
    QJsonObject body = QJsonDocument::fromJson(DocumentSubmitCoordinator::buildRequest(data, clock.now()).toJson()).object();
    QJsonObject withheld = body["withholding"].toObject();
    // The change works on a copy of the part, which then has to be inserted again to take effect.
    change(withheld);
    body.insert("withholding", withheld);
    return failureOf(api->create(data.kind, invoice.id, QJsonDocument(body).toJson(), QUuid::createUuid().toString()));
  };
  const QString taxValue = QStringLiteral("El valor de un impuesto del sustento no es su base por su porcentaje.");
  const QString overBase = QStringLiteral("La base de una retención supera lo que carga su documento de sustento.");
  // The same tax as in the client's check: 70.93 × 15 % is 10.64, not 99999. The field names the
  // row by its position, from zero.
  EXPECT_EQ(sent([](QJsonObject& w) {
              w["taxes"] = QJsonArray{row({{"code", "2"}, {"percentageCode", "4"}, {"base", 70.93}, {"rate", 15},
                                           {"value", 99999}})};
            }),
            "HttpTransportError VALIDATION_ERROR | " + taxValue + " | 422 | withholding.taxes[0].value=" + taxValue);
  // The support stays as it was and the base alone grows, far beyond what the support carries.
  EXPECT_EQ(sent([](QJsonObject& w) {
              w["retentions"] = QJsonArray{row({{"code", "1"}, {"retentionCode", "312"}, {"base", 999999}, {"rate", 100}})};
            }),
            "HttpTransportError VALIDATION_ERROR | " + overBase + " | 422 | withholding.retentions[0].base=" + overBase);
  // A tax two cents from its base × rate; an IVA retention on the support's IVA and its ICE.
  EXPECT_EQ(sent([](QJsonObject& w) {
              w["taxes"] = QJsonArray{row({{"code", "2"}, {"percentageCode", "4"}, {"base", 70.93}, {"rate", 15},
                                           {"value", 10.62}})};
            }),
            "HttpTransportError VALIDATION_ERROR | " + taxValue + " | 422 | withholding.taxes[0].value=" + taxValue);
  // The support's IVA is 15 and its other tax 10. The limit is 15, so 15.01 is refused; with both
  // added up it would be 25 and the base would pass.
  EXPECT_EQ(sent([](QJsonObject& w) {
              w["taxes"] = QJsonArray{
                  row({{"code", "2"}, {"percentageCode", "4"}, {"base", 100}, {"rate", 15}, {"value", 15}}),
                  row({{"code", "3"}, {"percentageCode", "3011"}, {"base", 100}, {"rate", 10}, {"value", 10}})};
              w["retentions"] = QJsonArray{row({{"code", "2"}, {"retentionCode", "725"}, {"base", 15.01}, {"rate", 30}})};
            }),
            "HttpTransportError VALIDATION_ERROR | " + overBase + " | 422 | withholding.retentions[0].base=" + overBase);
  // With no change the request is accepted, which shows that each refusal above came from its
  // change.
  EXPECT_EQ(sent([](QJsonObject&) {}), "ok");
  EXPECT_EQ(documents->documents().size(), 1);
}

// Every amount of a document and of an invoice fits the tax authority's
// fields (twelve whole digits and cents): the server refuses one that does
// not with a 422 naming the field.
TEST_F(DocumentSubmissionTest, TheServerRefusesAmountsPastTwelveDigits) {
  const QString total = QStringLiteral("El total del comprobante supera las 12 cifras enteras que admite el SRI.");
  const QString overLine = QStringLiteral("El valor de la línea supera las 12 cifras enteras que admite el SRI.");
  // Takes the fixture's credit note for its common data and turns it into a debit note with the
  // given line.
  const auto debit = [this](QJsonObject entry) {
    DocumentFormData data = creditNote({std::move(entry)});
    data.kind = ElectronicDocumentKind::debit;
    return data;
  };
  // On a supporting document that carries them.
  const auto withholdingOf = [this](double base) {
    // At 100 % each row retains its whole base, so two of 600000000000 come to 1200000000000,
    // thirteen digits, though each fits alone.
    DocumentFormData data = withholding({{.code = "1", .retentionCode = "312", .base = base, .rate = 100},
                                         {.code = "6", .retentionCode = "4580", .base = base, .rate = 100}});
    // The support's totals rise with the base; otherwise the base would be refused for exceeding
    // its support before the amount's size is judged.
    data.withholding->totalWithoutTaxes = base;
    data.withholding->total = base;
    return data;
  };
  // 999999999999 is the largest whole amount that fits. With 15 % on top the total is
  // 1149999999998.85 and only the total is refused. Two units make 1999999999998, so the line and
  // the total both fail: the line gives the message and both fields are listed.
  const struct {
    const char* name;
    DocumentFormData data;
    QString expected;
  } cases[] = {
      {"999999999999 x 1 with its IVA", debit(DocumentsFixture::line(5, 1, 999999999999.0)),
       "HttpTransportError VALIDATION_ERROR | " + total + " | 422 | totalValue=" + total},
      {"999999999999 x 2", debit(DocumentsFixture::line(1, 2, 999999999999.0, 0, 0)),
       "HttpTransportError VALIDATION_ERROR | " + overLine + " | 422 | lines[0].unitPrice=" + overLine +
           ",totalValue=" + total},
      {"999999999999 x 1 without IVA", debit(DocumentsFixture::line(1, 1, 999999999999.0, 0, 0)), "ok"},
      // 4.10 at 15 % is 0.615 of IVA, 0.62: the total is 1000000000000.00, not 999999999999.99.
      {"a half cent of IVA past the limit",
       [&] {
         // Without the tax the two lines add up to 999999999999.38, which leaves 0.61 before the
         // limit is passed. The second line's IVA rounds to 0.62, and that last cent decides.
         DocumentFormData data = debit(DocumentsFixture::line(1, 1, 999999999995.28, 0, 0));
         data.lines.append(DocumentsFixture::line(5, 1, 4.10));
         return data;
       }(),
       "HttpTransportError VALIDATION_ERROR | " + total + " | 422 | totalValue=" + total},
      {"two retentions of 600000000000", withholdingOf(600000000000.0),
       "HttpTransportError VALIDATION_ERROR | " + total + " | 422 | totalValue=" + total},
  };
  // The client builds all of these requests without complaint, so the limit on amounts is tested
  // on the server alone.
  for (const auto& c : cases) {
    const QByteArray body = DocumentSubmitCoordinator::buildRequest(c.data, clock.now()).toJson();
    EXPECT_EQ(failureOf(api->create(c.data.kind, invoice.id, body, QUuid::createUuid().toString())), c.expected)
        << c.name;
  }

  // The invoice's creation and its quote have the same fields.
  const auto sale = [](int product, double quantity) {
    // One detail at the largest whole price that fits, so the product's tax and the quantity
    // decide whether the sale goes over.
    InvoiceRequest request;
    request.ptoEmissionId = QStringLiteral("pe-1");
    request.customerId = QStringLiteral("c-1");
    request.details = {{catalogueProductId(product), quantity, 999999999999.0}};
    return request;
  };
  const QString invoiceTotal = QStringLiteral("El total de la factura supera las 12 cifras enteras que admite el SRI.");
  // One unit is within the limit as a line; the tax on product 5 takes the total past it, so the
  // total is the one field named.
  EXPECT_EQ(failureOf(container->read(createInvoiceUseCaseProvider)->call(sale(5, 1), QStringLiteral("s-1"))),
            "HttpTransportError VALIDATION_ERROR | " + invoiceTotal + " | 422 | totalValue=" + invoiceTotal);
  // Two units make 1999999999998. Unlike the documents above, an invoice refused for its line does
  // not list the total as well.
  EXPECT_EQ(failureOf(container->read(createInvoiceUseCaseProvider)->call(sale(1, 2), QStringLiteral("s-2"))),
            "HttpTransportError VALIDATION_ERROR | " + overLine + " | 422 | details[0].unitPrice=" + overLine);
  // Two lines that each fit and together do not.
  InvoiceRequest twoLines = sale(1, 1);
  // The same detail twice: 999999999999 on each line and 1999999999998 together.
  twoLines.details.append(twoLines.details.first());
  EXPECT_EQ(failureOf(container->read(createInvoiceUseCaseProvider)->call(twoLines, QStringLiteral("s-3"))),
            "HttpTransportError VALIDATION_ERROR | " + invoiceTotal + " | 422 | totalValue=" + invoiceTotal);
  // A price of thirteen whole digits, though half a unit of it would fit.
  InvoiceRequest price = sale(1, 0.5);
  // Half a unit comes to 750000000000, which has twelve digits, so neither the line's value nor
  // the total would be refused. The price has to be checked by itself.
  price.details[0].unitPrice = 1500000000000.0;
  const QString overPrice = QStringLiteral("El precio supera las 12 cifras enteras que admite el SRI.");
  EXPECT_EQ(failureOf(container->read(createInvoiceUseCaseProvider)->call(price, QStringLiteral("s-4"))),
            "HttpTransportError VALIDATION_ERROR | " + overPrice + " | 422 | details[0].unitPrice=" + overPrice);
}

}  // namespace
}  // namespace tallora::testing
