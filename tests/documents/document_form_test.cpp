/*
 * Drives the electronic-document form through its own widgets and model against a sandbox server,
 * checking the messages shown, the requests sent and the documents that result. Most tests open
 * the form from an invoice's menu, fill its fields, press the primary button to advance or submit,
 * and then read the model, the recorded navigation and the sandbox. A second group builds the row
 * editor alone and checks how it reads and prints numbers. The fixtures build on one another: the
 * base one owns the window and session, the next adds typing helpers, the last adds editor and IVA
 * helpers. Work is asynchronous, so a test waits for a state before it acts on it, and waits for a
 * closed dialog to go before it looks up the next.
 */
#include "core/async/detached.h"
#include "core/auth/session_providers.h"
#include "core/money/money_text.h"
#include "core/time/clock_provider.h"
#include "documents/documents_fixture.h"
#include "documents/recording_navigator.h"
#include "features/billing/invoice/domain/entities/invoice_number.h"
#include "features/documents/application/document_catalog_loader.h"
#include "features/documents/presentation/widgets/document_catalog_picker.h"
#include "features/documents/presentation/widgets/document_form.h"
#include "features/documents/presentation/widgets/document_row_editor.h"
#include "features/documents/presentation/widgets/invoice_document_actions.h"
#include "features/product/presentation/providers/product_providers.h"
#include "features/taxpayer/presentation/providers/establishment_providers.h"
#include "presentation/widgets/barrier_dialog.h"
#include "presentation/widgets/form/product_form_dropdown.h"
#include "presentation/widgets/form/product_form_field.h"
#include "presentation/widgets/load_state_view.h"
#include "sandbox_api/company_routes.h"
#include "support/labels_fit.h"
#include "support/sandbox_sessions.h"
#include "support/screen_root.h"
#include "support/screenshots.h"

#include <QColor>
#include <QComboBox>
#include <QImage>
#include <QJsonDocument>
#include <QListWidget>
#include <QMenu>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <QToolButton>
#include <QWidgetAction>

#include <gtest/gtest.h>

namespace tallora::testing {
namespace {

using namespace std::chrono_literals;

// Puts a signed-in window around the documents fixture, so a test starts with an invoice, a
// session for tenant-1 and a visible root that dialogs can open over.
class DocumentFormTest : public DocumentsFixture {
 protected:
  // The base fixture comes first because the container is used right after it. The provider hands
  // out the address of the fixture's own clock, so advancing that clock in a test moves the time
  // seen by code that reads the provider.
  void SetUp() override {
    DocumentsFixture::SetUp();
    container->overrideProvider(clockProvider, [this](Ref&) { return static_cast<Clock*>(&clock); });
    signIn(QStringLiteral("tenant-1"));
    root = screenRoot(container.get(), QSize(1200, 900));
    navigator = new RecordingNavigator(root.get());
    root->show();
  }

  void TearDown() override {
    // Without this reset the window would live until the fixture's destructor, after the base
    // TearDown has run. Dropping it here destroys the widgets still open in it while the rest of
    // the fixture is in place.
    root.reset();
    // The navigator outlives the view it was attached to.
    delete navigator;
    navigator = nullptr;
    DocumentsFixture::TearDown();
  }

  // Waits for the save to finish, so the session is in place when this returns. Calling it again
  // with another tenant replaces the session under whatever is open, which is how a tenant switch
  // is staged.
  void signIn(const QString& tenant) {
    awaitTask(container->read(sessionProvider)
                  ->saveSession(sandboxSession(*sandbox, QStringLiteral("user-1"), tenant, QStringLiteral("Ana"))));
  }

  // Chooses a kind in the invoice's menu and gives the form that opened.
  DocumentForm* openFromMenu(ElectronicDocumentKind kind) {
    // Reads the fixture's invoice at the time of the call, so a test that wants another invoice
    // assigns it before opening the menu. The member then points at the newest actions object.
    actions = new InvoiceDocumentActions(invoice, root.get());
    const QList<QAction*> entries = actions->kindMenu()->actions();
    // The checks here are EXPECT because ASSERT needs a function that returns void. A form that
    // did not open therefore comes back as null, and callers assert on the result before using it.
    EXPECT_EQ(entries.size(), 5);
    // The kind's numeric value is used as the position in the menu, so the enum and the menu have
    // to keep the same order. Adding or moving an entry in one of them opens the wrong form here.
    entries[static_cast<int>(kind)]->trigger();
    DocumentForm* form = nullptr;
    // The predicate assigns the pointer it waits for, a pattern used throughout. findChild gives
    // the first form under the window, so a form from an earlier call must be gone by now or it
    // would be returned in place of the new one.
    EXPECT_TRUE(waitFor([&] { return (form = root->findChild<DocumentForm*>()) != nullptr; }));
    return form;
  }

  // Waits until the form's source lines are in with their IVA.
  static bool linesReady(DocumentForm* form, int count) {
    // The count matters because all_of is true for an empty list: without it a form that loaded no
    // lines would pass as ready. Waiting for non-empty taxes keeps a test from reading totals or
    // sending lines before their IVA has arrived.
    return waitFor([&] {
      const auto& lines = form->model()->lines();
      return !form->model()->loading() && lines.size() == count &&
             std::all_of(lines.begin(), lines.end(), [](const QJsonObject& l) { return !l["taxes"].toArray().isEmpty(); });
    });
  }

  // The dialog on top (or the window), in the light and the dark theme.
  void shoot(const QString& name) {
    // With no folder set for the shots nothing happens, not even the theme changes, so a test's
    // outcome must not lean on this call.
    if (shotsFolder().isEmpty()) return;
    for (const bool dark : {false, true}) {
      AppTheme::apply(root.get(), dark ? AppTheme::dark() : AppTheme::light());
      QCoreApplication::processEvents();
      // The last visible dialog in child order is taken as the one on top; with none visible the
      // window itself is shot. Hidden dialogs are passed over because a closed one may still be
      // among the children.
      const QList<BarrierDialog*> dialogs = root->findChildren<BarrierDialog*>();
      QWidget* top = root.get();
      for (BarrierDialog* dialog : dialogs) {
        if (dialog->isVisible()) top = dialog;
      }
      saveShot(top, name + (dark ? "_dark" : "_light"));
    }
    // The window is left light whatever it was before, so a test that needs the dark theme after a
    // shot has to apply it again.
    AppTheme::apply(root.get(), AppTheme::light());
  }

