// The report requests over the sandbox: paths, bodies and headers, the PDFs it
// draws read back with QtPdf, the state across failures and a change of
// company, and the page.
#include "catalogue/catalogue_fixture.h"
#include "features/reports/domain/entities/report_file_name.h"
#include "features/reports/presentation/pages/reports_page.h"
#include "features/reports/presentation/providers/reports_providers.h"
#include "features/reports/presentation/widgets/document_report_form.h"
#include "features/reports/presentation/widgets/invoice_report_form.h"
#include "features/reports/presentation/widgets/pdf_result_card.h"
#include "presentation/widgets/error_card.h"
#include "presentation/widgets/form/product_form_dropdown.h"
#include "presentation/widgets/form/product_form_field.h"
#include "sandbox_api/report_routes.h"
#include "support/screen_root.h"
#include "support/screenshots.h"

#include <QBuffer>
#include <QComboBox>
#include <QLabel>
#include <QPdfDocument>
#include <QPushButton>
#include <QScrollArea>
#include <QTemporaryDir>

namespace tallora::testing {
namespace {

// Text that is not JSON, or whose top level is not an object, comes back as an empty object, so a
// bad body shows up as a failed comparison.
QJsonObject parsed(const QByteArray& body) { return QJsonDocument::fromJson(body).object(); }

// The smallest invoice the tests send: no logo, no details and no related documents. The groups
// are filled by position, so a new or moved member in an entity shifts the values here. Tests take
// a copy and add the optional parts they want to see in the body.
InvoiceReportRequest sampleInvoice() {
  InvoiceReportRequest request;
  request.taxpayer = {QStringLiteral("1790012345001"), QStringLiteral("Comercial Andina S.A."), QString(),
                      QStringLiteral("Av. Amazonas N34"), QStringLiteral("SOCIEDAD"), false};
  // The 2 is the environment, which has to reach the body as a JSON number; the closing braces are
  // the empty list of related documents.
  request.invoice = {QStringLiteral("0503202501179001234500110010010000000071234567811"), 2, QStringLiteral("1"),
                     QStringLiteral("000000007"), QStringLiteral("2025-03-05"), QStringLiteral("001"),
                     QStringLiteral("001"), QStringLiteral("01"), {}};
  // Unset optionals must be missing from the body altogether, unlike the empty trade name above,
  // which is plain text and is sent as "".
  request.customer = {QStringLiteral("05"), QStringLiteral("1710034065"), QStringLiteral("María Paredes"),
                      std::nullopt, std::nullopt, std::nullopt};
  return request;
}

class ReportsTest : public CatalogueFixture {
 protected:
  // Read from the container on each call, so that a check after invalidateTenantScoped() sees what
  // the container holds then and not a pointer kept from before.
  std::shared_ptr<ReportsNotifier> notifier() { return container->read(reportsProvider); }
  // Meant for use within one expression: ask again after any step that may change the state or
  // replace the notifier.
  const ReportsState& state() { return notifier()->state(); }
  // Needs at least one request in the sandbox. If a step sends nothing, this still returns the one
  // before it, so tests that expect no request count them instead.
  const sandbox::SandboxRequest& lastRequest() const { return sandbox->requests().back(); }
};

// Calls the datasource directly, without the notifier, so that the path, headers and raw bytes are
// checked apart from any state handling.
TEST_F(ReportsTest, DocumentRequestsPostTheXmlToTheKindsPathAskingForAPdf) {
  struct Case {
    ReportType type;
    ReportFormat format;
    const char* path;
  };
  // Each kind appears once with one of the two formats. That covers all six path segments and both
  // endings without running the twelve combinations.
  const QList<Case> cases{
      {ReportType::invoice, ReportFormat::ride, "/reports/documents/factura/ride"},
      {ReportType::creditNote, ReportFormat::ride, "/reports/documents/nota-credito/ride"},
      {ReportType::debitNote, ReportFormat::ticket, "/reports/documents/nota-debito/ticket"},
      {ReportType::remissionGuide, ReportFormat::ticket, "/reports/documents/guia-remision/ticket"},
      {ReportType::withholding, ReportFormat::ride, "/reports/documents/retencion/ride"},
      {ReportType::purchaseLiquidation, ReportFormat::ride, "/reports/documents/liquidacion-compras/ride"},
  };
  const auto remote = container->read(reportsRemoteDatasourceProvider);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    // awaitTask returns once the reply is in, so lastRequest() below is the request of this very
    // case.
    const QByteArray pdf = awaitTask(remote->generateDocumentPdf(
        c.type, c.format, DocumentReportRequestModel::fromEntity({QStringLiteral("<factura/>"), std::nullopt})));
    // "%PDF" is the signature at the head of a PDF file, enough here to tell the document from a
    // JSON error body.
    EXPECT_TRUE(pdf.startsWith("%PDF"));
    EXPECT_EQ(lastRequest().path, c.path);
    EXPECT_EQ(lastRequest().header(QStringLiteral("Accept")), "application/pdf");
    EXPECT_TRUE(lastRequest().header(QStringLiteral("Authorization")).startsWith("Bearer "));
    // No logo given: the body holds the XML alone.
    EXPECT_EQ(parsed(lastRequest().body), QJsonObject({{"xml", "<factura/>"}}));
  }
  // With a logo the body gains a second key, and the Base64 text goes through as given, without
  // being encoded again.
  awaitTask(remote->generateDocumentPdf(ReportType::invoice, ReportFormat::ride,
                                        DocumentReportRequestModel::fromEntity({QStringLiteral("<x/>"), "aGVsbG8="})));
  EXPECT_EQ(parsed(lastRequest().body), QJsonObject({{"xml", "<x/>"}, {"logoBase64", "aGVsbG8="}}));
}

// One request is sent twice: first bare, then with optional parts filled in, so the two bodies
// show which keys depend on the input.
TEST_F(ReportsTest, InvoiceBodiesCarryEveryGroupAndOnlyTheOptionalTextsGiven) {
  const auto remote = container->read(reportsRemoteDatasourceProvider);
  InvoiceReportRequest request = sampleInvoice();
  awaitTask(remote->generateInvoiceRidePdf(InvoiceReportRequestModel::fromEntity(request)));
  EXPECT_EQ(lastRequest().path, "/reports/invoice/ride");
  EXPECT_EQ(lastRequest().header(QStringLiteral("Accept")), "application/pdf");
  const QJsonObject body = parsed(lastRequest().body);
  // QJsonObject returns its keys sorted, hence the alphabetical list. Comparing the whole list
  // also proves that no logoBase64 key was sent.
  EXPECT_EQ(body.keys(), QStringList({"customer", "details", "invoice", "taxpayer"}));
  // Comparing the whole object catches extra keys as well as wrong values. The empty trade name
  // and the false flag must both be present, not dropped as blanks.
  EXPECT_EQ(body["taxpayer"].toObject(),
            QJsonObject({{"ruc", "1790012345001"}, {"businessName", "Comercial Andina S.A."}, {"tradeName", ""},
                         {"address", "Av. Amazonas N34"}, {"contributorType", "SOCIEDAD"},
                         {"obligatedAccounting", false}}));
  EXPECT_EQ(body["invoice"].toObject()["environment"], QJsonValue(2));
  // Empty lists are sent as empty arrays; a missing key would compare as undefined and fail here.
  EXPECT_EQ(body["invoice"].toObject()["relatedDocuments"], QJsonArray());
  EXPECT_EQ(body["details"], QJsonArray());
  EXPECT_EQ(body["customer"].toObject(), QJsonObject({{"identificationType", "05"},
                                                       {"identificationNumber", "1710034065"},
                                                       {"name", "María Paredes"}}));

  // Two of the three optional customer texts are set and the third stays unset, so the second body
  // should have five customer keys: the three fixed ones plus email and phone.
  request.customer.email = QStringLiteral("maria@correo.ec");
  request.customer.phone = QStringLiteral("0991234567");
  request.invoice.relatedDocuments = {{QStringLiteral("04"), QStringLiteral("123")}};
  request.logoBase64 = QStringLiteral("bG9nbw==");
  awaitTask(remote->generateInvoiceTicketPdf(InvoiceReportRequestModel::fromEntity(request)));
  EXPECT_EQ(lastRequest().path, "/reports/invoice/ticket");
  const QJsonObject full = parsed(lastRequest().body);
  EXPECT_EQ(full["logoBase64"], "bG9nbw==");
  EXPECT_EQ(full["customer"].toObject().keys(),
            QStringList({"email", "identificationNumber", "identificationType", "name", "phone"}));
  EXPECT_EQ(full["invoice"].toObject()["relatedDocuments"],
            QJsonArray({QJsonObject{{"documentType", "04"}, {"accessKey", "123"}}}));
}

// Follows one report from the request to a file on disk and back through a PDF reader, so a reply
// that merely starts like a PDF would not pass.
TEST_F(ReportsTest, AGeneratedReportIsARealPdfThatSavesAndReadsBack) {
  awaitTask(notifier()->generateInvoiceRidePdf(QStringLiteral("ride-clave.pdf"), sampleInvoice()));
  // An assertion, because the lines below dereference the optional; on failure it prints the error
  // held in the state.
  ASSERT_TRUE(state().generatedPdf) << state().error.value_or(QString()).toStdString();
  EXPECT_FALSE(state().isLoading);
  EXPECT_EQ(state().lastGeneratedFileName, "ride-clave.pdf");

  // Locals are destroyed in reverse order, so the document and the file are gone before the
  // directory is removed.
  QTemporaryDir dir;
  const QString path = dir.filePath(*state().lastGeneratedFileName);
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.write(*state().generatedPdf);
  // Closing flushes the buffered bytes; without it the reader could find a file that is cut short.
  file.close();
  QPdfDocument document;
  ASSERT_EQ(document.load(path), QPdfDocument::Error::None);
  EXPECT_EQ(document.pageCount(), 1);
  EXPECT_EQ(document.metaData(QPdfDocument::MetaDataField::Title).toString(), "RIDE factura");
  // The names must come back as text, accent included, which a page drawn as an image or with a
  // wrong encoding would not give.
  const QString text = document.getAllText(0).text();
  EXPECT_TRUE(text.contains(QStringLiteral("Comercial Andina S.A."))) << text.toStdString();
  EXPECT_TRUE(text.contains(QStringLiteral("María Paredes"))) << text.toStdString();
}

// The steps build on one another: each starts from the state the previous one left, so their order
// matters.
TEST_F(ReportsTest, FailuresLandInTheStateAndAChangeOfCompanyDropsIt) {
  awaitTask(notifier()->generateInvoiceTicketPdf(QStringLiteral("ticket-7.pdf"), sampleInvoice()));
  ASSERT_TRUE(state().generatedPdf);

  // A server error: no PDF, the error, and the last success's name kept.
  sandbox::SandboxReports::of(*sandbox)->replies().replyOnce(
      QStringLiteral("POST /reports/invoice/ride"), sandbox::error(500, QStringLiteral("RENDER_FAILED"),
                                                                   QStringLiteral("No se pudo generar el RIDE")));
  // The prepared reply is matched by method and path and is used up by this call. The name passed
  // here must not replace "ticket-7.pdf", since no file was produced under it.
  awaitTask(notifier()->generateInvoiceRidePdf(QStringLiteral("ride-x.pdf"), sampleInvoice()));
  EXPECT_FALSE(state().isLoading);
  EXPECT_FALSE(state().generatedPdf);
  EXPECT_EQ(state().error, "No se pudo generar el RIDE");
  EXPECT_EQ(state().lastGeneratedFileName, "ticket-7.pdf");

  // A blank XML reaching the server is refused (the page never sends one).
  awaitTask(notifier()->generateDocumentPdf(ReportType::invoice, ReportFormat::ride, {QStringLiteral(" "), {}},
                                            QStringLiteral("factura-ride.pdf")));
  EXPECT_TRUE(state().error);
  // The request did leave, so the notifier itself does not stop a blank XML; the check for that
  // sits in the form.
  EXPECT_EQ(sandbox->requests().back().path, "/reports/documents/factura/ride");

  // A successful empty reply is an empty PDF.
  sandbox::SandboxResponse empty;
  // Only the content type is set, and the body stays empty.
  empty.contentType = "application/pdf";
  sandbox::SandboxReports::of(*sandbox)->replies().replyOnce(QStringLiteral("POST /reports/invoice/ticket"), empty);
  awaitTask(notifier()->generateInvoiceTicketPdf(QStringLiteral("ticket-8.pdf"), sampleInvoice()));
  // An optional that holds zero bytes is a success and an unset one is not, so code that asks
  // whether there is a PDF must test the optional, not the length.
  ASSERT_TRUE(state().generatedPdf);
  EXPECT_TRUE(state().generatedPdf->isEmpty());
  EXPECT_FALSE(state().error);

  // Both values are set at this point, the PDF being empty but present, so finding them unset
  // afterwards shows that the state was really dropped.
  container->invalidateTenantScoped();
  EXPECT_FALSE(state().generatedPdf);
  EXPECT_FALSE(state().lastGeneratedFileName);
}

// Each character outside ASCII letters, digits, hyphen and underscore becomes one underscore, with
// no merging: the "../../" in front of "etc" gives six. Dots are replaced too, so typed text
// cannot form a parent directory or its own extension. Empty text leaves just the prefix and
// ".pdf".
TEST(ReportFileName, TypedTextKeepsASafeCharacterSet) {
  const QList<std::pair<QString, QString>> cases{
      {QStringLiteral("000000007"), QStringLiteral("ticket-000000007.pdf")},
      {QStringLiteral("../../etc/passwd"), QStringLiteral("ticket-______etc_passwd.pdf")},
      {QStringLiteral("a b\\c:d"), QStringLiteral("ticket-a_b_c_d.pdf")},
      {QStringLiteral("ñ-1_2"), QStringLiteral("ticket-_-1_2.pdf")},
      {QString(), QStringLiteral("ticket-.pdf")},
  };
  for (const auto& [typed, expected] : cases) EXPECT_EQ(reportFileName(QStringLiteral("ticket-"), typed), expected);
  // Sizes count 1024 bytes to the KB with one decimal: 2560 / 1024 = 2.5, and 1000000 / 1024 =
  // 976.56, shown as 976.6.
  EXPECT_EQ(PdfResultCard::sizeText(2560), "2.5 KB");
  EXPECT_EQ(PdfResultCard::sizeText(1000000), "976.6 KB");
}

// Puts the page in a real window on top of the same container and sandbox, so a click can be
// followed through to the request it sends and the card it brings up.
class ReportsPageTest : public ReportsTest {
 protected:
  // Can be called again within a test: the new root replaces the old one, which takes its page
  // with it, so pointers to widgets from before the call are no longer valid.
  void open(const AppThemeData& theme = AppTheme::light(), QSize size = {1100, 900}) {
    root = screenRoot(container.get(), size, theme);
    page = new ReportsPage;
    root->layout()->addWidget(page);
    root->show();
    // Clicks, layout and pictures need a window that is really on screen.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(root.get()));
  }
  // Finds the fields by their visible labels, so a changed label breaks this table. The email is
  // three spaces on purpose, to show that blank counts as not given. "Ambiente (1/2)" is left out,
  // and the test sets it itself.
  void fill(InvoiceReportForm* form) {
    const QList<std::pair<const char*, const char*>> values{
        {"RUC", "1790012345001"},          {"Razón social", "Comercial Andina S.A."},
        {"Dirección", "Av. Amazonas N34"}, {"Tipo contribuyente", "SOCIEDAD"},
        {"Clave de acceso", "0503202501"}, {"Tipo emisión", "1"},
        {"Secuencial", "000000007"},       {"Fecha emisión (YYYY-MM-DD)", "2025-03-05"},
        {"Establecimiento", "001"},        {"Punto emisión", "001"},
        {"Tipo documento (01=Factura)", "01"}, {"Número identificación", "1710034065"},
        {"Nombre/Razón social", "María Paredes"}, {"Email", "   "}};
    for (const auto& [key, value] : values) form->field(QString::fromUtf8(key))->setText(QString::fromUtf8(value));
    // A drop-down, so it takes the value of an option and not typed text.
    form->identificationTypeField()->setValue(QStringLiteral("05"));
  }
  // The results sit under the forms: scrolled into view for the picture.
  void shoot(QWidget* card, const QString& name) {
    // Lets the pending layout of a card that has just appeared run first; scrolling before that
    // would aim at an outdated position.
    QCoreApplication::processEvents();
    page->findChild<QScrollArea*>(QStringLiteral("ReportsScroll"))->ensureWidgetVisible(card);
    saveShot(root.get(), name);
  }
  // Counts report paths alone, so other requests made through the same sandbox do not disturb the
  // expected numbers.
  int reportRequests() const {
    int count = 0;
    for (const auto& request : sandbox->requests()) count += request.path.startsWith(QStringLiteral("/reports"));
    return count;
  }

