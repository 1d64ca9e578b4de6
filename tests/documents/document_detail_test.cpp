/*
 * Checks how an issued electronic document is read, worded and shown, from the pure functions up
 * to the whole detail page. The first tests run tables of inputs through the format and reader
 * functions. The fixture tests create a document over the sandbox's API, open the page on it and
 * wait for its first read. From there two things move separately: the server's document goes on
 * only when a test steps it, and the page's poll ticks only when the manual clock is advanced.
 * What the page did is then read from its controller, its widgets and the requests the sandbox
 * counted.
 */
#include "core/auth/session_providers.h"
#include "core/lifecycle/app_lifecycle.h"
#include "core/storage/preferences_service.h"
#include "core/time/clock_provider.h"
#include "documents/documents_fixture.h"
#include "features/billing/invoice/application/printing/pos_printer_service.h"
#include "features/documents/application/document_detail_controller.h"
#include "features/documents/application/document_detail_format.h"
#include "features/documents/application/document_submit_coordinator.h"
#include "features/documents/data/document_reader.h"
#include "features/documents/domain/document_status.h"
#include "features/documents/presentation/pages/electronic_document_detail_page.h"
#include "features/documents/presentation/widgets/doc_toolbar_button.h"
#include "features/documents/presentation/widgets/document_detail_layout.h"
#include "features/documents/presentation/widgets/document_viewer.h"
#include "invoices/printing_fakes.h"
#include "presentation/navigation/app_navigator.h"
#include "presentation/shell/app_mobile_app_bar.h"
#include "presentation/title_bar/page_actions.h"
#include "presentation/title_bar/title_bar_action.h"
#include "presentation/widgets/doc_attachment_tile.h"
#include "presentation/widgets/pdf_pages_view.h"
#include "presentation/widgets/share_sheet_provider.h"
#include "support/event_watch.h"
#include "support/interface_motion.h"
#include "support/recording_share_sheet.h"
#include "support/sandbox_sessions.h"
#include "support/stepped_animations.h"
#include "support/screen_root.h"
#include "support/screenshots.h"
#include "support/wait_for.h"

#include <QDialog>
#include <QJsonDocument>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