  // Owns the window, and through Qt's parent rule the widgets created under it. TearDown empties
  // it before anything it was built with goes.
  std::unique_ptr<QWidget> root;
  // Plain pointer freed by hand in TearDown. Its pushed list is what tests wait on to know that a
  // submit has led to the new document's page.
  RecordingNavigator* navigator = nullptr;
  InvoiceDocumentActions* actions = nullptr;
};

// Covers the whole path of a credit note: a refusal for the missing reason, the step to the
// details, the submit, the navigation and the exact bytes sent. The invoice it starts from has two
// lines, the first at IVA 0 and the second at 15.
TEST_F(DocumentFormTest, ACreditNoteForTheInvoicesLinesIsSentAsTheContractLaysItOut) {
  DocumentForm* form = openFromMenu(ElectronicDocumentKind::credit);
  ASSERT_TRUE(form);
  ASSERT_TRUE(linesReady(form, 2));
  shoot("documents_credit_1_emission");
  // "Motivo" is required on a credit note.
  form->primaryButton()->click();
  // The first press found the reason empty, so the form must still be on step 0 with the message
  // at that field.
  EXPECT_EQ(form->model()->step(), 0);
  EXPECT_EQ(form->input("reason")->shownMessage(), "Campo obligatorio");
  form->input("reason")->lineEdit()->setText(QStringLiteral("Devolución de mercadería"));
  emit form->input("reason")->changed(QStringLiteral("Devolución de mercadería"));
  form->primaryButton()->click();
  ASSERT_EQ(form->model()->step(), 1);
  EXPECT_EQ(form->primaryButton()->text(), "Crear y procesar");
  shoot("documents_credit_2_details");

  // Copied before the submit, so the body is compared with the lines as they stood when the button
  // was pressed, whatever the form does to them afterwards.
  const QList<QJsonObject> lines = form->model()->lines();
  EXPECT_EQ(lines[0]["taxes"].toArray()[0].toObject()["rate"].toDouble(), 0);
  EXPECT_EQ(lines[1]["taxes"].toArray()[0].toObject()["rate"].toDouble(), 15);
  form->primaryButton()->click();
  // The pushed route is the last effect looked at, so once it is there the document has been made
  // and the request recorded.
  ASSERT_TRUE(waitFor([&] { return navigator->pushed.size() == 1; }));

  ASSERT_EQ(documents->documents().size(), 1);
  const QString id = documents->documents().first()["id"].toString();
  EXPECT_EQ(navigator->pushed.first(), "credit-note-detail " + invoice.id + u' ' + id);
  QJsonArray sentLines;
  for (const QJsonObject& line : lines) sentLines.append(line);
  const auto sent = creations();
  ASSERT_EQ(sent.size(), 1);
  // The body is compared as text because the order of its keys is part of the check: ptoEmissionId
  // comes before environment, while a QJsonObject would write its keys sorted. Both markers are
  // filled by one arg call, in a single pass, so a percent sign inside the inserted text cannot be
  // taken for a marker.
  EXPECT_EQ(QString::fromUtf8(sent[0].body),
            QStringLiteral(R"({"ptoEmissionId":"pe-1","environment":"TEST","emissionDate":"%1",)"
                           R"("reason":"Devolución de mercadería","paymentMethod":"01","lines":%2})")
                .arg(clock.now().date().toString(Qt::ISODate),
                     QString::fromUtf8(QJsonDocument(sentLines).toJson(QJsonDocument::Compact))));
  for (const QJsonObject& line : lines) {
    EXPECT_EQ(line["discount"].toDouble(-1), 0);
    EXPECT_EQ(line["restock"], QJsonValue(false));
  }
}

// The first press only moves to the details step. The session changes between that and the second
// press, so the submit itself has to notice that the tenant is no longer the one the form was
// opened for.
TEST_F(DocumentFormTest, ATenantSwitchWithTheDialogOpenRefusesTheSubmit) {
  DocumentForm* form = openFromMenu(ElectronicDocumentKind::credit);
  ASSERT_TRUE(form && linesReady(form, 2));
  form->input("reason")->setText(QStringLiteral("Devolución"));
  emit form->input("reason")->changed(QStringLiteral("Devolución"));
  form->primaryButton()->click();
  signIn(QStringLiteral("tenant-2"));
  form->primaryButton()->click();
  EXPECT_EQ(form->model()->error(), DocumentFormModel::kTenantChanged);
  EXPECT_TRUE(form->model()->error()->startsWith("Sesión cambiada"));
  // No request went out, so there is nothing to retry unchanged and the form stays open to
  // editing.
  EXPECT_FALSE(form->model()->locked());
  EXPECT_TRUE(creations().isEmpty());
}

// A time-out keeps the request locked for an identical retry; a refusal
// unlocks it and the edited data goes out under a new key.
TEST_F(DocumentFormTest, TheFormLocksForARetryAndUnlocksAfterARefusal) {
  // A debit note starts without lines taken from the invoice, which is why the test adds its own
  // once past the reason.
  DocumentForm* form = openFromMenu(ElectronicDocumentKind::debit);
  ASSERT_TRUE(form);
  form->input("reason")->setText(QStringLiteral("Intereses"));
  emit form->input("reason")->changed(QStringLiteral("Intereses"));
  form->primaryButton()->click();
  // With nullopt the model appends a line; with an index it replaces that one, as the correction
  // further down does with 0. Going through the model leaves out the row editor, which other tests
  // cover.
  form->model()->saveLine(std::nullopt, row({{"code", "INT"}, {"description", "Interés por mora"}, {"quantity", 1},
                                             {"unitPrice", 5000}, {"discount", 0}, {"percentageCode", "4"},
                                             {"rate", 15}}));
  const QString path = QStringLiteral("/billing/invoices/") + invoice.id + "/debit-notes";
  // The reply is held far longer than the submit's time-out, so the server has the request while
  // the form gets no answer.
  documents->setSlowReplies(10min);
  form->primaryButton()->click();
  // The request must have reached the server before the clock moves. Otherwise the time-out could
  // fall before anything was sent, and the later count of requests would not hold.
  ASSERT_TRUE(waitFor([&] { return hits("POST " + path) == 1; }));
  EXPECT_EQ(form->primaryButton()->text(), "Guardando…");
  // Moves the test clock by exactly the coordinator's limit, so the time-out fires without any
  // real waiting.
  clock.advance(DocumentSubmitCoordinator::kTimeout);
  ASSERT_TRUE(waitFor([&] { return !form->model()->submitting(); }));
  EXPECT_EQ(form->primaryButton()->text(), "Reintentar solicitud");
  EXPECT_TRUE(form->model()->locked());

  // The retry is refused: the form unlocks for editing.
  documents->setSlowReplies(0ms);
  // Queued for one request, the retry. The post that follows the correction is answered in the
  // usual way.
  documents->replyOnce("POST " + path, sandbox::error(422, "VALIDATION_ERROR", "El valor no es válido.",
                                                      QJsonArray{sandbox::fieldError("lines", "El valor no es válido.")}));
  form->primaryButton()->click();
  // Both conditions are needed: the second hit shows the retry went out, and submitting turned off
  // shows its answer was handled. Reading the error with only one of them met could catch the form
  // halfway.
  ASSERT_TRUE(waitFor([&] { return !form->model()->submitting() && hits("POST " + path) == 2; }));
  EXPECT_EQ(form->model()->error(), "El valor no es válido.");
  EXPECT_FALSE(form->model()->locked());
  EXPECT_EQ(form->primaryButton()->text(), "Crear y procesar");

  // Changes the price from 5000 to 50, so the next request no longer has the content the first key
  // was sent with.
  form->model()->saveLine(0, row({{"code", "INT"}, {"description", "Interés por mora"}, {"quantity", 1},
                                  {"unitPrice", 50}, {"discount", 0}, {"percentageCode", "4"}, {"rate", 15}}));
  form->primaryButton()->click();
  ASSERT_TRUE(waitFor([&] { return navigator->pushed.size() == 1; }));
  // The three posts in order are the timed-out one, its identical retry and the corrected one. The
  // first two must match in body and key, so that the server can tell a repeat from a new
  // document; the third needs a key of its own.
  const auto sent = requestsTo("POST", path);
  ASSERT_EQ(sent.size(), 3);
  EXPECT_EQ(sent[1].body, sent[0].body);
  EXPECT_EQ(sent[1].header("Idempotency-Key"), sent[0].header("Idempotency-Key"));
  EXPECT_NE(sent[2].header("Idempotency-Key"), sent[0].header("Idempotency-Key"));
  EXPECT_EQ(sent[2].json()["lines"].toArray()[0].toObject()["unitPrice"].toDouble(), 50);
  // The timed-out attempt made the first document; the refused one made none.
  EXPECT_EQ(documents->documents().size(), 2);
}

// Walks the three steps of a guide: emission, transport data and details. Each failed press must
// leave the step where it was, and the data typed so far must survive until the guide is sent.
TEST_F(DocumentFormTest, ARemissionGuideStepsThroughItsTransportData) {
  DocumentForm* form = openFromMenu(ElectronicDocumentKind::guide);
  ASSERT_TRUE(form && linesReady(form, 2));
  form->input("reason")->setText(QStringLiteral("Traslado a cliente"));
  emit form->input("reason")->changed(QStringLiteral("Traslado a cliente"));
  shoot("documents_guide_1_emission");
  form->primaryButton()->click();
  ASSERT_EQ(form->model()->step(), 1);
  // Pressed with the transport fields still empty, to see the step refused and the message placed
  // at a field.
  form->primaryButton()->click();
  EXPECT_EQ(form->model()->step(), 1);
  EXPECT_EQ(form->input("plate")->shownMessage(), "Campo obligatorio");
  shoot("documents_guide_2_data");
  for (const auto& [key, text] : QList<std::pair<QString, QString>>{{"originAddress", "Quito"},
                                                                   {"destinationAddress", "Ambato"},
                                                                   {"carrierName", "Ana Pérez"},
                                                                   {"carrierIdentification", "1710034065"},
                                                                   {"plate", "PBC1234"},
                                                                   {"route", "E35"}}) {
    form->input(key)->setText(text);
    emit form->input(key)->changed(text);
  }
  // Ten digits are a cédula, not the RUC the carrier's type says.
  form->primaryButton()->click();
  ASSERT_EQ(form->model()->step(), 1);
  EXPECT_EQ(form->input("carrierIdentification")->shownMessage(), "El RUC debe contener 13 dígitos.");
  shoot("documents_guide_2_carrier_refused");
  // Only the type changes; the ten digits typed earlier stay. The same number that was refused as
  // a RUC now passes, so the check has to follow the current type and not the one in force when
  // the text was typed.
  form->model()->setCarrierType("05");
  form->primaryButton()->click();
  ASSERT_EQ(form->model()->step(), 2);
  shoot("documents_guide_3_details");
  form->primaryButton()->click();
  ASSERT_TRUE(waitFor([&] { return navigator->pushed.size() == 1; }));
  const auto sent = requestsTo("POST", "/billing/invoices/" + invoice.id + "/remission-guides");
  ASSERT_EQ(sent.size(), 1);
  // Read from the request and not from the model, so this also shows that the type chosen last is
  // the one that travelled.
  EXPECT_EQ(sent[0].json()["transport"].toObject()["plate"].toString(), "PBC1234");
  EXPECT_EQ(sent[0].json()["transport"].toObject()["carrierIdentificationType"].toString(), "05");
}

// Follows one line from the catalogue to the model: the picker opens first, the chosen product
// fills the row editor, and the editor's save gives the line. The tenant gets one establishment
// beforehand, for the picker to list products from.
TEST_F(DocumentFormTest, TheLineEditorAndTheCataloguePickerFillAPurchaseSettlementLine) {
  sandbox::SandboxCompany::of(*sandbox)->setEstablishments(
      "tenant-1", QJsonArray{row({{"id", sandbox::SandboxCatalogue::kMainEstablishmentId}, {"code", "001"},
                                  {"name", "Matriz"}, {"address", "Quito"}, {"status", "ONLINE"}})});
  DocumentForm* form = openFromMenu(ElectronicDocumentKind::liquidation);
  ASSERT_TRUE(form);
  // Jumps straight to the details; the earlier steps' required fields are left empty because
  // nothing is submitted here.
  form->model()->goToStep(2);
  // The task lasts as long as the dialogs it opens, and the test has to work those dialogs itself.
  // Awaiting it here would block before anything could be picked, so it is left running on its
  // own.
  runDetached(form->editLine(std::nullopt));
  DocumentCatalogPicker* picker = nullptr;
  // Waits for more than one entry, not just for the dialog. If that does not come, the text of the
  // first entry and the model's error are printed to tell what the picker showed instead.
  ASSERT_TRUE(waitFor([&] {
    picker = root->findChild<DocumentCatalogPicker*>();
    return picker && picker->list()->count() > 1;
  })) << (picker ? picker->list()->item(0)->text().toStdString() : "no picker")
      << form->model()->error().value_or("").toStdString();
  shoot("documents_catalogue_picker");
  // The picker opens on the first page, so there is nothing to go back to.
  EXPECT_FALSE(picker->previousButton()->isEnabled());
  picker->pick(0);
  DocumentRowEditor* editor = nullptr;
  ASSERT_TRUE(waitFor([&] { return (editor = root->findChild<DocumentRowEditor*>()) != nullptr; }));
  // The product's data and a quantity of 1 are in place when the editor opens, so the person has
  // only to adjust them.
  EXPECT_FALSE(editor->input("code")->text().isEmpty());
  EXPECT_EQ(editor->input("quantity")->text(), "1");
  EXPECT_FALSE(editor->findChild<QLabel*>("LineTypeBadge"));
  shoot("documents_line_editor");
  // One save has to report both problems, the zero quantity and the IVA not yet chosen: the editor
  // does not stop at the first field that fails.
  editor->input("quantity")->setText("0");
  editor->save();
  EXPECT_EQ(editor->input("quantity")->shownMessage(), "Debe ser mayor que cero");
  EXPECT_EQ(editor->ivaField()->shownMessage(), "Selecciona el IVA");
  editor->input("quantity")->setText("2");
  editor->ivaField()->setValue(editor->ivaField()->comboBox()->itemData(0));
  editor->save();
  ASSERT_TRUE(waitFor([&] { return form->model()->lines().size() == 1; }));
  const QJsonObject line = form->model()->lines().first();
  EXPECT_EQ(line["quantity"].toDouble(), 2);
  // The label and the rate serve the editor; they must not stay in the line, which is sent as it
  // is held. The IVA chosen is kept as the single entry of the taxes array.
  EXPECT_FALSE(line.contains("label"));
  EXPECT_FALSE(line.contains("rate"));
  EXPECT_EQ(line["taxes"].toArray().size(), 1);
}

}  // namespace
}  // namespace tallora::testing

