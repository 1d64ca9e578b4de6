/*
 * Runs the electronic documents page and its list notifier, for credit notes, against a sandbox
 * server. The fixture signs in tenant-1, puts its own clock behind the clock provider, and builds
 * each page inside a root window. A case then queues a canned reply or issues a real note,
 * triggers a load, waits until loading ends, and compares the list state, the widgets and the
 * requests the server received. Canned replies have to be queued before the load that is meant to
 * take them. Later cases go through the create page, switch company, and check the status pill by
 * itself.
 */
#include "core/async/detached.h"
#include "core/auth/session_providers.h"
#include "core/time/clock_provider.h"
#include "documents/documents_fixture.h"
#include "features/documents/data/document_reader.h"
#include "features/documents/presentation/providers/document_providers.h"
#include "support/company_switch.h"
#include "documents/recording_navigator.h"
#include "features/documents/application/document_submit_coordinator.h"
#include "features/documents/presentation/notifiers/documents_list_notifier.h"
#include "features/documents/presentation/pages/document_create_page.h"
#include "features/documents/presentation/pages/electronic_documents_page.h"
#include "features/documents/presentation/views/document_list_desktop_table.h"
#include "features/documents/presentation/widgets/document_form.h"
#include "presentation/widgets/load_state_view.h"
#include "features/documents/presentation/widgets/document_status_pill.h"
#include "presentation/navigation/sidebar/app_sidebar.h"
#include "presentation/widgets/desktop_table_search_field.h"
#include "presentation/widgets/form/product_form_field.h"
#include "presentation/widgets/paging_bar.h"
#include "presentation/widgets/refresh_scroll_area.h"
#include "presentation/widgets/table_column_fit.h"
#include "support/sandbox_sessions.h"
#include "support/screen_root.h"
#include "support/screenshots.h"

#include <QAbstractButton>
#include <QHBoxLayout>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QStackedWidget>
#include <QTest>

#include <QWheelEvent>

#include <gtest/gtest.h>

namespace tallora::testing {
namespace {

using namespace std::chrono_literals;

// Serves both to queue replies and to count requests, so it has to match the path the client asks
// for.
const QString kCreditNotes = QStringLiteral("/billing/credit-notes");

// Parity picks the variant: an odd n has a party name and AUTORIZADO, an even n an empty name and
// DEVUELTA. The sequential is padded to nine digits, so 5 becomes "000000005".
QJsonObject listRow(int n, const QString& total, const QString& invoiceId = QStringLiteral("inv-1")) {
  return QJsonObject{{"id", QStringLiteral("doc-%1").arg(n)},
                     {"invoiceId", invoiceId},
                     {"establishmentCode", "001"},
                     {"emissionPointCode", "001"},
                     {"sequential", QStringLiteral("%1").arg(n, 9, 10, QLatin1Char('0'))},
                     {"emissionDate", "2026-03-05"},
                     {"partyName", n % 2 ? QStringLiteral("Ana Pérez") : QString()},
                     {"partyIdentification", "0102030405"},
                     {"status", n % 2 ? "AUTORIZADO" : "DEVUELTA"},
                     {"totalValue", total}};
}

// The totals sit beside "content" in the reply. A total the caller leaves out is absent from the
// JSON, not zero, which the "no totalPages" case relies on.
sandbox::SandboxResponse listReply(const QJsonArray& content, const QJsonObject& totals) {
  QJsonObject data = totals;
  data.insert("content", content);
  return sandbox::ok(data);
}

class DocumentsListTest : public DocumentsFixture {
 protected:
  // The clock is overridden before signIn makes this fixture's first read of the container. The
  // provider hands out a pointer to the fixture's own clock, so advancing that clock in a case
  // moves the time its readers see.
  void SetUp() override {
    DocumentsFixture::SetUp();
    container->overrideProvider(clockProvider, [this](Ref&) { return static_cast<Clock*>(&clock); });
    signIn(QStringLiteral("tenant-1"));
  }

  // The page is a child of root and is destroyed with it, so the widgets are gone before the base
  // fixture tears down the container they were built on.
  void TearDown() override {
    root.reset();
    // The navigator outlives the view it was attached to.
    delete navigator;
    navigator = nullptr;
    DocumentsFixture::TearDown();
  }