namespace tallora::testing {
namespace {

using namespace std::chrono_literals;

// Every table row names its input in the failure message, so one broken row can be told from the
// others. Texts go through fromUtf8 because several hold accents or other characters outside
// ASCII.
TEST(DocumentDetailFormat, Tables) {
  struct MoneyCase {
    const char* in;
    const char* out;
  };
  // An amount that is no number stays as sent, without a made-up symbol.
  for (const MoneyCase& c : {MoneyCase{"12.5", "$12,50"}, MoneyCase{"12,5", "$12,50"},
                             MoneyCase{"1,234.56", "1,234.56"}, MoneyCase{"", ""}, MoneyCase{"-3", "-$3,00"},
                             MoneyCase{" 1234.5 ", "$1.234,50"}}) {
    // A lone comma is read as the decimal mark, so "12,5" and "12.5" both give "$12,50".
    // "1,234.56" carries both marks, counts as no number and comes back untouched, and so does the
    // empty text. Spaces around a number are dropped, thousands get a dot, and the minus goes
    // before the dollar sign.
    EXPECT_EQ(documentMoney(QString::fromUtf8(c.in)), QString::fromUtf8(c.out)) << c.in;
  }
  // A unit price keeps its decimals: 7 × "$0,89" would not read as the line's $6,25.
  for (const MoneyCase& c : {MoneyCase{"0.8929", "$0,8929"}, MoneyCase{"0.005", "$0,005"}, MoneyCase{"2.5", "$2,50"},
                             MoneyCase{"1.500", "$1,50"}, MoneyCase{"x", "x"}}) {
    // Two decimals are the least shown and further ones stay only while they say something: "2.5"
    // is filled up to "$2,50", "1.500" loses its last zero, and "0.005" keeps all three places
    // instead of being rounded.
    EXPECT_EQ(documentUnitPrice(QString::fromUtf8(c.in)), QString::fromUtf8(c.out)) << c.in;
  }

  struct SriCase {
    // A JSON value and not a text, because an answer may come as an object, as a text that itself
    // holds JSON, or as null.
    QJsonValue payload;
    const char* expected;
  };
  // The shape the table uses twice, once as an object and once written out as text; both must read
  // the same.
  const QJsonObject nested{
      {"estado", "DEVUELTA"},
      {"comprobantes", QJsonArray{QJsonObject{{"mensajes", QJsonArray{QJsonObject{{"identificador", "35"},
                                                                                  {"mensaje", "ARCHIVO NO CUMPLE"},
                                                                                  {"tipo", "ERROR"}}}}}}}};
  for (const SriCase& c : {
           SriCase{QStringLiteral("no es JSON {"), "no es JSON {"},
           SriCase{QString::fromUtf8(QJsonDocument(nested).toJson()), "DEVUELTA\n35\nARCHIVO NO CUMPLE"},
           SriCase{nested, "DEVUELTA\n35\nARCHIVO NO CUMPLE"},
           SriCase{QJsonObject{{"mensaje", QJsonArray{"a", "b"}}}, "[\"a\",\"b\"]"},
           SriCase{QJsonObject{{"error", QJsonValue()}, {"otro", 1}}, "Respuesta registrada; sin mensajes adicionales."},
           SriCase{QJsonValue(), "Respuesta registrada; sin mensajes adicionales."},
           SriCase{QStringLiteral("42"), "Respuesta registrada; sin mensajes adicionales."},
       }) {
    // The lines come out in the order state, identifier, message, and the message's "tipo" is left
    // out. A text that is not JSON is shown whole. A "mensaje" holding a list of plain texts is
    // printed as compact JSON. When nothing showable is found, as with a null error, an unknown
    // key, a null payload or the text "42", a fixed sentence stands in, so the history has no
    // blank entry.
    EXPECT_EQ(sriMessage(c.payload), QString::fromUtf8(c.expected)) << c.expected;
  }

  for (const auto& [name, safe] : {std::pair{"Nota de crédito-001-001-1.pdf", "Nota_de_crédito-001-001-1.pdf"},
                                   std::pair{"../../etc/passwd", "_._etc_passwd"},
                                   std::pair{"RIDE-a/b\\c.pdf", "RIDE-a_b_c.pdf"}, std::pair{"", "documento"}}) {
    // Spaces and both kinds of slash become underscores, while accented letters, hyphens and the
    // dot before the extension stay. A name may not begin with dots or keep two in a row, so
    // "../../etc/passwd" ends as "_._etc_passwd", one plain file name with no folder in it. An
    // empty name becomes "documento".
    EXPECT_EQ(safeDocumentFileName(QString::fromUtf8(name)), QString::fromUtf8(safe)) << name;
  }
}

// "NO AUTORIZADO" contains the word "AUTORIZADO", so a check that only looked for that word would
// colour a refused document as authorised. Case, outer spaces and underscores do not matter:
// "autorizado " and "NO_AUTORIZADO" read like their plain forms.
TEST(DocumentDetailFormat, StatusWordsNeverShowANonAuthorisedDocumentAsAuthorised) {
  struct Case {
    const char* status;
    DocumentStatusTone tone;
    const char* label;
    // Separate from the tone: "DEVUELTA" is a failure and still not final, while "NO AUTORIZADO"
    // is both. An unknown or empty status has the tone "other" and is not final either.
    bool final;
  };
  using enum DocumentStatusTone;
  for (const Case& c : {Case{"AUTORIZADO", authorized, "AUTORIZADO", true},
                        Case{"autorizado ", authorized, "AUTORIZADO", true},
                        Case{"NO AUTORIZADO", failed, "NO AUTORIZADO", true},
                        Case{"NO_AUTORIZADO", failed, "NO AUTORIZADO", true},
                        Case{"DEVUELTA", failed, "DEVUELTA", false}, Case{"en_proceso", inProgress, "EN PROCESO", false},
                        Case{"GENERADO", inProgress, "GENERADO", false}, Case{"PENDIENTE", other, "PENDIENTE", false},
                        Case{"", other, "", false}}) {
    EXPECT_EQ(documentStatusTone(QString::fromUtf8(c.status)), c.tone) << c.status;
    EXPECT_EQ(documentStatusLabel(QString::fromUtf8(c.status)), QString::fromUtf8(c.label)) << c.status;
    EXPECT_EQ(documentStatusFinal(QString::fromUtf8(c.status)), c.final) << c.status;
  }
}

// Writes one line per ticket item so that a whole list compares as a single text. A main code that
// is absent prints as "-" and one that is present but empty prints as nothing, which keeps the two
// cases apart in the expected texts.
QString describe(const QList<PosItem>& items) {
  QStringList lines;
  for (const PosItem& item : items) {
    lines << QStringLiteral("%1|%2|%3|%4|%5")
                 .arg(item.productId, item.name, item.codeMain.value_or(QStringLiteral("-")))
                 .arg(item.quantity)
                 .arg(item.unitPrice);
  }
  return lines.join(u'\n');
}

TEST(DocumentDetailFormat, TicketLinesAndTransportAsTables) {
  const QJsonObject withholding{
      {"withholding", QJsonObject{{"retentions", QJsonArray{QJsonObject{{"retentionCode", "1"}, {"base", 100.5},
                                                                        {"rate", 2}, {"total", "2,01"}},
                                                            QJsonObject{{"retentionCode", "2"}}}}}}};
  // A retention becomes one item of quantity 1 whose price is the amount withheld, with "2,01"
  // read as 2.01. The second one sent only its code: its base, rate and total count as 0 and the
  // item is still printed. Neither has a main code, hence the "-".
  EXPECT_EQ(describe(_ticketItems(ElectronicDocumentKind::retention, readDocumentDetails(withholding))),
            "1|Retencion 1 · Base 100.5 (2%)|-|1|2.01\n2|Retencion 2 · Base 0 (0%)|-|1|0");
  const QJsonObject lines{{"lines", QJsonArray{QJsonObject{{"code", "P-1"}, {"description", "Arroz"},
                                                           {"quantity", "2,5"}, {"unitPrice", "1,10"}},
                                               QJsonObject{{"code", "P-2"}, {"quantity", 1}}, QJsonValue(7)}}};
  // A line without a description takes its code as the name, so "P-2" appears three times. The
  // bare 7 is not an object, yet it keeps its place as an item called "Detalle" with an empty code
  // and zeros; a line is not dropped from the ticket because it could not be read.
  EXPECT_EQ(describe(_ticketItems(ElectronicDocumentKind::credit, readDocumentDetails(lines))),
            "P-1|Arroz|P-1|2.5|1.1\nP-2|P-2|P-2|1|0\n|Detalle||0|0");
  EXPECT_TRUE(_ticketItems(ElectronicDocumentKind::debit, {}).isEmpty());
  // Lines of the wrong type throw, unlike lines that are missing, which read as an empty list.
  EXPECT_THROW(readDocumentDetails(QJsonObject{{"lines", "x"}}), FormatException);

  const QJsonObject transport{{"transport", QJsonObject{{"plate", "PBA-1234"}}}};
  const auto block = _ticketTransport(ElectronicDocumentKind::guide, readDocumentDetails(transport));
  // Asserted, not just expected, because the next checks index into the block. Only the plate was
  // sent and there are still five rows: a missing value leaves its row with an empty text.
  ASSERT_EQ(block.size(), 5);
  EXPECT_EQ(block[1], (std::pair<QString, QString>{"Placa", "PBA-1234"}));
  EXPECT_EQ(block[0].second, "");
  // The same transport data gives no block for a credit note; the kind of document decides, not
  // the presence of the data.
  EXPECT_TRUE(_ticketTransport(ElectronicDocumentKind::credit, readDocumentDetails(transport)).isEmpty());
}

// A navigator whose top page the test chooses: the detail is on top or covered.
class CoveringNavigator final : public AppNavigator {
 public:
  // The view is only pointed at, not owned: it is the test's root widget, which the fixture holds.
  explicit CoveringNavigator(QWidget* view) : view_(view) { attachTo(view); }
  QWidget* view() const override { return view_; }
  // The moves do nothing, so a press inside the page cannot change which location counts as the
  // one on top; only a write to the field below does.
  void go(const QString&) override {}
  void goNamed(const QString&, const QHash<QString, QString>&, const QList<QueryParameter>&) override {}
  void push(const QString&) override {}
  void pushNamed(const QString&, const QHash<QString, QString>&, const QList<QueryParameter>&) override {}
  bool canPop() const override { return false; }
  void pop() override {}
  void goBranch(int) override {}
  QString currentLocation() const override { return top; }
  RouteLocation currentRouteLocation() const override { return RouteLocation(top); }
  int currentBranchIndex() const override { return 4; }
  QList<QWidget*> branchPages(int) const override { return {}; }
  // Gives the detail's own location for whatever widget is asked about. Whether the page is
  // covered therefore comes down to comparing this fixed path with currentLocation().
  std::optional<RouteLocation> pageLocationOf(const QWidget*) const override {
    return RouteLocation(QStringLiteral("/credit-notes/detail"));
  }