namespace tallora::testing {
namespace {

// A server that keeps saying "not last" cannot keep the picker reading
// establishments: an empty page or reaching the total ends the reading.
TEST_F(DocumentFormTest, TheCataloguePickerStopsReadingEstablishmentsAtAnEmptyPageOrTheTotal) {
  const QJsonObject matriz = row({{"id", sandbox::SandboxCatalogue::kMainEstablishmentId}, {"code", "001"},
                                  {"name", "Matriz"}, {"address", "Quito"}, {"status", "ONLINE"}});
  // Builds a page that claims there is more to come, with last false and 99 pages in all. Neither
  // field can therefore end the reading, and what is left is the page's content and the total.
  const auto page = [](const QJsonArray& content, int total) {
    return sandbox::ok(QJsonObject{{"content", content}, {"last", false}, {"first", true}, {"totalElements", total},
                                   {"totalPages", 99}, {"number", 0}, {"size", 100}});
  };
  // In the first case the total is 0 although a row came, so it cannot count as reached, and the
  // empty second page ends the reading after 2 requests. In the second, one row of a total of 1
  // has arrived, so a single request is enough.
  const struct {
    const char* name;
    QList<sandbox::SandboxResponse> replies;
    int reads;
  } cases[] = {
      {"an empty second page", {page({matriz}, 0), page({}, 0)}, 2},
      {"the total reached", {page({matriz}, 1)}, 1},
  };
  auto* company = sandbox::SandboxCompany::of(*sandbox);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Hits are counted per case; without the reset the second case would also count the requests
    // of the first.
    sandbox->resetHits();
    for (const sandbox::SandboxResponse& reply : c.replies) company->replyOnce("GET /establishments", reply);
    // What a third read would get if it were made.
    company->replyOnce("GET /establishments", page({matriz}, 0));
    // A new loader for each case, so establishments read in the case before cannot add to the
    // count or to the selection.
    DocumentCatalogLoader loader(container->read(establishmentRepositoryProvider),
                                 container->read(productRepositoryProvider));
    awaitTask(loader.start());
    // The number of requests is the real check. The row count, the selection and the absent error
    // show that stopping early still leaves the loader usable.
    EXPECT_EQ(hits("GET /establishments"), c.reads);
    EXPECT_EQ(loader.establishments().size(), 1);
    EXPECT_EQ(loader.selected(), sandbox::SandboxCatalogue::kMainEstablishmentId);
    EXPECT_FALSE(loader.error());
    // Drop the unused reply for the next case.
    awaitTask(container->read(establishmentRepositoryProvider)->getEstablishments(0, 1));
  }
}

// The buttons each step lists its rows with open the form's editors, and
// what the editors save or remove reaches the model.
TEST_F(DocumentFormTest, TheStepsRowButtonsOpenTheFormsEditors) {
  // An editor that was closed may stay among the window's children for a while, so visibility
  // decides whether one is open. Null is the answer when none is, and the test waits on that as
  // its sign that the dialog closed.
  const auto visibleEditor = [this]() -> DocumentRowEditor* {
    for (DocumentRowEditor* editor : root->findChildren<DocumentRowEditor*>()) {
      if (editor->isVisible()) return editor;
    }
    return nullptr;
  };
  // These buttons are told apart by their tooltip. The search is limited to the widget given
  // because the same tooltip may appear in more than one place of the form.
  const auto toolButton = [](QWidget* in, const QString& tip) -> QToolButton* {
    for (QToolButton* button : in->findChildren<QToolButton*>()) {
      if (button->toolTip() == tip) return button;
    }
    return nullptr;
  };
  // Cards are looked up by a shared object name and then by their first label, which has to read
  // "Retenciones". The card is looked up again after a change to the rows, so the test does not
  // hold on to one the form may have rebuilt.
  const auto retentionsCard = [](DocumentForm* form) -> QWidget* {
    const QList<QFrame*> cards = form->findChildren<QFrame*>(QStringLiteral("DocumentTaxListCard"));
    for (QFrame* card : cards) {
      if (card->isVisible() && card->findChild<QLabel*>() && card->findChild<QLabel*>()->text() == "Retenciones") return card;
    }
    return nullptr;
  };

  DocumentForm* form = openFromMenu(ElectronicDocumentKind::retention);
  ASSERT_TRUE(form);
  form->model()->goToStep(1);
  QWidget* card = nullptr;
  ASSERT_TRUE(waitFor([&] { return (card = retentionsCard(form)) != nullptr; }));
  toolButton(card, "Agregar")->click();
  DocumentRowEditor* editor = nullptr;
  ASSERT_TRUE(waitFor([&] { return (editor = visibleEditor()) != nullptr; }));
  editor->input("code")->setText("1");
  editor->input("retentionCode")->setText("312");
  editor->input("base")->setText("5.50");
  editor->input("rate")->setText("1.75");
  editor->save();
  ASSERT_TRUE(waitFor([&] { return form->model()->retentions().size() == 1; }));

  // The row itself opens the editor on what it holds.
  ASSERT_TRUE(waitFor([&] { return !visibleEditor() && (card = retentionsCard(form)) != nullptr; }));
  // The row is a button whose text starts with the retention code, so the code typed a moment ago
  // is enough to find it.
  QPushButton* rowButton = nullptr;
  for (QPushButton* button : card->findChildren<QPushButton*>()) {
    if (button->text().startsWith("Código 312")) rowButton = button;
  }
  ASSERT_TRUE(rowButton);
  rowButton->click();
  ASSERT_TRUE(waitFor([&] { return (editor = visibleEditor()) != nullptr; }));
  EXPECT_EQ(editor->input("retentionCode")->text(), "312");
  // Finishing with nullopt closes the editor with no row to save. The model must still hold its
  // one retention, neither changed nor doubled.
  emit editor->finished(std::nullopt);
  ASSERT_TRUE(waitFor([&] { return !visibleEditor(); }));
  EXPECT_EQ(form->model()->retentions().size(), 1);
  toolButton(retentionsCard(form), "Quitar")->click();
  ASSERT_TRUE(waitFor([&] { return form->model()->retentions().isEmpty(); }));

  // A debit note adds its lines from the details step.
  const QPointer<DocumentForm> closing(form);
  // The QPointer turns null when the form is destroyed, which is what the wait needs: a form that
  // was merely hidden would still be the first one found when the next is opened.
  toolButton(form, "Cerrar")->click();
  ASSERT_TRUE(waitFor([&] { return closing.isNull(); }));
  form = openFromMenu(ElectronicDocumentKind::debit);
  ASSERT_TRUE(form);
  // The position of the details step is asked of the model, since it depends on the kind of
  // document: 2 for a guide or a purchase settlement, 1 for a debit note.
  form->model()->goToStep(form->model()->detailsIndex());
  QPushButton* add = nullptr;
  ASSERT_TRUE(waitFor([&] {
    for (QPushButton* button : form->findChildren<QPushButton*>()) {
      if (button->isVisible() && button->text() == "Agregar detalle") add = button;
    }
    return add != nullptr;
  }));
  add->click();
  ASSERT_TRUE(waitFor([&] { return (editor = visibleEditor()) != nullptr; }));
  // A quantity field tells the line editor from the tax editors. It opens here directly, with no
  // catalogue picker in between.
  EXPECT_TRUE(editor->input("quantity"));
}

// The form's dialog and the dialogs over it take the theme the window
// shows, also when it changes while they are open.
TEST_F(DocumentFormTest, TheFormAndItsEditorFollowTheWindowsTheme) {
  sandbox::SandboxCompany::of(*sandbox)->setEstablishments(
      "tenant-1", QJsonArray{row({{"id", sandbox::SandboxCatalogue::kMainEstablishmentId}, {"code", "001"},
                                  {"name", "Matriz"}, {"address", "Quito"}, {"status", "ONLINE"}})});
  // Applied before the form exists, so the first checks are about the theme a dialog picks up on
  // opening; the changes further down are about dialogs already open.
  AppTheme::apply(root.get(), AppTheme::dark());
  DocumentForm* form = openFromMenu(ElectronicDocumentKind::liquidation);
  ASSERT_TRUE(form);
  EXPECT_TRUE(AppTheme::themeOf(form).dark);
  form->model()->goToStep(2);
  runDetached(form->editLine(std::nullopt));
  DocumentCatalogPicker* picker = nullptr;
  ASSERT_TRUE(waitFor([&] { return (picker = root->findChild<DocumentCatalogPicker*>()) != nullptr; }));
  EXPECT_TRUE(AppTheme::themeOf(picker).dark);

  // The change is made on the window alone and must reach both the form and the picker over it. It
  // goes to light and back to dark, so a dialog that reacts to one direction only would be caught.
  AppTheme::apply(root.get(), AppTheme::light());
  EXPECT_FALSE(AppTheme::themeOf(form).dark);
  EXPECT_FALSE(AppTheme::themeOf(picker).dark);
  AppTheme::apply(root.get(), AppTheme::dark());
  EXPECT_TRUE(AppTheme::themeOf(form).dark);
  EXPECT_TRUE(AppTheme::themeOf(picker).dark);
}

}  // namespace
}  // namespace tallora::testing