  // Also called in the middle of a case to change company: the user stays user-1 and only the
  // tenant differs.
  void signIn(const QString& tenant) {
    awaitTask(container->read(sessionProvider)
                  ->saveSession(sandboxSession(*sandbox, QStringLiteral("user-1"), tenant, QStringLiteral("Ana"))));
  }

  // A credit note of `quantity` colas of the invoice, made through the client.
  ElectronicDocument issueCreditNote(double quantity) {
    // Each call builds its own coordinator with a new random key, so two notes issued in one case
    // are submitted under different keys.
    const auto coordinator = std::make_shared<DocumentSubmitCoordinator>(api, DocumentSubmitCoordinator::randomKey(), clock);
    const DocumentFormSubmitResult result = awaitTask(coordinator->submit(creditNote({line(5, quantity, 1.0)})));
    EXPECT_TRUE(result.success) << result.message.toStdString();
    // A failed submit is recorded by the expectation above, and the case carries on with a default
    // document.
    return result.document.value_or(ElectronicDocument());
  }

  // Builds a page and returns once its first load has ended. It may be called again within a case:
  // the earlier page is destroyed, so pointers taken from it must not be used afterwards.
  ElectronicDocumentsPage* showPage(std::optional<QString> invoiceId, QSize size = QSize(1280, 800),
                                    const AppThemeData& theme = AppTheme::light()) {
    // Assigning root destroys the former window, and only then is the navigator attached to it
    // deleted. On the first call the navigator is null and the delete does nothing.
    root = screenRoot(container.get(), size, theme);
    delete navigator;  // the one of an earlier view in the same case
    navigator = new RecordingNavigator(root.get());
    page = new ElectronicDocumentsPage(ElectronicDocumentKind::credit, std::move(invoiceId));
    // Adding the page to the layout makes root its owner, which is why the fixture holds it as a
    // plain pointer.
    root->layout()->addWidget(page);
    root->show();
    // Waits for the notifier to exist as well as for its load to end, hence the null test first. A
    // timeout is recorded without stopping the case.
    EXPECT_TRUE(waitFor([&] { return page->list() && !page->list()->state().loading; }));
    // Layouts settle on the next turn.
    QCoreApplication::processEvents();
    return page;
  }

  // Counts from the start of the case, first load included, so cases read it beforehand and look
  // for the difference.
  int searches() const { return hits("GET " + kCreditNotes); }