  // What currentLocation() reports. Setting another path makes the open detail count as covered,
  // and putting this one back uncovers it.
  QString top = QStringLiteral("/credit-notes/detail");

 private:
  QWidget* view_;
};

class DocumentDetailTest : public DocumentsFixture {
 protected:
  void SetUp() override {
    DocumentsFixture::SetUp();
    // Without a step delay the sandbox does not move a document on by itself, so a status changes
    // only at a step() the test asks for.
    documents->setStepDelay(std::nullopt);
    // The container gets the fixture's own clock, which is why advancing it in a test drives the
    // page's poll. The cast gives the lambda the provider's base pointer type as its return type.
    container->overrideProvider(clockProvider, [this](Ref&) { return static_cast<Clock*>(&clock); });
    container->overrideProvider(shareSheetProvider, [this](Ref&) -> std::shared_ptr<ShareSheet> { return shares; });
    // The requests that follow need a signed-in session. The company is part of it: one test later
    // signs the same user in to "tenant-2" to see the open document go.
    awaitTask(container->read(sessionProvider)
                  ->saveSession(sandboxSession(*sandbox, QStringLiteral("user-1"), QStringLiteral("tenant-1"),
                                               QStringLiteral("Ana"))));
  }

  void TearDown() override {
    // The page was built on the base fixture's container, so it has to be gone before that fixture
    // tears down its own parts.
    root.reset();
    covering.reset();  // after the view it was attached to
    DocumentsFixture::TearDown();
  }

  // Null in the tests that need no navigator. It is declared before root, so even plain member
  // destruction, which runs in reverse order, would remove the view first.
  std::unique_ptr<AppNavigator> covering;

  // Creates the note straight through the API, without the form. It has one line of two units at
  // 1.00, the "$2,00" looked for later, and starts as "GENERADO".
  ElectronicDocument createCreditNote() {
    const QByteArray body = DocumentSubmitCoordinator::buildRequest(creditNote({line(5, 2, 1.0)}), clock.now()).toJson();
    return awaitTask(api->create(ElectronicDocumentKind::credit, invoice.id, body,
                                 QUuid::createUuid().toString(QUuid::WithoutBraces)));
  }

  // For credit notes only; the retention test builds its own path.
  QString documentPath(const ElectronicDocument& document) const {
    return QStringLiteral("/billing/invoices/") + invoice.id + QStringLiteral("/credit-notes/") + document.id;
  }

  // Counts the reads of the document itself. Opening the page already makes one, so the expected
  // numbers start at 1 and not at 0.
  int reads(const ElectronicDocument& document) const { return sandbox->hits("GET " + documentPath(document)); }

  // Shows the page and returns once its first read has brought a document, so callers may use the
  // controller at once. The wait is an EXPECT because an ASSERT cannot be used in a function that
  // returns a value; if it fails the test goes on with a page that has no document. The layout
  // hands the page to root, and a later call replaces both.
  ElectronicDocumentDetailPage* open(const ElectronicDocument& document, QSize size = {1280, 860},
                                     const AppThemeData& theme = AppTheme::light()) {
    root = screenRoot(container.get(), size, theme);
    auto* page = new ElectronicDocumentDetailPage(ElectronicDocumentKind::credit, invoice.id, document.id);
    root->layout()->addWidget(page);
    root->show();
    EXPECT_TRUE(waitFor([&] { return page->controller() && page->controller()->document().has_value(); }));
    return page;
  }

  // Looks at the document created last and steps it until it has the status wanted. It gives up
  // quietly after four steps, so a status that is never reached shows only in the checks that
  // follow. From "GENERADO" to "AUTORIZADO" takes three.
  void stepTo(const QString& status) {
    for (int i = 0; i < 4 && documents->documents().last().value("status").toString() != status; ++i) documents->step();
  }

  // The dialog of that name on screen (a closed one may linger until deleted).
  QDialog* shownDialog(const char* name) const {
    for (QDialog* dialog : root->findChildren<QDialog*>(QLatin1String(name))) {
      if (dialog->isVisible()) return dialog;
    }
    // Null means not shown yet, which is what lets callers use this as the condition of a waitFor.
    return nullptr;
  }