  // Owns the whole widget tree. Being a member of the derived class, it is destroyed before the
  // base fixture's members, the container among them.
  std::unique_ptr<QWidget> root;
  // Not owned here: the layout gives it to root, and it is null until open() has run.
  ReportsPage* page = nullptr;
};

// Goes through both forms in one window. The request count runs on from step to step: 0 after the
// blank XML, 1 after the document, still 1 after the empty invoice, then 2 and 3.
TEST_F(ReportsPageTest, TheFormsCheckTheirFieldsAndNameTheResult) {
  open();
  DocumentReportForm* document = page->documentForm();
  document->xmlField()->setText(QStringLiteral("   "));
  QTest::mouseClick(document->generateButton(), Qt::LeftButton);
  EXPECT_EQ(reportRequests(), 0);

  // The kinds read in Spanish; the request still names each by its path segment.
  QComboBox* types = document->typeField()->comboBox();
  QStringList offered;
  for (int i = 0; i < types->count(); ++i) offered << types->itemText(i);
  EXPECT_EQ(offered, (QStringList{"Factura", "Nota de crédito", "Nota de débito", "Guía de remisión", "Retención",
                                  "Liquidación de compra"}));
  types->setCurrentIndex(types->findText(QStringLiteral("Nota de débito")));
  // setCurrentIndex() alone does not emit activated(), which Qt keeps for a choice made by the
  // user, so the test emits it.
  emit types->activated(types->currentIndex());
  document->formatField()->setValue(int(ReportFormat::ticket));
  document->xmlField()->setText(QStringLiteral("<notaDebito>\n<secuencial>12</secuencial>\n</notaDebito>"));
  QTest::mouseClick(document->generateButton(), Qt::LeftButton);
  // The reply arrives through the event loop, so the card has to be waited for before it is read.
  ASSERT_TRUE(waitFor([&] { return page->resultCard() != nullptr; }));
  // The name joins the kind's path segment and the format, not the Spanish label.
  EXPECT_EQ(page->resultCard()->nameLabel()->text(), "nota-debito-ticket.pdf");
  EXPECT_EQ(sandbox->requests().back().path, "/reports/documents/nota-debito/ticket");

  // "Formato" decides the invoice's file: only its button is offered.
  InvoiceReportForm* invoice = page->invoiceForm();
  EXPECT_EQ(invoice->formatField()->value(), int(ReportFormat::ride));
  // isHidden() reads the button's own flag, whatever its parents or the scroll position are.
  EXPECT_FALSE(invoice->rideButton()->isHidden());
  EXPECT_TRUE(invoice->ticketButton()->isHidden());
  // Chosen as a user does.
  const auto choose = [invoice](ReportFormat format) {
    QComboBox* formats = invoice->formatField()->comboBox();
    formats->setCurrentIndex(formats->findData(int(format)));
    emit formats->activated(formats->currentIndex());
  };
  choose(ReportFormat::ticket);
  EXPECT_FALSE(invoice->ticketButton()->isHidden());
  EXPECT_TRUE(invoice->rideButton()->isHidden());
  QTest::mouseClick(invoice->ticketButton(), Qt::LeftButton);
  // Still the one request of the document form: the empty invoice was stopped before sending.
  EXPECT_EQ(reportRequests(), 1);
  EXPECT_EQ(invoice->field(QStringLiteral("RUC"))->shownMessage(), "Requerido");
  EXPECT_EQ(invoice->identificationTypeField()->shownMessage(), "Requerido");
  EXPECT_EQ(invoice->field(QStringLiteral("Email"))->shownMessage(), "");

  fill(invoice);
  invoice->field(QStringLiteral("Ambiente (1/2)"))->setText(QStringLiteral("abc"));
  invoice->field(QStringLiteral("Secuencial"))->setText(QStringLiteral("../000000007"));
  QTest::mouseClick(invoice->ticketButton(), Qt::LeftButton);
  // The card of the document report may still be there, so a card alone proves nothing; the new
  // request and the end of loading are waited for too.
  ASSERT_TRUE(waitFor([&] { return reportRequests() == 2 && page->resultCard() && !state().isLoading; }));
  const QJsonObject body = parsed(sandbox->requests().back().body);
  // "abc" is no number, so the environment falls back to 1.
  EXPECT_EQ(body["invoice"].toObject()["environment"], QJsonValue(1));
  EXPECT_FALSE(body["customer"].toObject().contains("email"));
  // A ticket is named after "Secuencial": the two dots and the slash of "../000000007" become
  // three underscores. The body is not what is checked here.
  EXPECT_EQ(page->resultCard()->nameLabel()->text(), "ticket-___000000007.pdf");

  // A number is sent as typed, even one the label does not list; the fallback above was for text
  // that cannot be read as a number.
  invoice->field(QStringLiteral("Ambiente (1/2)"))->setText(QStringLiteral("3"));
  choose(ReportFormat::ride);
  QTest::mouseClick(invoice->rideButton(), Qt::LeftButton);
  ASSERT_TRUE(waitFor([&] { return reportRequests() == 3 && page->resultCard() && !state().isLoading; }));
  EXPECT_EQ(parsed(sandbox->requests().back().body)["invoice"].toObject()["environment"], QJsonValue(3));
  // A RIDE is named after the access key, where the ticket used the sequence number.
  EXPECT_EQ(page->resultCard()->nameLabel()->text(), "ride-0503202501.pdf");
  shoot(page->resultCard(), QStringLiteral("reports-result-light"));
}

// Every size a form field is given while the page lays out, below its own minimum height.
class SqueezedFields : public QObject {
 public:
  explicit SqueezedFields(QWidget* page) {
    // Watches the fields that exist now; one created later would go unnoticed, so build this after
    // the page.
    for (ProductFormField* field : page->findChildren<ProductFormField*>()) field->installEventFilter(this);
  }
  // The cast holds because the filter is installed on ProductFormField objects alone. A resize
  // event arrives after the new size is set, so height() is already the new one. Recording at each
  // resize catches a squeeze that lasts for a single layout pass, which a check at the end would
  // miss.
  bool eventFilter(QObject* watched, QEvent* event) override {
    auto* field = static_cast<ProductFormField*>(watched);
    if (event->type() == QEvent::Resize && field->height() < field->minimumSizeHint().height()) {
      squeezed << field->label() + QStringLiteral(": %1 < %2").arg(field->height()).arg(field->minimumSizeHint().height());
    }
    // False lets the field handle the event itself; true would swallow it and upset the layout
    // being watched.
    return false;
  }
  QStringList squeezed;
};

// The single prepared error is spent by the first click of the light round. The second click there
// and the one in the dark round get the normal PDF, so light has to come first.
TEST_F(ReportsPageTest, AResultOrErrorCardNeverSqueezesTheFormsFields) {
  sandbox::SandboxReports::of(*sandbox)->replies().replyOnce(
      QStringLiteral("POST /reports/documents/factura/ride"),
      sandbox::error(500, QStringLiteral("RENDER_FAILED"), QStringLiteral("No se pudo generar el RIDE")));
  for (const bool dark : {false, true}) {
    SCOPED_TRACE(dark ? "dark" : "light");
    open(dark ? AppTheme::dark() : AppTheme::light());
    // Created after open(), so it watches the new page's fields and records what the cards do to
    // them, not the first layout.
    const SqueezedFields watch(page);
    page->documentForm()->xmlField()->setText(QStringLiteral("<factura/>"));
    QTest::mouseClick(page->documentForm()->generateButton(), Qt::LeftButton);
    if (!dark) {
      ASSERT_TRUE(waitFor([&] { return page->errorCard() != nullptr; }));
      shoot(page->errorCard(), QStringLiteral("reports-error-light"));
      QTest::mouseClick(page->documentForm()->generateButton(), Qt::LeftButton);
    }
    ASSERT_TRUE(waitFor([&] { return page->resultCard() != nullptr; }));
    shoot(page->resultCard(), QStringLiteral("reports-fields-%1").arg(dark ? "dark" : "light"));
    // Read after the picture, because shoot() also runs pending layout work that could still
    // squeeze a field.
    EXPECT_TRUE(watch.squeezed.isEmpty()) << watch.squeezed.join(QStringLiteral("; ")).toStdString();
  }
}

TEST_F(ReportsPageTest, AnErrorShowsItsCardUntilTheNextGenerationStarts) {
  sandbox::SandboxReports::of(*sandbox)->replies().replyOnce(
      QStringLiteral("POST /reports/documents/factura/ride"),
      sandbox::error(500, QStringLiteral("RENDER_FAILED"), QStringLiteral("No se pudo generar el RIDE")));
  open(AppTheme::dark());
  page->documentForm()->xmlField()->setText(QStringLiteral("<factura/>"));
  QTest::mouseClick(page->documentForm()->generateButton(), Qt::LeftButton);
  ASSERT_TRUE(waitFor([&] { return page->errorCard() != nullptr; }));
  EXPECT_EQ(page->errorCard()->text(), "Error: No se pudo generar el RIDE");
  shoot(page->errorCard(), QStringLiteral("reports-error-dark"));
  QTest::mouseClick(page->documentForm()->generateButton(), Qt::LeftButton);
  // Checked with no waiting in between: the click itself must clear the error and disable the
  // button. Running the event loop first could let the reply in and hide a missing loading state.
  EXPECT_EQ(page->errorCard(), nullptr);
  EXPECT_FALSE(page->documentForm()->generateButton()->isEnabled());
  ASSERT_TRUE(waitFor([&] { return page->resultCard() != nullptr; }));
  EXPECT_TRUE(page->documentForm()->generateButton()->isEnabled());
  shoot(page->resultCard(), QStringLiteral("reports-result-dark"));
}

}  // namespace
}  // namespace tallora::testing