namespace tallora::testing {
namespace {

// What the line and tax editors accept, by field: the digits a document
// carries, never NaN or infinite, never changed.
// A line's numbers open as text their fields read back: a price of 1.234
// written "1.234" would be refused as a possible thousands grouping.
TEST(DocumentRowRules, ALineOpensWithNumbersItsFieldsReadBack) {
  const QList<RowField> fields = DocumentRowEditor::lineFields();
  // The editor is built alone, with a row and its fields, since these rules need neither a form
  // nor a server.
  DocumentRowEditor editor({.title = QStringLiteral("Línea"),
                            .row = QJsonObject{{"quantity", 2}, {"unitPrice", 1.234}, {"discount", 0.5}},
                            .fields = fields});
  // Three digits after a point could be read as thousands, so a fourth decimal is added and 1.234
  // opens as "1.2340". A whole number such as 2 needs no such care.
  EXPECT_EQ(editor.input("unitPrice")->text(), "1.2340");
  EXPECT_EQ(editor.input("quantity")->text(), "2");
  // Each numeric field must accept the text the editor itself put there; otherwise opening a line
  // and saving it untouched would be refused.
  for (const RowField& field : fields) {
    if (!field.numeric) continue;
    EXPECT_EQ(DocumentRowEditor::fieldError(field, editor.input(field.key)->text()), std::nullopt) << field.key.toStdString();
  }
  // The added zero is for display: the value given back is still 1.234.
  EXPECT_EQ(editor.edited()["unitPrice"].toDouble(), 1.234);

  // The server's text of a number opens as the number it is.
  DocumentRowEditor sent({.title = QStringLiteral("Línea"),
                          .row = QJsonObject{{"quantity", "1.500"}, {"unitPrice", "2.000"}, {"code", "007"}},
                          .fields = fields});
  // The text "1.500" in a row is a number with trailing zeros, not fifteen hundred, so it opens as
  // "1.5" and reads back as 1.5. The code is not numeric and keeps its leading zeros.
  EXPECT_EQ(sent.input("quantity")->text(), "1.5");
  EXPECT_EQ(sent.input("code")->text(), "007");
  EXPECT_TRUE(sent.input("quantity")->validate());
  EXPECT_EQ(sent.edited()["quantity"].toDouble(), 1.5);
  EXPECT_EQ(sent.edited()["unitPrice"].toDouble(), 2);
}

// A line's value ending in a half cent is charged rounded up (1,5 × 2,15 is
// 3,23): all of it may be discounted, a cent more may not.
TEST(DocumentRowRules, ALineMayBeDiscountedInFullWhenItsValueEndsInAHalfCent) {
  // The products are 3.225 and 3.345, neither of which a double holds exactly, so a careless
  // rounding could land a cent low and refuse a full discount. They must give 3.23 and 3.35. The
  // last case asks for 3.24 on a line worth 3.23. An empty message means the discount was
  // accepted.
  const struct {
    double quantity;
    double price;
    const char* discount;
    QString message;
  } cases[] = {
      {1.5, 2.15, "3.23", QString()},
      {3, 1.115, "3.35", QString()},
      {1.5, 2.15, "3.24", QStringLiteral("El descuento supera el valor de la línea: hasta $3,23")},
  };
  for (const auto& c : cases) {
    DocumentRowEditor editor({.title = QStringLiteral("Línea"),
                              .row = QJsonObject{{"code", "P-1"}, {"description", "Arroz"}, {"quantity", c.quantity},
                                                 {"unitPrice", c.price}},
                              .fields = DocumentRowEditor::lineFields()});
    editor.input("discount")->setText(QString::fromLatin1(c.discount));
    editor.save();
    EXPECT_EQ(editor.input("discount")->shownMessage(), c.message) << c.quantity << " × " << c.price;
  }
}

TEST(DocumentRowRules, NumbersAreReadWithinWhatTheDocumentCarries) {
  // Takes a field from the editor's own lists, so the limits under test are those the dialogs use.
  // A key that is not found gives a default RowField, and its cases would then fail on their
  // messages.
  const auto fieldOf = [](const QList<RowField>& fields, const char* key) {
    for (const RowField& field : fields) {
      if (field.key == QLatin1String(key)) return field;
    }
    return RowField{};
  };
  const QList<RowField> line = DocumentRowEditor::lineFields();
  const QList<RowField> retention = DocumentRowEditor::retentionFields();
  // A nullopt message means the text is accepted. The limits combine: "123456789012.0049" has 12
  // whole digits and 4 decimals, each within its own limit, yet 16 digits in all, one over the
  // total allowed. A comma is plainly decimal, so "2,125" passes where "2.125" is refused as
  // ambiguous, while a rate takes "2.750" since it cannot run to thousands.
  const struct {
    RowField field;
    const char* typed;
    std::optional<QString> message;
  } cases[] = {
      {fieldOf(line, "unitPrice"), "14197530736419751936", QStringLiteral("Admite hasta 12 cifras enteras")},
      {fieldOf(line, "unitPrice"), "0.123456", std::nullopt},
      {fieldOf(line, "unitPrice"), "0.1234567", QStringLiteral("Admite hasta 6 decimales")},
      {fieldOf(line, "unitPrice"), "nan", QStringLiteral("Número inválido")},
      {fieldOf(line, "unitPrice"), "Infinity", QStringLiteral("Número inválido")},
      {fieldOf(line, "unitPrice"), "1e3", QStringLiteral("Número inválido")},
      {fieldOf(line, "unitPrice"), "12,5", std::nullopt},
      {fieldOf(line, "unitPrice"), "1.234,50",
       QStringLiteral("Usa un solo separador decimal y ninguno de miles, por ejemplo 1234.50")},
      {fieldOf(line, "quantity"), "-1", QStringLiteral("Número inválido")},
      {fieldOf(line, "quantity"), "0", QStringLiteral("Debe ser mayor que cero")},
      {fieldOf(line, "quantity"), "", QStringLiteral("Campo obligatorio")},
      {fieldOf(line, "quantity"), "2.5", std::nullopt},
      {fieldOf(line, "quantity"), "1.05", std::nullopt},
      {fieldOf(line, "quantity"), "0.333333", std::nullopt},
      {fieldOf(line, "quantity"), "0.3333333", QStringLiteral("Admite hasta 6 decimales")},
      {fieldOf(line, "discount"), "0.0001", QStringLiteral("Admite hasta 2 decimales")},
      {fieldOf(line, "discount"), "1.500", QStringLiteral("Escribe 1500 o 1,5")},
      {fieldOf(line, "unitPrice"), "2.125", QStringLiteral("Escribe 2125 o 2,125")},
      {fieldOf(line, "unitPrice"), "2,125", std::nullopt},
      {fieldOf(line, "unitPrice"), "123456789012.0049", QStringLiteral("Admite hasta 15 cifras en total")},
      {fieldOf(retention, "rate"), "100", std::nullopt},
      {fieldOf(retention, "rate"), "100.5", QStringLiteral("Máximo 100")},
      {fieldOf(retention, "rate"), "1000", QStringLiteral("Máximo 100")},
      {fieldOf(retention, "rate"), "1.75 %", std::nullopt},
      // A rate has no thousands: "2.750" is 2.75.
      {fieldOf(retention, "rate"), "2.750", std::nullopt},
      {fieldOf(retention, "rate"), "2750", QStringLiteral("Máximo 100")},
      // A "%" is read only where the field is a rate.
      {fieldOf(line, "discount"), "1%", QStringLiteral("Escribe solo el número, sin %")},
      {fieldOf(line, "unitPrice"), "12.50%", QStringLiteral("Escribe solo el número, sin %")},
      {fieldOf(line, "discount"), "0,005", QStringLiteral("Admite hasta 2 decimales")},
      {fieldOf(retention, "base"), "36,10", std::nullopt},
      {fieldOf(retention, "code"), "3", QStringLiteral("Código de impuesto retenido inválido (1, 2, 6)")},
      {fieldOf(retention, "code"), "2", std::nullopt},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(DocumentRowEditor::fieldError(c.field, QString::fromUtf8(c.typed)), c.message)
        << c.field.key.toStdString() << " " << c.typed;
  }
}

// Adds typing helpers for the tests that follow amounts from the fields to the request. The tests
// of the parent fixture are not run again for it, as TEST_F ties each test to the one class it
// names.
class DocumentMoneyTest : public DocumentFormTest {
 protected:
  // Sets the text and then emits the field's signal by hand, so the form hears of the value
  // whether or not text set from code is reported like typing.
  void typeInto(DocumentForm* form, const QString& key, const QString& text) {
    form->input(key)->setText(text);
    emit form->input(key)->changed(text);
  }

  // The supplier and the supporting document of a withholding.
  void typeSupplier(DocumentForm* form) {
    // Leaves out the support document's two amounts, totalWithoutTaxes and total, because each
    // test needs its own; the step does not pass until they are typed as well.
    typeInto(form, "identification", "1790012345001");
    typeInto(form, "name", "Proveedor S.A.");
    typeInto(form, "address", "Av. Amazonas");
    typeInto(form, "documentNumber", "001001000000123");
    typeInto(form, "authorizationNumber", "1234567890");
  }