  // Shared with the container, so the test can still look at what was handed over after the page
  // has used it.
  std::shared_ptr<RecordingShareSheet> shares = std::make_shared<RecordingShareSheet>();
  std::unique_ptr<QWidget> root;
};

TEST(DocumentReader, AReplyTheScreensCannotShowFailsInPlainSpanish) {
  const QString document = QStringLiteral("El servidor envió el comprobante en un formato que no se puede leer.");
  const QString history = QStringLiteral("El servidor envió el historial en un formato que no se puede leer.");
  const QJsonObject good{{"id", "d-1"}};
  struct Case {
    const char* what;
    std::function<void()> read;
    QString expected;
  };
  // The reply is captured by value: the returned reader runs later, when this lambda's parameter
  // no longer exists, and a reference to it would dangle.
  const auto detail = [](QJsonObject reply) { return [reply] { readDocumentDetailReply(reply); }; };
  // Each row breaks one field's type and leaves the rest sound, so a failure points to that field.
  // One wrong value deep inside, such as a line's quantity, refuses the whole reply; there is no
  // half-read document.
  for (const Case& c : {
           Case{"no document", detail({{"details", QJsonObject()}}), document},
           Case{"document a list", detail({{"document", QJsonArray{good}}}), document},
           Case{"document a text", detail({{"document", "d-1"}}), document},
           Case{"party name an object", detail({{"document", QJsonObject{{"partyName", QJsonObject{{"a", 1}}}}}}), document},
           Case{"details a list", detail({{"document", good}, {"details", QJsonArray()}}), document},
           Case{"lines an object", detail({{"document", good}, {"details", QJsonObject{{"lines", QJsonObject()}}}}), document},
           Case{"withholding a list",
                detail({{"document", good}, {"details", QJsonObject{{"withholding", QJsonArray()}}}}), document},
           Case{"retentions a number",
                detail({{"document", good},
                        {"details", QJsonObject{{"withholding", QJsonObject{{"retentions", 3}}}}}}),
                document},
           Case{"transport a text", detail({{"document", good}, {"details", QJsonObject{{"transport", "PBC"}}}}), document},
           Case{"a line's quantity a list",
                detail({{"document", good},
                        {"details", QJsonObject{{"lines", QJsonArray{QJsonObject{{"quantity", QJsonArray{1}}}}}}}}),
                document},
           Case{"e-mails an object", [] { readEmailHistory(QJsonObject()); }, history},
           Case{"an e-mail's error a list",
                [] { readEmailHistory(QJsonArray{QJsonObject{{"last_error", QJsonArray{"x"}}}}); }, history},
           Case{"answers a text", [] { readSriHistory(QStringLiteral("[]")); }, history},
       }) {
    try {
      c.read();
      // Reached only when the reader did not throw. Only FormatException is caught, so an
      // exception of another type also fails the test.
      ADD_FAILURE() << c.what << ": read without failing";
    } catch (const FormatException& e) {
      EXPECT_EQ(e.message(), c.expected) << c.what;
    }
  }
}

TEST(DocumentReader, ReadsEveryShownFieldAndTakesWhatIsMissingAsEmpty) {
  const DocumentDetailReply reply = readDocumentDetailReply(QJsonObject{
      {"document", QJsonObject{{"id", "d-1"}, {"status", "AUTORIZADO"}, {"establishmentCode", "001"},
                               {"emissionPointCode", QJsonValue()}, {"sequential", "000000007"},
                               {"totalValue", 12.5}, {"partyEmail", "ana@correo.ec"}}},
      {"details",
       QJsonObject{{"lines", QJsonArray{QJsonObject{{"description", "Arroz"}, {"quantity", 2}, {"totalValue", "2.50"}},
                                        7}},
                   {"withholding", QJsonObject{{"retentions", QJsonArray{QJsonObject{{"retentionCode", "312"},
                                                                                     {"base", 100}, {"total", 1.75}}}}}},
                   {"transport", QJsonObject{{"plate", "PBC-1234"}, {"route", QJsonValue()}}}}}});
  // The emission point is null and its dash goes with it: "001" and "000000007" are joined as
  // "001-000000007", not with two dashes in the middle.
  EXPECT_EQ(reply.document.number(), "001-000000007");
  EXPECT_TRUE(reply.document.authorized());
  // Amounts are kept as text. A JSON number is written out, 12.5 as "12.5", while an amount sent
  // as text stays exactly as sent, so "2.50" below keeps its last zero.
  EXPECT_EQ(reply.document.totalValue, "12.5");
  EXPECT_EQ(reply.document.partyEmail, "ana@correo.ec");
  EXPECT_EQ(reply.document.partyName, "");
  // Two lines although the second is a bare 7: an element that is no object becomes an empty line
  // and the count stays the server's.
  ASSERT_EQ(reply.details.lines.size(), 2);
  EXPECT_EQ(reply.details.lines[0].quantity, "2");
  EXPECT_EQ(reply.details.lines[0].total, "2.50");
  EXPECT_EQ(reply.details.lines[1].description, "");
  ASSERT_EQ(reply.details.retentions.size(), 1);
  EXPECT_EQ(reply.details.retentions[0].base, "100");
  EXPECT_EQ(reply.details.retentions[0].total, "1.75");
  ASSERT_TRUE(reply.details.transport);
  EXPECT_EQ(reply.details.transport->plate, "PBC-1234");
  EXPECT_EQ(reply.details.transport->route, "");

  // An empty document object is accepted and null details read as none; what the reader refuses is
  // a missing document or a value of the wrong type.
  const DocumentDetails none = readDocumentDetailReply(QJsonObject{{"document", QJsonObject()}, {"details", QJsonValue()}}).details;
  EXPECT_TRUE(none.lines.isEmpty());
  // Absent transport stays absent, so it can be told from a transport whose fields are merely
  // empty, like the null route above.
  EXPECT_FALSE(none.transport);

  const QList<DocumentEmailRecord> emails = readEmailHistory(
      QJsonArray{QJsonObject{{"id", 9}, {"status", "FAILED"}, {"sent_at", QJsonValue()}, {"last_error", "Buzón lleno"}}});
  ASSERT_EQ(emails.size(), 1);
  // The numeric id 9 is taken as the text "9", and a null sending time leaves sentAt without a
  // value.
  EXPECT_EQ(emails[0].id, "9");
  EXPECT_TRUE(emails[0].retryable());
  EXPECT_FALSE(emails[0].sentAt);
  EXPECT_EQ(emails[0].lastError, "Buzón lleno");
  // Null is an empty history, whereas the text "[]" is refused in the test before.
  EXPECT_TRUE(readSriHistory(QJsonValue()).isEmpty());
}

TEST_F(DocumentDetailTest, ThePollReadsEveryTenSecondsUntilTheFinalAnswerAndPausesWhileCoveredOrInactive) {
  const ElectronicDocument document = createCreditNote();
  ElectronicDocumentDetailPage* page = open(document);
  auto* navigator = new CoveringNavigator(root.get());
  covering.reset(navigator);
  DocumentDetailController* controller = page->controller();
  EXPECT_EQ(reads(document), 1);
  EXPECT_EQ(controller->document()->status, "GENERADO");

  // The server moves on at once, but the page learns of it only at its next read: nothing at 9
  // seconds, then a read at 10 that brings "RECIBIDO".
  documents->step();
  clock.advance(9s);
  EXPECT_EQ(reads(document), 1);
  clock.advance(1s);
  ASSERT_TRUE(waitFor([&] { return !controller->loading(); }));
  EXPECT_EQ(reads(document), 2);
  EXPECT_EQ(controller->document()->status, "RECIBIDO");

  // Covered by another page, then in the background: no read.
  navigator->top = QStringLiteral("/elsewhere");
  clock.advance(10s);
  // Uncovered again before the app goes inactive, so the second ten seconds test the background
  // alone. Each pause lasts one full interval, in which a poll that ignored it would have raised
  // the count to 3.
  navigator->top = QStringLiteral("/credit-notes/detail");
  container->read(appLifecycleProvider)->setState(Qt::ApplicationInactive);
  clock.advance(10s);
  EXPECT_EQ(reads(document), 2);
  EXPECT_FALSE(controller->loading());
  container->read(appLifecycleProvider)->setState(Qt::ApplicationActive);

  // Busy with an action: no read either.
  QCoro::Task<> held = controller->run([this]() -> QCoro::Task<> {
    co_await api->sourceLines(ElectronicDocumentKind::credit, invoice.id);
  });
  EXPECT_TRUE(controller->busy());
  clock.advance(10s);
  EXPECT_EQ(reads(document), 2);
  awaitTask(std::move(held));

  // The steps are taken together with no clock movement between them, so a single poll goes from
  // "RECIBIDO" to the final status and the count rises by exactly one, to 3.
  stepTo(QStringLiteral("AUTORIZADO"));
  clock.advance(10s);
  ASSERT_TRUE(waitFor([&] { return controller->document()->status == "AUTORIZADO"; }));
  EXPECT_EQ(reads(document), 3);
  // Six more intervals pass without a read, because a final status ends the poll.
  clock.advance(60s);
  EXPECT_FALSE(controller->loading());
  EXPECT_EQ(reads(document), 3);
}

// A detail reply whose lines are not a list: the page says so in plain words
// instead of showing a document with its lines silently left out.
TEST_F(DocumentDetailTest, AnUnreadableDetailShowsWhyAndKeepsThePage) {
  const ElectronicDocument document = createCreditNote();
  const QString path = documentPath(document);
  // The gate answers only this document's GET. Returning nullopt leaves every other request, such
  // as those of the session, to the sandbox as usual.
  sandbox->addGate([path](const sandbox::SandboxRequest& request) -> std::optional<sandbox::SandboxResponse> {
    if (request.method != QLatin1String("GET") || request.path != path) return std::nullopt;
    return sandbox::ok(QJsonObject{{"document", QJsonObject{{"id", "x"}}}, {"details", QJsonObject{{"lines", "x"}}}});
  });
  // Built by hand because open() waits for a document, and here none arrives.
  root = screenRoot(container.get(), {1280, 860}, AppTheme::light());
  auto* page = new ElectronicDocumentDetailPage(ElectronicDocumentKind::credit, invoice.id, document.id);
  root->layout()->addWidget(page);
  root->show();
  ASSERT_TRUE(waitFor([&] { return page->controller() && page->controller()->error().has_value(); }));
  EXPECT_EQ(*page->controller()->error(), "El servidor envió el comprobante en un formato que no se puede leer.");
  EXPECT_FALSE(page->controller()->document());
  EXPECT_EQ(reads(document), 1);
}

// Signed in to another company while a document of the first one is open:
// the document, its title-bar actions and its poll go, and nothing more is
// asked about it with the new company's token.
TEST_F(DocumentDetailTest, AnotherCompanyTakesTheOpenDocumentItsActionsAndItsPollAway) {
  const ElectronicDocument document = createCreditNote();
  ElectronicDocumentDetailPage* page = open(document);
  covering.reset(new CoveringNavigator(root.get()));
  // A new status places the actions again, now with a navigator on top.
  documents->step();
  awaitTask(page->controller()->refresh());
  const auto actions = container->read(pageActionsProvider);
  ASSERT_TRUE(waitFor([&] { return actions->state() && actions->state()->owner == page; }));
  ASSERT_EQ(page->shown(), "document");
  // Both counts are taken before the company changes, so whatever comes after them was sent during
  // or after the change.
  const int before = reads(document);
  const int requests = static_cast<int>(sandbox->requests().size());

  // The same user with only the company changed; that alone must be enough to close the document.
  awaitTask(container->read(sessionProvider)
                ->saveSession(sandboxSession(*sandbox, QStringLiteral("user-1"), QStringLiteral("tenant-2"),
                                             QStringLiteral("Ana"))));
  ASSERT_TRUE(waitFor([&] { return page->shown() == "session"; }));
  // Another page may place its own actions in the meantime, so it is enough that these are no
  // longer this page's.
  ASSERT_TRUE(waitFor([&] { return !actions->state() || actions->state()->owner != page; }));

  // Neither the poll nor a press of "Actualizar" reads it again.
  documents->step();
  // Long enough for three polls, had the timer stayed alive.
  clock.advance(DocumentDetailController::kPollInterval * 3);
  page->refreshButton()->click();
  awaitTask(page->controller()->refresh());
  ASSERT_TRUE(waitFor([&] { return !page->controller()->loading(); }));
  EXPECT_EQ(reads(document), before);
  // Looks at every request since the change and not just at reads of the document, because
  // histories, previews and actions also carry its id in their paths.
  for (size_t i = requests; i < sandbox->requests().size(); ++i) {
    EXPECT_FALSE(sandbox->requests()[i].path.contains(document.id)) << sandbox->requests()[i].path.toStdString();
  }
  EXPECT_EQ(page->shown(), "session");
}

TEST_F(DocumentDetailTest, ARefreshDuringAReadSendsNothingAndALaterChoiceDropsTheEarlierPreview) {
  const ElectronicDocument document = createCreditNote();
  stepTo(QStringLiteral("AUTORIZADO"));
  ElectronicDocumentDetailPage* page = open(document);
  DocumentDetailController* controller = page->controller();

  // The read is under way when this returns, so the button is pressed while loading() is true. The
  // two reads counted below are the opening one and this one; the press adds none.
  QCoro::Task<> first = controller->refresh();
  EXPECT_TRUE(controller->loading());
  page->refreshButton()->click();  // "Actualizar" while the read is in flight
  awaitTask(std::move(first));
  EXPECT_EQ(reads(document), 2);

  // Both previews are asked for before either reply is awaited. Whichever arrives last, the second
  // choice must hold, so the PDF's bytes may not replace the XML's.
  QCoro::Task<> pdf = controller->selectDocument(QStringLiteral("PDF"));
  QCoro::Task<> xml = controller->selectDocument(QStringLiteral("XML"));
  awaitTask(std::move(pdf));
  awaitTask(std::move(xml));
  EXPECT_EQ(controller->selectedFormat(), "XML");
  ASSERT_TRUE(controller->previewBytes());
  EXPECT_TRUE(controller->previewBytes()->startsWith("<?xml"));
  EXPECT_FALSE(controller->busy());
  EXPECT_EQ(page->detailLayout()->viewer()->body(), "xml");
  // With the XML in the preview, the RIDE shared or printed is still the PDF.
  EXPECT_TRUE(awaitTask(controller->ridePdf()).startsWith("%PDF"));
}

TEST_F(DocumentDetailTest, AnEmptyAuthorisedXmlIsRefusedForPreviewSaveAndShare) {
  const ElectronicDocument document = createCreditNote();  // not authorised: the server answers its XML empty
  ElectronicDocumentDetailPage* page = open(document);
  DocumentDetailController* controller = page->controller();
  // A failed preview is reported in previewError() and drawn in the viewer, while the save and
  // share action below puts the same words in the controller's general error().
  awaitTask(controller->selectDocument(QStringLiteral("XML")));
  EXPECT_EQ(controller->previewError(), "El XML autorizado aún no está disponible.");
  EXPECT_EQ(page->detailLayout()->viewer()->body(), "error");
  awaitTask(page->xml());
  EXPECT_EQ(controller->error(), "El XML autorizado aún no está disponible.");
  EXPECT_TRUE(shares->shared.isEmpty());
}

TEST_F(DocumentDetailTest, ARunningActionIgnoresASecondOne) {
  const ElectronicDocument document = createCreditNote();
  // Makes one delivery fail, so that the address saved below leaves a failed delivery for the page
  // to retry.
  documents->failDeliveries(1);
  stepTo(QStringLiteral("AUTORIZADO"));
  awaitTask(api->action(ElectronicDocumentKind::credit, invoice.id, document.id, QStringLiteral("email-recipient"),
                        QJsonValue(QJsonObject{{"email", "ana@correo.ec"}}), QStringLiteral("PUT")));
  ElectronicDocumentDetailPage* page = open(document);
  const QString retries = "POST " + documentPath(document) + "/delivery/retry";

  // Two presses of "Reintentar entrega" before the first reply: one request.
  QCoro::Task<> first = page->retrySriOrDelivery();
  // The first call has already run up to its request, so this one finds the controller busy and
  // returns without sending. Awaiting both shows that the ignored call still finishes.
  QCoro::Task<> second = page->retrySriOrDelivery();
  awaitTask(std::move(first));
  awaitTask(std::move(second));
  EXPECT_EQ(sandbox->hits(retries), 1);
}

TEST_F(DocumentDetailTest, TheTicketBytesReachThePrinterChannel) {
  QTemporaryDir folder;
  auto channel = std::make_shared<ScriptedChannel>();
  // The ticket goes to a channel that only records jobs, and the printer's preferences live in a
  // temporary folder, so neither a real printer nor the machine's own settings are touched.
  PosPrinterService::install(std::make_shared<PreferencesServiceImpl>(folder.filePath(QStringLiteral("p.ini"))), channel);
  awaitTask(PosPrinterService::instance().save({{QStringLiteral("POS-80"), QStringLiteral("Caja 1")}, 80, true}));
  const ElectronicDocument document = createCreditNote();
  ElectronicDocumentDetailPage* page = open(document);
  awaitTask(page->printTicket());
  // Asserted because the bytes are taken from the first job right after.
  ASSERT_EQ(channel->jobs.size(), 1);
  const QByteArray bytes = channel->jobs.first().second;
  EXPECT_TRUE(bytes.contains("NOTA DE CREDITO ELECTRONICA")) << bytes.toStdString();
  EXPECT_TRUE(bytes.contains(document.accessKey.toLatin1()));
  EXPECT_TRUE(bytes.contains("Producto 5") || bytes.contains("P-5") || bytes.contains("Cola")) << bytes.toStdString();
  EXPECT_FALSE(page->controller()->error());
}

// End to end over the sandbox: authorised by the poll alone, its RIDE in the
// panel, a failed delivery retried with one request; pictures of each screen.
TEST_F(DocumentDetailTest, ACreditNoteIsAuthorisedByThePollShowsItsRideAndRetriesAFailedDelivery) {
  const ElectronicDocument document = createCreditNote();
  ElectronicDocumentDetailPage* page = open(document);
  DocumentDetailController* controller = page->controller();
  EXPECT_EQ(controller->document()->status, "GENERADO");
  // One step and one interval per round, with no refresh called: the poll alone carries the page
  // from "GENERADO" to "AUTORIZADO".
  for (int step = 0; step < 3; ++step) {
    documents->step();
    clock.advance(10s);
    ASSERT_TRUE(waitFor([&] { return !controller->loading(); }));
  }
  EXPECT_EQ(controller->document()->status, "AUTORIZADO");
  EXPECT_EQ(page->shown(), "document");
  // The line's value as the server keeps it: 2 × $1,00.
  const QList<QLabel*> labels = page->findChildren<QLabel*>();
  EXPECT_TRUE(std::any_of(labels.begin(), labels.end(), [](QLabel* l) { return l->text() == "$2,00"; }));

  // Its RIDE renders in the panel.
  page->detailLayout()->tile(QStringLiteral("RIDE PDF"))->setFocus();
  QTest::keyClick(page->detailLayout()->tile(QStringLiteral("RIDE PDF")), Qt::Key_Space);
  ASSERT_TRUE(waitFor([&] { return controller->previewBytes().has_value() && !controller->busy(); }));
  EXPECT_TRUE(page->detailLayout()->panel()->isVisible());
  EXPECT_EQ(page->detailLayout()->viewer()->body(), "pdf");
  EXPECT_GE(page->detailLayout()->viewer()->pdfView()->pageCount(), 1);
  // 1280 × 0.46 is 588.8, and the fraction is cut off rather than rounded.
  EXPECT_EQ(page->detailLayout()->panel()->width(), 588);  // 46 % of 1280
  PdfPagesView* pages = page->detailLayout()->viewer()->pdfView();
  // The page's picture may first be laid out at another size, so this waits until it is wide
  // enough to read and its right edge, measured in the viewport, lies inside it.
  ASSERT_TRUE(waitFor([&] {
    auto* first = pages->findChild<QLabel*>(QStringLiteral("PdfPage"));
    return first && first->isVisible() && first->width() > 300 &&
           first->mapTo(pages->viewport(), first->rect().bottomRight()).x() < pages->viewport()->width();
  }));  // the RIDE fits the panel
  saveShot(root.get(), QStringLiteral("document_detail_pdf_light"));

  // The recipient: a refused address keeps the dialog; a valid one is saved and sent, and fails.
  documents->failDeliveries(1);
  // The task stays open as long as the dialog does. It is held in a variable so the test can work
  // the dialog, and awaited only after the address has been accepted.
  QCoro::Task<> change = page->recipient();
  QDialog* dialog = nullptr;
  ASSERT_TRUE(waitFor([&] { return (dialog = shownDialog("DocumentRecipientDialog")) != nullptr; }));
  auto* field = dialog->findChild<QLineEdit*>(QStringLiteral("DocumentRecipientField"));
  field->setText(QStringLiteral("ana@correo"));
  QPushButton* save = nullptr;
  for (QPushButton* button : dialog->findChildren<QPushButton*>()) {
    if (button->text() == QLatin1String("Guardar y enviar")) save = button;
  }
  ASSERT_TRUE(save);
  // "ana@correo" has no ending after a dot. The dialog refuses it and stays open, so the same
  // field and button serve for the second try.
  save->click();
  EXPECT_EQ(dialog->findChild<QLabel*>(QStringLiteral("DocumentRecipientError"))->text(), "Correo inválido");
  field->setText(QStringLiteral("  ana@correo.ec "));
  saveShot(dialog, QStringLiteral("document_recipient_dialog_light"));
  save->click();
  awaitTask(std::move(change));
  // The address was typed with spaces around it and is kept without them.
  EXPECT_EQ(controller->document()->partyEmail, "ana@correo.ec");

  // The failed delivery, retried from the e-mail history: one request.
  QCoro::Task<> emails = page->history(QStringLiteral("emails"), QStringLiteral("Entregas por correo"));
  QDialog* history = nullptr;
  ASSERT_TRUE(waitFor([&] { return (history = shownDialog("DocumentHistoryDialog")) != nullptr; }));
  saveShot(history, QStringLiteral("document_email_history_light"));
  QPushButton* retryOne = nullptr;
  for (QPushButton* button : history->findChildren<QPushButton*>()) {
    if (button->text() == QLatin1String("Reintentar este correo")) retryOne = button;
  }
  ASSERT_TRUE(retryOne);
  retryOne->click();
  QDialog* confirm = nullptr;
  ASSERT_TRUE(waitFor([&] { return (confirm = shownDialog("DocumentEmailRetryDialog")) != nullptr; }));
  for (QPushButton* button : confirm->findChildren<QPushButton*>()) {
    if (button->text() == QLatin1String("Reintentar")) {
      button->click();
      button->click();  // a double click sends one request
    }
  }
  // Ends only when the history action and the retry it started are done, so the requests can be
  // counted after it.
  awaitTask(std::move(emails));
  int emailRetries = 0;
  for (const sandbox::SandboxRequest& request : sandbox->requests()) {
    if (request.method == "POST" && request.path.contains("/emails/") && request.path.endsWith("/retry")) ++emailRetries;
  }
  EXPECT_EQ(emailRetries, 1);

  // The XML in the panel, the SRI history; then the dark theme.
  awaitTask(controller->selectDocument(QStringLiteral("XML")));
  EXPECT_TRUE(page->detailLayout()->tile(QStringLiteral("XML"))->isSelected());
  saveShot(root.get(), QStringLiteral("document_detail_xml_light"));
  QCoro::Task<> sri = page->history(QStringLiteral("sri-responses"), QStringLiteral("Respuestas del SRI"));
  ASSERT_TRUE(waitFor([&] { return (history = shownDialog("DocumentHistoryDialog")) != nullptr; }));
  EXPECT_TRUE(history->findChildren<QLabel*>().size() > 3);
  saveShot(history, QStringLiteral("document_sri_history_light"));
  // Closing the dialog is what lets the pending history call finish; awaiting it first would wait
  // for ever.
  history->reject();
  awaitTask(std::move(sri));
  // The theme switched while the page is open: the page and its tiles follow it.
  AppTheme::apply(root.get(), AppTheme::dark());
  QCoreApplication::processEvents();
  // A point of the bare page, outside the cards, so its colour is the theme's page background and
  // nothing else.
  EXPECT_EQ(root->grab().toImage().pixelColor(300, 30), AppTheme::dark().pageBackground);
  EXPECT_EQ(page->detailLayout()->tile(QStringLiteral("XML"))
                ->findChild<QLabel*>(QStringLiteral("DocAttachmentTileTitle"))
                ->palette()
                .color(QPalette::WindowText),
            AppTheme::dark().scheme.onSurface);
  saveShot(root.get(), QStringLiteral("document_detail_xml_switched_dark"));
  // From here on there are only more pictures, so without a folder to save them in the test ends
  // with its checks already made.
  if (shotsFolder().isEmpty()) return;
  awaitTask(controller->selectDocument(QStringLiteral("PDF")));
  saveShot(root.get(), QStringLiteral("document_detail_pdf_dark"));
  awaitTask(controller->selectDocument(QStringLiteral("XML")));
  saveShot(root.get(), QStringLiteral("document_detail_xml_dark"));
  for (const auto& [suffix, name] : {std::pair{"sri-responses", "document_sri_history_dark"},
                                     std::pair{"emails", "document_email_history_dark"}}) {
    QCoro::Task<> shown = page->history(QLatin1String(suffix), QStringLiteral("Historial"));
    ASSERT_TRUE(waitFor([&] { return (history = shownDialog("DocumentHistoryDialog")) != nullptr; }));
    saveShot(history, QLatin1String(name));
    history->reject();
    awaitTask(std::move(shown));
  }
  QCoro::Task<> recipientDark = page->recipient();
  ASSERT_TRUE(waitFor([&] { return (dialog = shownDialog("DocumentRecipientDialog")) != nullptr; }));
  saveShot(dialog, QStringLiteral("document_recipient_dialog_dark"));
  dialog->reject();
  awaitTask(std::move(recipientDark));
}

// The preview panel's width moves open to 46 % of the layout's and back to
// nothing, one way each time, through the widths between; without interface
// animations it takes its width at once. The animations run frame by frame, so
// a slow machine cannot skip the frames between.
TEST_F(DocumentDetailTest, ThePreviewPanelWidensOpenAndNarrowsClosed) {
  const ElectronicDocument document = createCreditNote();
  ElectronicDocumentDetailPage* page = open(document, {1260, 860});
  DocumentDetailLayout* layout = page->detailLayout();
  QWidget* panel = layout->panel();
  // The width the panel must reach, worked out from the layout's real width. The name hides the
  // fixture's open() for the rest of the test, so the page has to be opened before it.
  const int open = DocumentDetailLayout::panelWidth(layout->width());
  QList<int> widths;
  // Notes the panel's width at every resize, which is how the widths between the two ends can be
  // checked afterwards.
  EventWatch watch(panel, QEvent::Resize, [&] { widths.append(panel->width()); });
  {
    const InterfaceMotion motion(true);
    SteppedAnimations frames;
    QCoro::Task<> selecting = page->controller()->selectDocument(QStringLiteral("XML"));
    // The panel starts to move while the choice is still in progress; the task is awaited only
    // after the movement has been followed to its end.
    ASSERT_TRUE(waitFor([&] { return layout->isPanelMoving(); }));
    EXPECT_TRUE(panel->isVisible());
    ASSERT_TRUE(frames.runWhile([&] { return layout->isPanelMoving(); }));
    EXPECT_EQ(panel->width(), open);
    // At least three widths means there was something between the start and the end; a jump would
    // give one. Being sorted means that the panel never shrank on its way open.
    ASSERT_GE(widths.size(), 3);
    EXPECT_TRUE(std::is_sorted(widths.begin(), widths.end())) << widths.size();
    EXPECT_EQ(widths.last(), open);
    awaitTask(std::move(selecting));
    saveShot(root.get(), QStringLiteral("document_detail_panel_open_light"));
    AppTheme::apply(root.get(), AppTheme::dark());
    QCoreApplication::processEvents();
    saveShot(root.get(), QStringLiteral("document_detail_panel_open_dark"));
    AppTheme::apply(root.get(), AppTheme::light());

    widths.clear();
    // An empty format closes the preview. The panel must still be visible right after, since it is
    // hidden only when it has narrowed to nothing.
    awaitTask(page->controller()->selectDocument(QString()));
    ASSERT_TRUE(panel->isVisible());
    ASSERT_TRUE(frames.runWhile([&] { return layout->isPanelMoving(); }));
    EXPECT_FALSE(panel->isVisible());
    ASSERT_GE(widths.size(), 3);
    // Read backwards the widths must rise, so the panel only narrowed on its way closed.
    EXPECT_TRUE(std::is_sorted(widths.rbegin(), widths.rend()));
    EXPECT_EQ(widths.last(), 0);
  }
  // The block above has ended and taken its motion setting and stepped frames with it, so this
  // setting stands alone. The full width must be there as soon as the choice returns.
  const InterfaceMotion still(false);
  awaitTask(page->controller()->selectDocument(QStringLiteral("XML")));
  EXPECT_FALSE(layout->isPanelMoving());
  EXPECT_TRUE(panel->isVisible());
  EXPECT_EQ(panel->width(), open);
}

TEST_F(DocumentDetailTest, TheNarrowLayoutOpensTheRideOnlyWhenAuthorised) {
  const ElectronicDocument document = createCreditNote();
  ElectronicDocumentDetailPage* page = open(document, {420, 860});
  EXPECT_TRUE(page->mobileBar()->isVisible());
  // The note is still "GENERADO", so its RIDE cannot be opened, while the XML tile stays enabled
  // even before authorisation.
  EXPECT_FALSE(page->detailLayout()->tile(QStringLiteral("RIDE PDF"))->isTileEnabled());
  EXPECT_TRUE(page->detailLayout()->tile(QStringLiteral("XML"))->isTileEnabled());
  saveShot(root.get(), QStringLiteral("document_detail_narrow_light"));
}

TEST_F(DocumentDetailTest, OpenedInTheDarkThemeTheDetailIsDark) {
  const ElectronicDocument document = createCreditNote();
  ElectronicDocumentDetailPage* page = open(document, {1280, 860}, AppTheme::dark());
  // The same pixel as in the theme switch test, but here the page is built under the dark theme
  // and no later change of theme can have coloured it.
  EXPECT_EQ(root->grab().toImage().pixelColor(300, 30), AppTheme::dark().pageBackground);
  awaitTask(page->controller()->selectDocument(QStringLiteral("XML")));
  saveShot(root.get(), QStringLiteral("document_detail_xml_opened_dark"));
}

// Each retention shows what it withholds, as the server writes it; an amount
// the server did not send shows as missing, never as $0,00.
TEST_F(DocumentDetailTest, EachRetentionShowsWhatItWithholds) {
  // 1.75 % of 36.10 is 0.63175, which the server writes as 0.63 and the page shows as "$0,63".
  const QByteArray body =
      DocumentSubmitCoordinator::buildRequest(
          withholding({{.code = "1", .retentionCode = "312", .base = 36.1, .rate = 1.75}}), clock.now())
          .toJson();
  const ElectronicDocument document =
      awaitTask(api->create(ElectronicDocumentKind::retention, invoice.id, body, QUuid::createUuid().toString()));
  const QString path = QStringLiteral("/billing/invoices/") + invoice.id + QStringLiteral("/retentions/") + document.id;
  const struct {
    const char* name;
    bool withoutTotals;
    const char* shown;
  } cases[] = {{"as the server writes it", false, "$0,63"}, {"a server that sends no totals", true, "—"}};
  // The order matters: the gate added for the second case stays in place, so the case that needs
  // the sandbox's own reply has to come first.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    if (c.withoutTotals) {
      sandbox->addGate([path](const sandbox::SandboxRequest& request) -> std::optional<sandbox::SandboxResponse> {
        if (request.method != QLatin1String("GET") || request.path != path) return std::nullopt;
        // The base, the rate and the document's own total are all there, and only the retention's
        // total is missing. The row must show the dash and neither work the amount out nor borrow
        // it from the document.
        return sandbox::ok(QJsonObject{
            {"document", QJsonObject{{"id", "x"}, {"status", "AUTORIZADO"}, {"totalValue", 0.63}}},
            {"details", QJsonObject{{"withholding", QJsonObject{{"retentions", QJsonArray{QJsonObject{
                                                                   {"retentionCode", "312"}, {"base", 36.1}, {"rate", 1.75}}}}}}}}});
      });
    }
    root = screenRoot(container.get(), {1280, 860}, AppTheme::light());
    auto* page = new ElectronicDocumentDetailPage(ElectronicDocumentKind::retention, invoice.id, document.id);
    root->layout()->addWidget(page);
    root->show();
    ASSERT_TRUE(waitFor([&] { return page->controller() && page->controller()->document().has_value(); }));
    QWidget* retention = page->findChild<QWidget*>(QStringLiteral("DocProductRow"));
    ASSERT_TRUE(retention);
    QStringList texts;
    for (const QLabel* label : retention->findChildren<QLabel*>()) texts << label->text();
    EXPECT_TRUE(texts.contains(QStringLiteral("Retención 312"))) << texts.join(" | ").toStdString();
    EXPECT_TRUE(texts.contains(QString::fromUtf8(c.shown))) << texts.join(" | ").toStdString();
    // Goes over every label of the page and not just the row, so a zero made up for the missing
    // amount is caught wherever it appears.
    for (const QLabel* label : page->findChildren<QLabel*>()) EXPECT_NE(label->text(), "$0,00");
  }
}

}  // namespace
}  // namespace tallora::testing