  std::unique_ptr<QWidget> root;
  RecordingNavigator* navigator = nullptr;
  ElectronicDocumentsPage* page = nullptr;
};

TEST_F(DocumentsListTest, ThreeFastKeystrokesMakeOneRequestAndALateReplyIsIgnored) {
  issueCreditNote(1);
  // The first page's reply comes late, with a row the search has overtaken.
  sandbox::SandboxResponse late = listReply({listRow(99, "1.00")}, {{"totalPages", 1}, {"totalElements", 1}});
  late.delay = 300ms;
  documents->replyOnce("GET " + kCreditNotes, late);
  DocumentsListNotifier list(ElectronicDocumentKind::credit, invoice.id, [this] { return api; }, clock);
  // The task is kept without being awaited, so the typing below happens while this reply is
  // pending. Waiting for the request to arrive makes sure the late reply is spent on this load and
  // not on the search.
  QCoro::Task<> first = list.load(0);
  ASSERT_TRUE(waitFor([&] { return searches() == 1; }));

  // The keys fall at 0, 150 and 300 ms and the clock stops at 450, with no search sent yet. The
  // further 250 ms below make 400 since the last key, and then one search goes out.
  for (const char* text : {"0", "00", "000"}) {
    list.changed(QString::fromLatin1(text));
    clock.advance(150ms);
  }
  EXPECT_EQ(searches(), 1);
  EXPECT_TRUE(list.state().loading);
  clock.advance(250ms);
  // Lets the overtaken load finish first; otherwise the checks below could pass merely because its
  // reply had not come yet.
  awaitTask(std::move(first));
  ASSERT_TRUE(waitFor([&] { return !list.state().loading; }));

  EXPECT_EQ(searches(), 2);
  const auto sent = requestsTo("GET", kCreditNotes);
  EXPECT_EQ(sent.last().query.queryItemValue("search"), "000");
  EXPECT_EQ(sent.last().query.queryItemValue("invoiceId"), invoice.id);
  ASSERT_EQ(list.state().documents.size(), 1);
  // Both replies hold one row and a total of 1, so only the id tells whether the late one was
  // ignored.
  EXPECT_NE(list.state().documents[0].id, "doc-99");
  EXPECT_EQ(list.state().totalElements, 1);
}

// Pages are counted from zero in load() and from one on screen. Page 2 at 20 rows a page starts at
// 2 × 20 + 1 = 41, and its five rows end at 45. Without totalPages the range is still shown, the
// pages read "0 de 0", and no button is enabled.
TEST_F(DocumentsListTest, ThePagerAndTableShowWhatTheServerSent) {
  const struct {
    const char* name;
    int page;
    QJsonObject totals;
    QString range;
    QString pages;
    bool back;
  } cases[] = {
      {"third of three pages", 2, {{"totalPages", 3}, {"totalElements", 45}}, "41-45 de 45 documentos", "3 de 3", true},
      {"no totalPages", 0, {{"totalElements", 5}}, "1-5 de 5 documentos", "0 de 0", false},
  };
  showPage(std::nullopt);
  for (const auto& row : cases) {
    QJsonArray content;
    for (int n = 1; n <= 5; ++n) content.append(listRow(n, "12.5"));
    documents->replyOnce("GET " + kCreditNotes, listReply(content, row.totals));
    awaitTask(page->list()->load(row.page));
    SCOPED_TRACE(row.name);
    EXPECT_EQ(page->desktopPager()->summaryText(), row.range);
    EXPECT_EQ(page->desktopPager()->pageText(), row.pages);
    EXPECT_EQ(page->desktopPager()->firstButton()->isEnabled(), row.back);
    EXPECT_EQ(page->desktopPager()->previousButton()->isEnabled(), row.back);
    EXPECT_FALSE(page->desktopPager()->nextButton()->isEnabled());
    EXPECT_FALSE(page->desktopPager()->lastButton()->isEnabled());
  }
  // The stacked body holds the table's parent, not the table itself, so that is the widget to
  // compare.
  ASSERT_EQ(page->body()->currentWidget(), page->table()->parentWidget());
  // The rows of the last case are still shown. Row 0 is n = 1, whose "12.5" gains a second decimal
  // and a comma; row 1 is n = 2, whose empty party name gets the substitute text.
  EXPECT_EQ(page->table()->item(0, 5)->text(), "$12,50");
  EXPECT_EQ(page->table()->item(1, 2)->text(), "Consumidor final");
  EXPECT_EQ(page->table()->item(0, 1)->text(), "05/03/2026");
}

// The table never scrolls sideways: beside the side menu of a small window it
// drops the identification, then the emission date, and shows the rest whole,
// the total always among them.
TEST_F(DocumentsListTest, ANarrowerTableDropsItsLeastNeededColumnsAndKeepsTheTotal) {
  // The dropped numbers are column indexes: 3 is the identification, 1 the emission date. At 1100
  // only the first goes, at 960 both.
  const struct {
    int window;
    QList<int> dropped;
  } cases[] = {{1366, {}}, {1100, {3}}, {960, {3, 1}}};
  QJsonArray content;
  for (int n = 1; n <= 5; ++n) content.append(listRow(n, "1234567.5"));
  for (const auto& c : cases) {
    SCOPED_TRACE(c.window);
    // Queued before the page is built, because the page's own first load takes it.
    documents->replyOnce("GET " + kCreditNotes, listReply(content, {{"totalPages", 1}, {"totalElements", 5}}));
    // The page beside the expanded side menu.
    root = screenRoot(container.get(), QSize(c.window, 800));
    auto* row = new QHBoxLayout;
    // An empty space as wide as the expanded menu stands in for it, so the page gets the window's
    // width less that amount.
    row->addSpacing(AppSidebar::expandedWidth);
    page = new ElectronicDocumentsPage(ElectronicDocumentKind::credit, std::nullopt);
    row->addWidget(page, 1);
    static_cast<QBoxLayout*>(root->layout())->addLayout(row);
    root->show();
    ASSERT_TRUE(waitFor([&] { return page->list() && !page->list()->state().loading; }));
    // Delivers the pending layout requests, so that the widths measured below are the settled
    // ones.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    DocumentListDesktopTable* table = page->table();
    ASSERT_TRUE(table->isVisible());
    ASSERT_EQ(table->rowCount(), 5);
    // A maximum of zero means there is nothing to scroll to sideways.
    EXPECT_EQ(table->horizontalScrollBar()->maximum(), 0);
    int used = 0;
    // Hidden columns are checked against the expected set and then left out of the sum. The
    // visible ones must each reach the width columnNeeds gives and still fit the viewport
    // together.
    for (int column = 0; column < table->columnCount(); ++column) {
      EXPECT_EQ(table->isColumnHidden(column), c.dropped.contains(column)) << column;
      if (table->isColumnHidden(column)) continue;
      used += table->columnWidth(column);
      EXPECT_GE(table->columnWidth(column), columnNeeds(table, column)) << column;
    }
    EXPECT_LE(used, table->viewport()->width());
    EXPECT_EQ(table->item(0, 5)->text(), "$1.234.567,50");
    saveShot(root.get(), QStringLiteral("documents_list_beside_menu_%1").arg(c.window));
  }
}

TEST_F(DocumentsListTest, FailuresShowOnlyWithoutRowsAndKeepTheRows) {
  showPage(std::nullopt);
  // A reply whose "content" is not a list is a failure like any other.
  documents->replyOnce("GET " + kCreditNotes, sandbox::ok(QJsonObject{{"content", "x"}}));
  awaitTask(page->list()->load(0));
  // Nothing has been issued yet, so there are no rows to keep and the failure takes over the body.
  ASSERT_EQ(page->body()->currentWidget(), page->failureMessage());
  EXPECT_EQ(page->failureMessage()->title(), "No se pudieron cargar los documentos");
  ASSERT_TRUE(page->failureMessage()->retryButton());

  // The malformed reply served one load only. The retry reaches the sandbox's own answer, which
  // now holds this note.
  issueCreditNote(1);
  page->failureMessage()->retryButton()->click();
  ASSERT_TRUE(waitFor([&] { return page->list()->state().documents.size() == 1; }));
  // With a row already loaded, the same kind of failure only sets the error text: the row and the
  // table stay in place.
  documents->replyOnce("GET " + kCreditNotes, sandbox::error(500, "BOOM", "Servidor caído"));
  awaitTask(page->list()->reload());
  EXPECT_EQ(page->list()->state().error, "Servidor caído");
  EXPECT_EQ(page->list()->state().documents.size(), 1);
  EXPECT_EQ(page->body()->currentWidget(), page->table()->parentWidget());
}

TEST_F(DocumentsListTest, TheCreateActionsExistOnlyForAnInvoice) {
  showPage(std::nullopt);
  EXPECT_FALSE(page->createButton());
  EXPECT_FALSE(page->floatingCreateButton());
  const int before = searches();
  // Called directly because there is no button to click. Without an invoice it has to return
  // without starting a load.
  page->create();
  EXPECT_FALSE(page->list()->state().loading);
  EXPECT_EQ(searches(), before);
}

TEST_F(DocumentsListTest, ControlRReadsTheCurrentPageAgain) {
  showPage(invoice.id);
  const int before = searches();
  QTest::keyClick(page, Qt::Key_R, Qt::ControlModifier);
  // The request count is part of the condition because loading is also false before the key has
  // been handled.
  ASSERT_TRUE(waitFor([&] { return searches() == before + 1 && !page->list()->state().loading; }));
  // The Meta key is accepted as well as Control, and each press adds exactly one request.
  QTest::keyClick(page, Qt::Key_R, Qt::MetaModifier);
  ASSERT_TRUE(waitFor([&] { return searches() == before + 2 && !page->list()->state().loading; }));
  EXPECT_EQ(requestsTo("GET", kCreditNotes).last().query.queryItemValue("page"), "0");
}

TEST_F(DocumentsListTest, PullingTheNarrowListReadsTheCurrentPageAgain) {
  issueCreditNote(1);
  // At a width of 420 the page uses its narrow layout, where the pullable list is shown instead of
  // the table.
  showPage(invoice.id, QSize(420, 800));
  auto* list = page->findChild<RefreshScrollArea*>(QStringLiteral("DocumentsNarrowList"));
  ASSERT_TRUE(list && list->isVisible());
  const int before = searches();
  // A positive vertical angle delta scrolls up. The list has just been shown and is at its top, so
  // the 240 units, two usual wheel notches, count as a pull.
  const QPointF at(20, 20);
  QWheelEvent pull(at, list->viewport()->mapToGlobal(at), QPoint(), QPoint(0, 240), Qt::NoButton, Qt::NoModifier,
                   Qt::NoScrollPhase, false);
  QCoreApplication::sendEvent(list->viewport(), &pull);
  ASSERT_TRUE(waitFor([&] { return searches() == before + 1 && !list->isRefreshing(); }));
}

TEST_F(DocumentsListTest, AnEmptySearchReadsAsNoResultsOnlyInTheNarrowLayout) {
  for (const bool narrow : {false, true}) {
    showPage(std::nullopt, narrow ? QSize(420, 800) : QSize(1280, 800));
    // searchNow skips the pause that typing has, so the clock need not be advanced.
    page->list()->searchNow(QStringLiteral("nada"));
    ASSERT_TRUE(waitFor([&] { return !page->list()->state().loading; }));
    ASSERT_EQ(page->body()->currentWidget(), page->emptyMessage());
    EXPECT_EQ(page->emptyMessage()->title(), "No hay notas de crédito");
    // Both layouts share the title; only the narrow one mentions the search. An empty result is
    // not a failure, so neither offers a retry.
    EXPECT_EQ(page->emptyMessage()->message(), narrow ? "No existen resultados para esta búsqueda."
                                                      : "Los documentos emitidos aparecerán aquí.");
    EXPECT_FALSE(page->emptyMessage()->retryButton());
  }
}

TEST_F(DocumentsListTest, ADocumentWithoutItsInvoiceOpensNothingAndSaysWhy) {
  showPage(std::nullopt);
  // The null invoice id becomes an empty string in the JSON. The detail route needs the invoice as
  // well as the document, so open() reports through the list's error and pushes no route.
  page->open(readElectronicDocument(listRow(1, "1.00", QString())));
  EXPECT_TRUE(navigator->pushed.isEmpty());
  EXPECT_EQ(page->list()->state().error, "No se encontró la factura de origen del documento.");
}

TEST_F(DocumentsListTest, AnotherCompanyEmptiesTheSearchAndTheListAndReadsPageZero) {
  issueCreditNote(1);
  showPage(std::nullopt);
  // Leaves a search and a row in place, so that there is something for the change of company to
  // clear.
  page->list()->searchNow(QStringLiteral("000"));
  ASSERT_TRUE(waitFor([&] { return !page->list()->state().loading; }));
  ASSERT_EQ(page->list()->state().documents.size(), 1);
  signIn(QStringLiteral("tenant-2"));
  ASSERT_TRUE(waitFor([&] { return !page->list()->state().loading; }));
  EXPECT_TRUE(page->list()->state().search.isEmpty());
  EXPECT_TRUE(page->list()->state().documents.isEmpty());
  const auto last = requestsTo("GET", kCreditNotes).last();
  EXPECT_EQ(last.header("X-Tenant-Id"), "tenant-2");
  // queryItemValue also gives an empty string for an item that is absent, so this holds whether
  // the search is sent empty or left out.
  EXPECT_EQ(last.query.queryItemValue("search"), "");
  EXPECT_EQ(last.query.queryItemValue("page"), "0");
}

// End to end: the list's create button, the create page, the new note in the
// list and its detail opened.
TEST_F(DocumentsListTest, ACreditNoteCreatedFromTheInvoiceAppearsInItsList) {
  showPage(invoice.id);
  EXPECT_EQ(page->body()->currentWidget(), page->emptyMessage());
  ASSERT_TRUE(page->createButton());
  EXPECT_EQ(page->createButton()->text(), "Crear nota de crédito");
  page->createButton()->click();
  DocumentCreatePage* create = nullptr;
  // The create page appears under root, and its form may come later, so the wait covers both and
  // keeps the page it found.
  ASSERT_TRUE(waitFor([&] { return (create = root->findChild<DocumentCreatePage*>()) && create->form(); }));
  DocumentForm* form = create->form();
  // The invoice's two lines have to be loaded into the form before it can be filled in and sent.
  ASSERT_TRUE(waitFor([&] { return !form->model()->loading() && form->model()->lines().size() == 2; }));
  form->input("reason")->setText(QStringLiteral("Devolución"));
  // The signal is emitted by hand after the text is set, as an edit by the user would do.
  emit form->input("reason")->changed(QStringLiteral("Devolución"));
  // The same button does two jobs: the first click moves to step 1, the second submits. Checking
  // the step in between shows that the second click is not a repeated first one.
  form->primaryButton()->click();
  ASSERT_EQ(form->model()->step(), 1);
  form->primaryButton()->click();

  ASSERT_TRUE(waitFor([&] { return navigator->pushed.size() == 1; }))
      << documents->documents().size() << " " << form->model()->error().value_or("").toStdString();
  ASSERT_EQ(documents->documents().size(), 1);
  const QString id = documents->documents().first()["id"].toString();
  // RecordingNavigator writes a push as the route name, the invoice id and the document id,
  // separated by spaces.
  EXPECT_EQ(navigator->pushed.first(), "credit-note-detail " + invoice.id + u' ' + id);
  ASSERT_TRUE(waitFor([&] { return !page->list()->state().loading; }));
  ASSERT_EQ(page->list()->state().documents.size(), 1);
  EXPECT_EQ(page->list()->state().documents[0].id, id);
  EXPECT_EQ(page->table()->rowCount(), 1);
  EXPECT_FALSE(root->findChild<DocumentCreatePage*>());
  EXPECT_EQ(requestsTo("GET", kCreditNotes).last().query.queryItemValue("invoiceId"), invoice.id);
}

TEST_F(DocumentsListTest, TheCreatePageStepsAsideWhileAnotherCompanyIsSignedIn) {
  root = screenRoot(container.get(), QSize(1200, 800));
  root->show();
  // The outer optional tells whether open() has returned, the inner one whether it brought a
  // document.
  std::optional<std::optional<ElectronicDocument>> answer;
  // The coroutine captures nothing and gets all it needs as parameters, which are kept in its own
  // frame while it is suspended. Only `out` points outside, to a local of this case.
  auto wait = [](QWidget* context, InvoiceDetail source,
                 std::optional<std::optional<ElectronicDocument>>* out) -> QCoro::Task<> {
    *out = co_await DocumentCreatePage::open(context, ElectronicDocumentKind::credit, std::move(source));
  };
  runDetached(wait(root.get(), invoice, &answer));
  auto* create = root->findChild<DocumentCreatePage*>();
  ASSERT_TRUE(create && create->form());
  DocumentForm* first = create->form();

  signIn(QStringLiteral("tenant-2"));
  EXPECT_TRUE(create->isSessionChanged());
  EXPECT_TRUE(create->findChild<QWidget*>("DocumentSessionChanged"));
  signIn(QStringLiteral("tenant-1"));
  ASSERT_TRUE(create->form());
  // Coming back to the first company builds a new form instead of showing the old one again.
  // `first` is only compared, since the form it pointed to may be gone.
  EXPECT_NE(create->form(), first);

  signIn(QStringLiteral("tenant-2"));
  create->findChild<QAbstractButton*>("DocumentCreateBack")->click();
  ASSERT_TRUE(waitFor([&] { return answer.has_value(); }));
  // Going back while the other company is signed in ends open() with an answer that holds no
  // document, and nothing was sent for creation.
  EXPECT_FALSE(answer->has_value());
  EXPECT_TRUE(creations().isEmpty());
}

// Statuses are trimmed, compared without regard to case, and shown in capitals with spaces for
// underscores. NO_AUTORIZADO contains AUTORIZADO yet has to be red, so a plain substring match
// would not do. An empty or unlisted status such as ANULADO falls to orange.
TEST(DocumentStatusPillTest, ColourAndLabelFollowTheStatus) {
  const ColorRole green = ColorRole::authorized, red = ColorRole::refused, blue = ColorRole::accentText,
                  orange = ColorRole::pending;
  const struct {
    QString status;
    ColorRole colour;
    QString label;
  } cases[] = {
      {"AUTORIZADO", green, "AUTORIZADO"},       {" autorizado ", green, "AUTORIZADO"},
      {"NO_AUTORIZADO", red, "NO AUTORIZADO"},   {"DEVUELTA", red, "DEVUELTA"},
      {"ERROR_ENVIO", red, "ERROR ENVIO"},       {"en_proceso", blue, "EN PROCESO"},
      {"GENERADO", blue, "GENERADO"},            {"", orange, ""},
      {"ANULADO", orange, "ANULADO"},
  };
  for (const auto& row : cases) {
    EXPECT_EQ(DocumentStatusPill::role(row.status), row.colour) << row.status.toStdString();
    EXPECT_EQ(DocumentStatusPill::displayLabel(row.status), row.label) << row.status.toStdString();
  }
}

TEST_F(DocumentsListTest, ListScreens) {
  // The pictures are a by-product with no expectations on them, so without a folder the case is
  // skipped before it issues any note.
  if (shotsFolder().isEmpty()) GTEST_SKIP() << "pictures only where TALLORA_SHOTS_DIR is set";
  issueCreditNote(1);
  issueCreditNote(2);
  for (const bool dark : {false, true}) {
    const AppThemeData& theme = dark ? AppTheme::dark() : AppTheme::light();
    const QString suffix = dark ? "_dark" : "_light";
    showPage(invoice.id, QSize(1280, 800), theme);
    saveShot(root.get(), "documents_list_desktop" + suffix);
    showPage(invoice.id, QSize(420, 800), theme);
    saveShot(root.get(), "documents_list_narrow" + suffix);
    // The narrow list scrolled: the create button folds.
    page->findChild<QScrollArea*>()->verticalScrollBar()->setValue(30);
    QCoreApplication::processEvents();
    saveShot(root.get(), "documents_list_narrow_scrolled" + suffix);
  }
}

// Signed in to the second company, none of the first's documents shows: not
// the rows on screen, nor a search, nor one read by its id.
TEST_F(DocumentsListTest, AnotherCompanySeesNoneOfTheFirstsDocuments) {
  CompanySwitch companies(*container, *sandbox);
  companies.signIn(QStringLiteral("user-1"), QStringLiteral("tenant-1"));
  const ElectronicDocument note = issueCreditNote(1);
  showPage(std::nullopt);
  ASSERT_EQ(page->list()->state().documents.size(), 1);

  companies.toSecondCompany();
  // Waits for the end of loading and for the empty list together, since either one alone could be
  // seen in the middle of the switch.
  EXPECT_TRUE(waitFor([&] { return !page->list()->state().loading && page->list()->state().documents.isEmpty(); }));
  // The provider is read again after the switch, and the tenant check proves that this client
  // belongs to the second company before its empty answers are relied on.
  const auto second = container->read(electronicDocumentsApiProvider);
  EXPECT_EQ(second->tenantId(), sandbox::SandboxSignin::of(*sandbox)->secondDemoAccount().tenantId);
  EXPECT_TRUE(awaitTask(second->search(ElectronicDocumentKind::credit, std::nullopt, 0, QString()))
                  .value("content").toArray().isEmpty());
  // Asks with the first company's real invoice and note ids, so the failure does not come from a
  // wrong id.
  EXPECT_NE(failureOf(second->get(ElectronicDocumentKind::credit, invoice.id, note.id)), "ok");
}

}  // namespace
}  // namespace tallora::testing