  // Reads the totals as the person sees them, so a test can compare the printed amounts with those
  // the model holds. The label must exist when this is called.
  QString totalsText(DocumentForm* form) { return form->findChild<QLabel*>("DocumentFormTotals")->text(); }
};

// A credit note carries every tax its invoice carried: crediting all of an
// invoice comes to its total, to the cent, on the form and on the server.
TEST_F(DocumentMoneyTest, AFullCreditNoteEqualsItsInvoice) {
  // The first invoice comes to a net of 2 × 1.25 + 3 × 1.00 = 5.50, the second to 20.00 + 7 × 0.35
  // = 22.45. Each includes a product with a tax besides IVA, which a credit note that copied only
  // the IVA would leave out of its total.
  const struct {
    const char* name;
    QList<InvoiceDetailRequest> details;
    const char* shownTax;
  } cases[] = {
      {"rice and cola with its IRBPNR", {{catalogueProductId(1), 2, 1.25}, {catalogueProductId(5), 3, 1.0}}, "IRBPNR"},
      {"rum with its ICE, and water", {{catalogueProductId(24), 1, 20.0}, {catalogueProductId(4), 7, 0.35}}, "ICE"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The form of the case before closes after its submit. Until it is gone, openFromMenu would
    // find it and the test would work on the wrong form.
    ASSERT_TRUE(waitFor([&] { return !root->findChild<DocumentForm*>(); }));
    // Replaces the fixture's invoice, which is the one the menu and the form are opened on.
    invoice = issueInvoice(c.details);
    DocumentForm* form = openFromMenu(ElectronicDocumentKind::credit);
    ASSERT_TRUE(form && linesReady(form, int(c.details.size())));
    // Compared with the amounts the invoice itself carries and not with figures written here, so
    // the form's arithmetic is held to that of the invoice.
    EXPECT_DOUBLE_EQ(form->model()->totals().total, invoice.totalValue);
    EXPECT_DOUBLE_EQ(form->model()->totals().subtotal, invoice.totalWithoutTaxes);
    EXPECT_TRUE(totalsText(form).contains(QLatin1String(c.shownTax))) << totalsText(form).toStdString();
    EXPECT_TRUE(totalsText(form).contains(MoneyText::format(invoice.totalValue)));
    typeInto(form, "reason", QStringLiteral("Devolución total"));
    form->primaryButton()->click();
    ASSERT_EQ(form->model()->step(), 1);
    // Documents pile up over the cases, so success is one more than before the press, and the new
    // one is the last in the list.
    const qsizetype before = documents->documents().size();
    form->primaryButton()->click();
    ASSERT_TRUE(waitFor([&] { return documents->documents().size() == before + 1; }))
        << form->model()->error().value_or("").toStdString();
    EXPECT_DOUBLE_EQ(documents->documents().last()["totalValue"].toDouble(), invoice.totalValue);
  }
}

// A credit-note line may return at most what its invoice line billed; the
// refusal names the line's limit at its field, and the form names the line.
TEST_F(DocumentMoneyTest, ACreditAboveTheInvoiceIsNamedAtItsLineAndField) {
  DocumentForm* form = openFromMenu(ElectronicDocumentKind::credit);
  ASSERT_TRUE(form && linesReady(form, 2));
  const QJsonObject cola = form->model()->lines()[1];
  // What the invoice allows for the cola line, 3 units worth 3.00. Every refusal in this test is
  // measured against these two limits.
  const auto invoiced = form->model()->invoicedLine(1);
  ASSERT_TRUE(invoiced);
  EXPECT_EQ(invoiced->quantity, 3);
  EXPECT_EQ(invoiced->value, 3.0);

  typeInto(form, "reason", QStringLiteral("Devolución"));
  form->primaryButton()->click();
  runDetached(form->editLine(1));
  DocumentRowEditor* editor = nullptr;
  ASSERT_TRUE(waitFor([&] { return (editor = root->findChild<DocumentRowEditor*>()) != nullptr; }));
  // Four units are more than the three billed, so the quantity is at fault. Next, three units at
  // 1.5 make 4.50 against 3.00: the quantity fits, so the message moves to the price. At a price
  // of 1 the line is back at its limit and is saved.
  editor->input("quantity")->setText("4");
  editor->save();
  EXPECT_EQ(editor->input("quantity")->shownMessage(), "Supera lo que queda por acreditar de esta línea: hasta 3");
  editor->input("quantity")->setText("3");
  editor->input("unitPrice")->setText("1.5");
  editor->save();
  EXPECT_EQ(editor->input("unitPrice")->shownMessage(), "El valor supera el de la factura: esta línea admite hasta $3,00");
  editor->input("unitPrice")->setText("1");
  editor->save();
  ASSERT_TRUE(waitFor([&] { return !root->findChild<DocumentRowEditor*>(); }));

  // A line changed past its limit some other way is stopped before it is sent.
  QJsonObject over = cola;
  // Three units at 1.5 again, this time put straight into the model, past the editor's checks. The
  // IVA is given as percentageCode and rate, the form in which saveLine takes it, while a stored
  // line keeps it under taxes.
  over.insert("unitPrice", 1.5);
  over.insert("percentageCode", "4");
  over.insert("rate", 15);
  form->model()->saveLine(1, over);
  form->primaryButton()->click();
  // The line is named by its position counted from one and by its description, so index 1 reads as
  // "línea 2".
  EXPECT_EQ(form->model()->error(), "El valor supera el de la factura en la línea 2 (Cola 1,5 L): hasta $3,00.");
  EXPECT_TRUE(creations().isEmpty());
}

// A line dialog that finds errors grows with them: each message sits under
// its input, never over the input's border, in a window as tall as the app's.
TEST_F(DocumentMoneyTest, TheLineDialogsErrorsSitUnderTheirInputs) {
  // The height matters: the dialog has to find room for a message under every field inside a
  // window of this size.
  root->resize(1366, 850);
  DocumentForm* form = openFromMenu(ElectronicDocumentKind::credit);
  ASSERT_TRUE(form && linesReady(form, 2));
  typeInto(form, "reason", QStringLiteral("Devolución"));
  form->primaryButton()->click();
  runDetached(form->editLine(1));
  DocumentRowEditor* editor = nullptr;
  // Geometry is compared below, so the editor has to be visible and not merely created.
  ASSERT_TRUE(waitFor([&] { return (editor = root->findChild<DocumentRowEditor*>()) != nullptr && editor->isVisible(); }));
  // Emptying every field makes each of them fail, which is the tallest the dialog gets. The check
  // below counts a missing message as a fault too.
  for (const RowField& field : DocumentRowEditor::lineFields()) editor->input(field.key)->setText(QString());
  editor->save();
  // Gives the key of the first field at fault, or an empty string. Entry and message are both
  // mapped to the editor's coordinates, since their own positions are relative to their parents.
  // QRect's bottom is the last row inside it, so a message may start from bottom + 1. A message
  // lower than its size hint is being cut off and counts as a fault.
  const auto overlaps = [&]() -> QString {
    for (const RowField& field : DocumentRowEditor::lineFields()) {
      ProductFormField* input = editor->input(field.key);
      const auto* message = input->findChild<QLabel*>(QStringLiteral("ProductFormFieldMessage"));
      const QRect entry(input->entry()->mapTo(editor, QPoint(0, 0)), input->entry()->size());
      const QRect shown(message->mapTo(editor, QPoint(0, 0)), message->size());
      if (!message->isVisible() || shown.top() < entry.bottom() + 1 || shown.height() < message->sizeHint().height()) {
        return field.key;
      }
    }
    return {};
  };
  // The dialog grows over some passes of the event loop, so the layout is checked until it settles
  // and not just once after the save.
  ASSERT_TRUE(waitFor([&] { return overlaps().isEmpty(); })) << overlaps().toStdString();
  shoot("documents_line_editor_errors");
}

// "1.75 % of $36,10" retains $0.63: typed as people type it, shown on the
// last step, and sent as the withholding's value; a wrong tax code is
// refused at its field, and the checks on the data bring the user back there.
TEST_F(DocumentMoneyTest, AWithholdingRetainsBaseTimesRate) {
  DocumentForm* form = openFromMenu(ElectronicDocumentKind::retention);
  ASSERT_TRUE(form);
  // No reason has been typed: unlike a credit note, a withholding passes its first step without
  // one.
  form->primaryButton()->click();
  ASSERT_EQ(form->model()->step(), 1);
  typeSupplier(form);
  // C-style number parsers accept both words as numbers, so a field that relied on parsing alone
  // would let them through to the request.
  typeInto(form, "totalWithoutTaxes", "nan");
  typeInto(form, "total", "inf");
  form->primaryButton()->click();
  EXPECT_EQ(form->model()->step(), 1);
  EXPECT_EQ(form->input("totalWithoutTaxes")->shownMessage(), "Ingresa un número positivo");
  EXPECT_EQ(form->input("total")->shownMessage(), "Ingresa un número positivo");
  typeInto(form, "totalWithoutTaxes", "36,10");
  typeInto(form, "total", "41,52");

  // The support's IVA is 15 % of 36.10, or 5.415, charged as 5.42. Added to the base it gives the
  // 41.52 typed as the total.
  form->model()->saveSupportTax(std::nullopt,
                                {.code = "2", .percentageCode = "4", .base = 36.1, .rate = 15, .value = 5.42});
  // The first argument picks the list: true edits a retention, false a tax of the supporting
  // document. With nullopt a new row is added.
  runDetached(form->editTax(true, std::nullopt));
  DocumentRowEditor* editor = nullptr;
  ASSERT_TRUE(waitFor([&] { return (editor = root->findChild<DocumentRowEditor*>()) != nullptr; }));
  editor->input("code")->setText("3");
  editor->input("retentionCode")->setText("312");
  editor->input("base")->setText("36,10");
  editor->input("rate")->setText("1.75 %");
  editor->save();
  EXPECT_EQ(editor->input("code")->shownMessage(), "Código de impuesto retenido inválido (1, 2, 6)");
  editor->input("code")->setText("1");
  editor->save();
  ASSERT_TRUE(waitFor([&] { return form->model()->retentions().size() == 1; }));
  // The comma and the percent sign belong to the typing; the model holds the plain numbers 36.1
  // and 1.75.
  EXPECT_EQ(form->model()->retentions()[0].base, 36.1);
  EXPECT_EQ(form->model()->retentions()[0].rate, 1.75);

  form->primaryButton()->click();
  ASSERT_EQ(form->model()->step(), 2);
  EXPECT_TRUE(totalsText(form).contains("Total retenido"));
  // 36.10 × 1.75 / 100 is 0.63175, shown as 0.63. The same figure must come back from the server
  // as the document's value.
  EXPECT_TRUE(totalsText(form).contains("$0,63"));
  const QLabel* summary = form->findChild<QLabel*>("RetentionLine");
  ASSERT_TRUE(summary);
  EXPECT_EQ(summary->text(), "Código 312 · 1.75% de $36,10");

  // A row that reached the form with a wrong code: its step shows the refusal.
  DocumentRetentionRow wrong = form->model()->retentions()[0];
  // Written straight to the model, since the editor has just been seen to refuse this code. The
  // submit has to catch it and move the form from the last step back to step 1, where the row can
  // be corrected.
  wrong.code = "3";
  form->model()->saveRetention(0, wrong);
  form->primaryButton()->click();
  ASSERT_TRUE(waitFor([&] { return !form->model()->submitting(); }));
  EXPECT_EQ(form->model()->error(), "Código de impuesto retenido inválido.");
  EXPECT_EQ(form->model()->step(), 1);
  wrong.code = "1";
  form->model()->saveRetention(0, wrong);
  // The refusal left the form on step 1, so the test returns to the last step, where the primary
  // button submits.
  form->model()->goToStep(2);
  form->primaryButton()->click();
  const QString path = "/billing/invoices/" + invoice.id + "/retentions";
  ASSERT_TRUE(waitFor([&] { return documents->documents().size() == 1; }))
      << form->model()->error().value_or("").toStdString();
  EXPECT_EQ(documents->documents().first()["totalValue"].toDouble(), 0.63);
  const QJsonObject sent = requestsTo("POST", path).first().json()["withholding"].toObject();
  EXPECT_EQ(sent["totalWithoutTaxes"].toDouble(), 36.1);
  EXPECT_EQ(sent["total"].toDouble(), 41.52);
}

// A withholding checked with its supplier's fields empty: each says
// "Campo obligatorio", and drops it as soon as a person types it in; so does
// a retention's field in its editor.
TEST_F(DocumentMoneyTest, AWithholdingsRequiredMessageGoesOnceItsFieldIsFilled) {
  DocumentForm* form = openFromMenu(ElectronicDocumentKind::retention);
  ASSERT_TRUE(form);
  form->primaryButton()->click();
  ASSERT_EQ(form->model()->step(), 1);
  // The first press left step 0 and the second tries to leave step 1 with everything empty, which
  // is what brings up the messages.
  form->primaryButton()->click();
  ASSERT_EQ(form->model()->step(), 1);
  const std::pair<const char*, const char*> typed[] = {
      {"name", "Proveedor S.A."}, {"address", "Av. Amazonas"}};
  for (const auto& [key, text] : typed) {
    ProductFormField* field = form->input(QString::fromLatin1(key));
    ASSERT_TRUE(field);
    EXPECT_EQ(field->shownMessage(), "Campo obligatorio") << key;
    // Real key events, where other tests set the text and emit the signal themselves. The message
    // has to go through the same path a person's typing takes, so nothing is emitted by hand here.
    QTest::keyClicks(field->lineEdit(), QString::fromUtf8(text));
    EXPECT_EQ(field->shownMessage(), "") << key;
  }

  runDetached(form->editTax(true, std::nullopt));
  DocumentRowEditor* editor = nullptr;
  ASSERT_TRUE(waitFor([&] { return (editor = root->findChild<DocumentRowEditor*>()) != nullptr; }));
  editor->save();
  ProductFormField* code = editor->input("retentionCode");
  EXPECT_EQ(code->shownMessage(), "Campo obligatorio");
  QTest::keyClicks(code->lineEdit(), QStringLiteral("312"));
  EXPECT_EQ(code->shownMessage(), "");
  // Closes the editor with no row, which ends the task started above before the window is torn
  // down.
  emit editor->finished(std::nullopt);
}

// The rows of a withholding, typed in their editors, go out byte for byte as
// typed: each support tax and each retention in its own object, in order.
TEST_F(DocumentMoneyTest, AWithholdingSendsEachRowItsEditorGave) {
  DocumentForm* form = openFromMenu(ElectronicDocumentKind::retention);
  ASSERT_TRUE(form);
  form->primaryButton()->click();
  ASSERT_EQ(form->model()->step(), 1);
  typeSupplier(form);
  // The amounts agree with the two support taxes added below: bases of 36.10 and 10 make 46.10,
  // and with taxes of 5.42 and 0.50 the total is 52.02.
  typeInto(form, "totalWithoutTaxes", "46,10");
  typeInto(form, "total", "52,02");
  // Adds one row through its editor and returns once that editor is gone, as the next call would
  // otherwise find the old one. A failed ASSERT in here leaves the lambda, not the test.
  const auto addRow = [&](bool retention, const QList<std::pair<QString, QString>>& texts) {
    runDetached(form->editTax(retention, std::nullopt));
    DocumentRowEditor* editor = nullptr;
    ASSERT_TRUE(waitFor([&] { return (editor = root->findChild<DocumentRowEditor*>()) != nullptr; }));
    for (const auto& [key, text] : texts) editor->input(key)->setText(text);
    editor->save();
    ASSERT_TRUE(waitFor([&] { return !root->findChild<DocumentRowEditor*>(); }));
  };
  addRow(false, {{"code", "2"}, {"percentageCode", "4"}, {"base", "36,10"}, {"rate", "15"}, {"value", "5,42"}});
  // Code 3 is accepted for a tax of the supporting document, though a retention with that code is
  // refused; the two editors have separate lists of codes.
  addRow(false, {{"code", "3"}, {"percentageCode", "3011"}, {"base", "10"}, {"rate", "5"}, {"value", "0.5"}});
  addRow(true, {{"code", "1"}, {"retentionCode", "312"}, {"base", "36,10"}, {"rate", "1.75"}});
  addRow(true, {{"code", "2"}, {"retentionCode", "725"}, {"base", "5.42"}, {"rate", "30"}});
  form->primaryButton()->click();
  ASSERT_EQ(form->model()->step(), 2);
  form->primaryButton()->click();
  ASSERT_TRUE(waitFor([&] { return documents->documents().size() == 1; }))
      << form->model()->error().value_or("").toStdString();
  const QByteArray body = requestsTo("POST", "/billing/invoices/" + invoice.id + "/retentions").first().body;
  // Compared from totalWithoutTaxes to the end of the body, so the supplier's data before it is
  // not part of this check. Numbers go without padding, 46.1 for "46,10", and inside each row the
  // keys are in alphabetical order.
  EXPECT_EQ(body.mid(body.indexOf(R"("totalWithoutTaxes")")),
            QByteArray(R"("totalWithoutTaxes":46.1,"total":52.02,"relatedParty":false,"taxes":[)"
                       R"({"base":36.1,"code":"2","percentageCode":"4","rate":15,"value":5.42},)"
                       R"({"base":10,"code":"3","percentageCode":"3011","rate":5,"value":0.5}],"retentions":[)"
                       R"({"base":36.1,"code":"1","rate":1.75,"retentionCode":"312"},)"
                       R"({"base":5.42,"code":"2","rate":30,"retentionCode":"725"}]}})"));
}

// A withholding's amounts are tied to its supporting document: a support
// tax is its base × rate, and a retention of IVA withholds on no more than
// the support's IVA; either is refused at its field.
TEST_F(DocumentMoneyTest, AWithholdingsAmountsAreTiedToItsSupport) {
  DocumentForm* form = openFromMenu(ElectronicDocumentKind::retention);
  ASSERT_TRUE(form);
  form->primaryButton()->click();
  // Rows can be edited while the supplier's fields are still empty; those are checked when the
  // step is left.
  runDetached(form->editTax(false, std::nullopt));
  DocumentRowEditor* editor = nullptr;
  ASSERT_TRUE(waitFor([&] { return (editor = root->findChild<DocumentRowEditor*>()) != nullptr; }));
  // 15 % of 70.93 is 10.6395, so the value must be 10.64. The message states that amount, and
  // typing it is what makes the row pass.
  for (const auto& [key, text] : QList<std::pair<QString, QString>>{
           {"code", "2"}, {"percentageCode", "4"}, {"base", "70,93"}, {"rate", "15"}, {"value", "99999"}}) {
    editor->input(key)->setText(text);
  }
  editor->save();
  EXPECT_EQ(editor->input("value")->shownMessage(), "No es la base por el porcentaje: $10,64");
  editor->input("value")->setText("10,64");
  editor->save();
  ASSERT_TRUE(waitFor([&] { return form->model()->supportTaxes().size() == 1; }));
  EXPECT_DOUBLE_EQ(form->model()->supportTaxes()[0].value, 10.64);

  ASSERT_TRUE(waitFor([&] { return !root->findChild<DocumentRowEditor*>(); }));
  runDetached(form->editTax(true, std::nullopt));
  ASSERT_TRUE(waitFor([&] { return (editor = root->findChild<DocumentRowEditor*>()) != nullptr; }));
  // The support's IVA saved above is 10.64, so a base of 10.65 is one cent too many. At 10.64 the
  // same row is accepted, which places the limit at exactly the support's tax.
  for (const auto& [key, text] : QList<std::pair<QString, QString>>{
           {"code", "2"}, {"retentionCode", "725"}, {"base", "10.65"}, {"rate", "100"}}) {
    editor->input(key)->setText(text);
  }
  editor->save();
  EXPECT_EQ(editor->input("base")->shownMessage(), "Supera lo que carga el documento de sustento: hasta $10,64");
  shoot("documents_retention_base_refused");
  editor->input("base")->setText("10.64");
  editor->save();
  ASSERT_TRUE(waitFor([&] { return form->model()->retentions().size() == 1; }));
}

// Adds helpers for tests that open several editors in a row and need an exact IVA rate chosen.
class DocumentLimitsTest : public DocumentMoneyTest {
 protected:
  // The line or retention editor the form opened.
  DocumentRowEditor* openedEditor() {
    // Closed editors still waiting to be deleted are skipped, and null means none is open. Tests
    // use it both to get the editor and to wait for it to close.
    DocumentRowEditor* editor = nullptr;
    for (DocumentRowEditor* shown : root->findChildren<DocumentRowEditor*>()) {
      if (shown->isVisible()) editor = shown;
    }
    return editor;
  }

  // Chooses the IVA rate whose entry ends in "<fee>%".
  static void chooseIva(DocumentRowEditor* editor, const QString& fee) {
    // The separator is part of the text compared, so "5.0" does not match an entry ending in
    // "15.0%". When no entry matches, the selection stays as it was.
    QComboBox* box = editor->ivaField()->comboBox();
    for (int i = 0; i < box->count(); ++i) {
      if (box->itemText(i).endsWith(QStringLiteral(" · ") + fee + u'%')) editor->ivaField()->setValue(box->itemData(i));
    }
  }
};

// "999999999999 × 1" with its IVA would make a debit note of
// $1.149.999.999.998,85, past the tax authority's twelve whole digits: the
// price is refused at its field, as is a second line that would carry the
// total past them, and a line that reached the form some other way is
// stopped before anything is sent.
TEST_F(DocumentLimitsTest, ADebitNotePastTwelveDigitsIsRefusedAtItsPrice) {
  DocumentForm* form = openFromMenu(ElectronicDocumentKind::debit);
  ASSERT_TRUE(form);
  typeInto(form, "reason", QStringLiteral("Intereses"));
  form->primaryButton()->click();
  ASSERT_EQ(form->model()->step(), 1);

  // Each row passes a different limit: the total with IVA, then the line's own value of
  // 1999999999998, then the price itself with 13 digits. The last one fits exactly. Its place
  // matters, because an accepted save closes the editor the others share.
  const struct {
    const char* quantity;
    const char* price;
    const char* iva;
    std::optional<QString> message;
  } first[] = {
      {"1", "999999999999", "15.0", QStringLiteral("El total del comprobante superaría las 12 cifras enteras que admite el SRI")},
      {"2", "999999999999", "0.0", QStringLiteral("El valor de la línea supera las 12 cifras enteras que admite el SRI")},
      {"1", "1000000000000", "0.0", QStringLiteral("Admite hasta 12 cifras enteras")},
      {"1", "999999999999", "0.0", std::nullopt},
  };
  // One editor serves all the cases, since a refused save leaves it open with its code and
  // description still filled.
  runDetached(form->editLine(std::nullopt));
  DocumentRowEditor* editor = nullptr;
  ASSERT_TRUE(waitFor([&] { return (editor = openedEditor()) != nullptr; }));
  editor->input("code")->setText("INT");
  editor->input("description")->setText("Intereses");
  for (const auto& c : first) {
    SCOPED_TRACE(std::string(c.quantity) + " x " + c.price + " IVA " + c.iva);
    editor->input("quantity")->setText(c.quantity);
    editor->input("unitPrice")->setText(c.price);
    chooseIva(editor, c.iva);
    editor->save();
    // A case without a message was accepted, so the loop ends here and the wait below takes over.
    if (!c.message) break;
    EXPECT_EQ(editor->input("unitPrice")->shownMessage(), *c.message);
    // A refused line must not reach the model, or the next case would be added on top of it.
    EXPECT_TRUE(form->model()->lines().isEmpty());
  }
  ASSERT_TRUE(waitFor([&] { return form->model()->lines().size() == 1; }));
  EXPECT_DOUBLE_EQ(form->model()->totals().total, 999999999999.0);

  // In a narrow window the editor and its messages fit the window.
  root->resize(420, 900);

  // 99 cents are left: a dollar more does not fit, 99 cents do.
  runDetached(form->editLine(std::nullopt));
  // The first line left 0.99 below the limit. The quantity is not typed: the editor opens with 1,
  // as the total after the save shows.
  ASSERT_TRUE(waitFor([&] { return (editor = openedEditor()) != nullptr; }));
  editor->input("code")->setText("MORA");
  editor->input("description")->setText("Mora");
  editor->input("unitPrice")->setText("1");
  chooseIva(editor, "0.0");
  editor->save();
  EXPECT_EQ(editor->input("unitPrice")->shownMessage(),
            "El total del comprobante superaría las 12 cifras enteras que admite el SRI");
  // The lower bound keeps an editor squeezed to a sliver from passing as one that fits.
  EXPECT_TRUE(waitFor([&] { return editor->width() <= 420 && editor->width() > 300; })) << editor->width();
  editor->input("unitPrice")->setText("0.99");
  editor->save();
  ASSERT_TRUE(waitFor([&] { return form->model()->lines().size() == 2; }));
  EXPECT_DOUBLE_EQ(form->model()->totals().total, 999999999999.99);

  // Replaces the second line by one of 5.00 through the model, which takes the total past the
  // limit without the editor having a say. The submit has to stop it, and no post may be recorded.
  QJsonObject over = form->model()->lines()[1];
  over.insert("unitPrice", 5);
  over.insert("percentageCode", "0");
  over.insert("rate", 0);
  form->model()->saveLine(1, over);
  form->primaryButton()->click();
  EXPECT_EQ(form->model()->error(), "El total del comprobante supera las 12 cifras enteras que admite el SRI.");
  EXPECT_TRUE(requestsTo("POST", "/billing/invoices/" + invoice.id + "/debit-notes").isEmpty());
}

// A debit line's discount is of the whole line: more than the line is worth
// is refused at its field, and a refusal of a line that reached the form some
// other way leaves with the line.
TEST_F(DocumentLimitsTest, ADiscountAboveItsDebitLineIsRefusedAtTheField) {
  DocumentForm* form = openFromMenu(ElectronicDocumentKind::debit);
  ASSERT_TRUE(form);
  typeInto(form, "reason", QStringLiteral("Intereses"));
  form->primaryButton()->click();
  runDetached(form->editLine(std::nullopt));
  DocumentRowEditor* editor = nullptr;
  ASSERT_TRUE(waitFor([&] { return (editor = openedEditor()) != nullptr; }));
  editor->input("code")->setText("INT");
  editor->input("description")->setText("Intereses");
  // The line is worth 2 × 4.5 = 9.00, so a discount of 90 is refused and one of 9 is the most it
  // takes. The limit is that of the whole line and not of one unit, which would be 4.50.
  editor->input("quantity")->setText("2");
  editor->input("unitPrice")->setText("4.5");
  editor->input("discount")->setText("90");
  chooseIva(editor, "15.0");
  editor->save();
  EXPECT_EQ(editor->input("discount")->shownMessage(), "El descuento supera el valor de la línea: hasta $9,00");
  shoot("documents_debit_discount_refused");
  EXPECT_TRUE(form->model()->lines().isEmpty());
  editor->input("discount")->setText("9");
  editor->save();
  ASSERT_TRUE(waitFor([&] { return form->model()->lines().size() == 1; }));
  // The discount takes the whole value, so there is nothing left to charge IVA on and the total is
  // 0.
  EXPECT_DOUBLE_EQ(form->model()->totals().total, 0);

  // Brings back the discount of 90 through the model, with the IVA given again as percentageCode
  // and rate, so that the submit has to find it.
  QJsonObject over = form->model()->lines()[0];
  over.insert("discount", 90);
  over.insert("percentageCode", "4");
  over.insert("rate", 15);
  form->model()->saveLine(0, over);
  form->primaryButton()->click();
  ASSERT_TRUE(waitFor([&] { return form->model()->error() && !form->model()->submitting(); }));
  EXPECT_EQ(form->model()->error(), "El descuento supera el valor de una línea.");
  const auto* banner = form->findChild<QWidget*>("DocumentFormError");
  ASSERT_TRUE(banner);
  EXPECT_TRUE(banner->isVisible());
  // The error is about this line, so removing it has to clear both the model's error and the
  // banner; a message left behind would point at a line that no longer exists.
  form->model()->removeLine(0);
  EXPECT_FALSE(form->model()->error());
  EXPECT_FALSE(banner->isVisible());
  EXPECT_TRUE(requestsTo("POST", "/billing/invoices/" + invoice.id + "/debit-notes").isEmpty());
}

// A withholding's total is what its retentions withhold: a retention that
// would carry it past twelve whole digits is refused at its base.
TEST_F(DocumentLimitsTest, AWithholdingPastTwelveDigitsIsRefusedAtTheBase) {
  DocumentForm* form = openFromMenu(ElectronicDocumentKind::retention);
  ASSERT_TRUE(form);
  form->primaryButton()->click();
  ASSERT_EQ(form->model()->step(), 1);
  // At a rate of 100 this retention withholds its whole base, 999999999999.00, which leaves 0.99
  // below the limit. The editor's row then asks for 30 % of 10, or 3.00, and is refused; 30 % of 3
  // is 0.90 and fits.
  form->model()->saveRetention(std::nullopt,
                               {.code = "1", .retentionCode = "312", .base = 999999999999.0, .rate = 100});
  runDetached(form->editTax(true, std::nullopt));
  DocumentRowEditor* editor = nullptr;
  ASSERT_TRUE(waitFor([&] { return (editor = openedEditor()) != nullptr; }));
  editor->input("code")->setText("6");
  editor->input("retentionCode")->setText("4580");
  editor->input("base")->setText("10");
  editor->input("rate")->setText("30");
  editor->save();
  EXPECT_EQ(editor->input("base")->shownMessage(),
            "El total del comprobante superaría las 12 cifras enteras que admite el SRI");
  editor->input("base")->setText("3");
  editor->save();
  ASSERT_TRUE(waitFor([&] { return form->model()->retentions().size() == 2; }));
  EXPECT_DOUBLE_EQ(form->model()->retainedTotal(), 999999999999.9);
}

// On a phone's width each form keeps its whole title and the invoice's
// number, and no step scrolls sideways: the lines' and the rows' buttons stay
// on screen.
TEST_F(DocumentMoneyTest, OnANarrowWindowTheFormsFitWithTheirButtonsOnScreen) {
  root->resize(420, 900);
  // Gives the layout faults found and the number of visible buttons that remove a row. Pending
  // layout requests are delivered first, so that the positions measured are current after a change
  // of step or rows.
  const auto faults = [](DocumentForm* form) {
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    QStringList found = labelsThatDoNotFit(form);
    // A horizontal bar with a maximum above 0 means the content is wider than its area.
    for (const QScrollArea* area : form->findChildren<QScrollArea*>()) {
      if (area->isVisible() && area->horizontalScrollBar()->maximum() > 0) found << "sideways scroll";
    }
    int removes = 0;
    for (const QToolButton* button : form->findChildren<QToolButton*>()) {
      if (!button->isVisible() || !button->toolTip().startsWith(QStringLiteral("Quitar"))) continue;
      ++removes;
      // The button's corner is mapped to the form because its own position is relative to its
      // parent. QRect's right edge is the last column inside it, so it must stay below the form's
      // width.
      const QRect place(button->mapTo(form, QPoint(0, 0)), button->size());
      if (place.left() < 0 || place.right() >= form->width()) found << button->toolTip() + " off-screen";
    }
    return std::make_pair(found, removes);
  };
  // The counts follow from the rows each case has: two lines taken from the invoice for the credit
  // note, one support tax and one retention for the withholding. A 0 leaves the count unchecked,
  // as for the debit note, which stays on its first step.
  const struct {
    ElectronicDocumentKind kind;
    QString title;
    int removes;  // the delete buttons of the step that lists rows
  } cases[] = {
      {ElectronicDocumentKind::credit, QStringLiteral("Crear nota de crédito"), 2},
      {ElectronicDocumentKind::debit, QStringLiteral("Crear nota de débito"), 0},
      {ElectronicDocumentKind::retention, QStringLiteral("Crear retención"), 2},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.title.toStdString());
    DocumentForm* form = openFromMenu(c.kind);
    ASSERT_TRUE(form);
    ASSERT_TRUE(waitFor([&] { return form->isVisible() && !form->model()->loading(); }));
    // Checked once on the first step and again after the case has moved on, because title and rows
    // can go wrong separately.
    auto [header, none] = faults(form);
    EXPECT_TRUE(header.isEmpty()) << header.join(u'\n').toStdString();
    EXPECT_EQ(form->findChild<QLabel*>("DocumentFormTitle")->text(), c.title);
    EXPECT_TRUE(form->findChild<QLabel*>("DocumentFormSubtitle")->text().endsWith(
        InvoiceNumber::display(invoice.sequential, invoice.accessKey) + u'.'));
    if (c.kind == ElectronicDocumentKind::retention) {
      form->primaryButton()->click();
      ASSERT_EQ(form->model()->step(), 1);
      // Both rows go in through the model to give the step something to list; the supplier's
      // fields stay empty because the form is not submitted.
      form->model()->saveSupportTax(std::nullopt, {.code = "2", .percentageCode = "4", .base = 36.1, .rate = 15, .value = 5.42});
      form->model()->saveRetention(std::nullopt, {.code = "1", .retentionCode = "312", .base = 36.1, .rate = 1.75});
    } else if (c.kind == ElectronicDocumentKind::credit) {
      ASSERT_TRUE(linesReady(form, 2));
      typeInto(form, "reason", QStringLiteral("Devolución"));
      form->primaryButton()->click();
      ASSERT_EQ(form->model()->step(), 1);
    }
    shoot(QStringLiteral("documents_narrow_") + QString::number(static_cast<int>(c.kind)));
    auto [rows, removes] = faults(form);
    EXPECT_TRUE(rows.isEmpty()) << rows.join(u'\n').toStdString();
    if (c.removes) {
      EXPECT_EQ(removes, c.removes);
    }
    while (form->model()->step() > 0) form->back();
    // Going back from step 0 closes the form. The wait then keeps the next case from finding this
    // one.
    form->back();
    ASSERT_TRUE(waitFor([&] { return !root->findChild<DocumentForm*>(); }));
    delete actions;
    actions = nullptr;
  }
}

// Credit notes on one invoice never return more than it carried: the form
// offers what the earlier notes left of each line, and once nothing is left
// it says so instead of offering a form.
TEST_F(DocumentMoneyTest, AnInvoiceIsCreditedAtMostWhatItCarried) {
  // Two of the three colas returned by an earlier note (which names no invoice line).
  const auto earlier = std::make_shared<DocumentSubmitCoordinator>(api, QStringLiteral("k-1"), clock);
  // Submitted through a coordinator of its own, without a form, so that the form opened next
  // starts from a server that already knows of the credit.
  ASSERT_TRUE(awaitTask(earlier->submit(creditNote({line(5, 2, 1.0)}))).success);

  DocumentForm* form = openFromMenu(ElectronicDocumentKind::credit);
  ASSERT_TRUE(form && linesReady(form, 2));
  const QList<QJsonObject> lines = form->model()->lines();
  // The rice is untouched at 2, while of the 3 colas 1 is left, worth 1.00. The form opens on what
  // remains and not on what was billed, and the limits for the editor follow the same figures.
  EXPECT_EQ(lines[0]["quantity"].toDouble(), 2);
  EXPECT_EQ(lines[1]["quantity"].toDouble(), 1);
  const auto left = form->model()->invoicedLine(1);
  ASSERT_TRUE(left);
  EXPECT_EQ(left->quantity, 1);
  EXPECT_EQ(left->value, 1.0);
  typeInto(form, "reason", QStringLiteral("Devolución del resto"));
  // The first press goes to the details and the second submits the remaining lines as they were
  // offered.
  form->primaryButton()->click();
  form->primaryButton()->click();
  ASSERT_TRUE(waitFor([&] { return documents->documents().size() == 2; }))
      << form->model()->error().value_or("").toStdString();
  ASSERT_TRUE(waitFor([&] { return !root->findChild<DocumentForm*>(); }));

  // With both lines credited in full the form still opens, but linesReady has no lines to wait
  // for, so the test waits for the model to report that nothing is left.
  form = openFromMenu(ElectronicDocumentKind::credit);
  ASSERT_TRUE(form);
  ASSERT_TRUE(waitFor([&] { return form->model()->nothingLeftToCredit() && !form->model()->loading(); }))
      << form->model()->error().value_or("").toStdString();
  EXPECT_TRUE(form->model()->lines().isEmpty());
  const auto* nothing = form->findChild<LoadStateView*>("NothingLeftToCredit");
  ASSERT_TRUE(nothing && nothing->isVisible());
  EXPECT_EQ(nothing->title(), "Nada por acreditar");
  EXPECT_TRUE(nothing->message().contains("ya se acreditó por completo")) << nothing->message().toStdString();
  EXPECT_EQ(form->primaryButton()->text(), "Cerrar");
  shoot("documents_credit_nothing_left");
  // The primary button now closes the dialog. The count of documents checked last shows that
  // pressing it sent nothing.
  form->primaryButton()->click();
  EXPECT_TRUE(waitFor([&] { return !root->findChild<DocumentForm*>(); }));
  EXPECT_EQ(documents->documents().size(), 2);
}

// A credit note's line gives back the IVA its invoice line charged: changed
// in the line editor to another rate, the editor says why and keeps the row;
// back at the invoice's rate it is saved.
TEST_F(DocumentLimitsTest, TheLineEditorRefusesAnotherIvaThanTheInvoiceCharged) {
  // A single line billed at IVA 0: 3 × 16.90 = 50.70, which is also the total expected once the
  // right rate is back.
  invoice = issueInvoice({{catalogueProductId(1), 3, 16.90}});
  DocumentForm* form = openFromMenu(ElectronicDocumentKind::credit);
  ASSERT_TRUE(form && linesReady(form, 1));
  typeInto(form, "reason", QStringLiteral("Devolución"));
  form->primaryButton()->click();
  runDetached(form->editLine(0));
  DocumentRowEditor* editor = nullptr;
  ASSERT_TRUE(waitFor([&] { return (editor = openedEditor()) != nullptr; }));
  // The refused rate leaves the editor open with the message at the IVA field, so the rate can be
  // put right without typing the row again.
  chooseIva(editor, "15.0");
  editor->save();
  EXPECT_EQ(editor->ivaField()->shownMessage(),
            "La factura cobró esta línea con IVA 0 %: la nota de crédito devuelve esos impuestos.");
  shoot("documents_credit_line_other_iva");
  chooseIva(editor, "0.0");
  editor->save();
  ASSERT_TRUE(waitFor([&] { return !openedEditor(); }));
  // Read from the line's taxes, to show that the save kept the invoice's rate and not the one
  // tried before.
  EXPECT_EQ(form->model()->lines()[0]["taxes"][0]["rate"].toDouble(), 0);
  EXPECT_DOUBLE_EQ(form->model()->totals().total, 50.70);
}

// The details step's and the line editor's buttons take the theme's look:
// in the dark theme none of them is a light block with light text.
TEST_F(DocumentLimitsTest, TheLineButtonsFollowTheDarkTheme) {
  AppTheme::apply(root.get(), AppTheme::dark());
  DocumentForm* form = openFromMenu(ElectronicDocumentKind::debit);
  ASSERT_TRUE(form);
  form->model()->goToStep(1);
  // Averages the lightness, from 0 to 1, of the pixels the button really paints, so a style that
  // is set but not applied would still be noticed. The floor of 1 on the divisor avoids dividing
  // by zero when the image is empty.
  const auto lightness = [](QPushButton* button) {
    const QImage image = button->grab().toImage();
    double sum = 0;
    for (int y = 0; y < image.height(); ++y) {
      for (int x = 0; x < image.width(); ++x) sum += QColor(image.pixel(x, y)).lightnessF();
    }
    return sum / std::max(1, image.width() * image.height());
  };
  QList<QPushButton*> buttons;
  ASSERT_TRUE(waitFor([&] {
    // The list is emptied on each pass of the wait, so a button is not gathered twice and none is
    // kept from a pass that came too early.
    buttons.clear();
    for (QPushButton* button : form->findChildren<QPushButton*>()) {
      if (button->isVisible() && button->text() == QStringLiteral("Agregar detalle")) buttons << button;
    }
    return !buttons.isEmpty();
  }));
  runDetached(form->editLine(std::nullopt));
  DocumentRowEditor* editor = nullptr;
  ASSERT_TRUE(waitFor([&] { return (editor = openedEditor()) != nullptr; }));
  buttons << editor->findChildren<QPushButton*>();
  // A light block would average close to 1, while light text on a dark button covers too few
  // pixels to reach 0.6. The editor's buttons are held to the same limit as the step's.
  for (QPushButton* button : buttons) EXPECT_LT(lightness(button), 0.6) << button->text().toStdString();
}

}  // namespace
}  // namespace tallora::testing
