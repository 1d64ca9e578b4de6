/*
 * Drives the point of sale's customer picker with key presses and clicks, then checks that picker,
 * customer column and invoice draft agree on the sale's customer. Most tests open the picker, type
 * an identification or press a button, advance the fixture's clock so the lookup can go on, and
 * wait for the flow's state or the widget to settle. A case that needs an unusual server answer
 * queues it in the sandbox before its lookup starts. Pickers are mostly held in QPointer, because
 * closing destroys them and the pointer turning null is how a test sees it.
 */
#include "core/providers/provider_scope.h"
#include "features/customer/presentation/widgets/customer_form.h"
#include "features/pos/presentation/pages/pos_page.h"
#include "features/pos/presentation/views/pos_customer_panel.h"
#include "features/pos/presentation/views/pos_desktop_view.h"
#include "features/pos/presentation/views/pos_invoice_details_panel.h"
#include "features/pos/presentation/widgets/pos_customer_card.h"
#include "features/pos/presentation/widgets/pos_customer_picker.h"
#include "features/pos/presentation/widgets/pos_customer_picker_presenter.h"
#include "features/pos/presentation/widgets/pos_customer_search.h"
#include "features/pos/presentation/widgets/pos_product_picker.h"
#include "pos/pos_page_fixture.h"
#include "presentation/theme/app_theme.h"
#include "presentation/widgets/barrier_dialog.h"
#include "presentation/widgets/form/product_form_field.h"
#include "presentation/widgets/overlay_host.h"
#include "support/screenshots.h"

#include <QApplication>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QToolButton>
#include <QVBoxLayout>

namespace tallora::testing {
namespace {

using namespace std::chrono_literals;

// The point of sale's page in a themed window, the customer picker opened
// from its customer column.
class PosCustomerPickerTest : public PosPageFixture {
 protected:
  PosCustomerPanel* panel() const { return page->desktopView()->customerPanel(); }
  QLineEdit* codeField() const { return page->desktopView()->detailsPanel()->picker()->field(); }

  // Opens the picker from the column's tile, by the keyboard.
  PosCustomerPicker* openPicker() {
    // The column offers a different button once the sale has a customer, so the flow's state
    // decides which one receives the key. The result is null when no picker appeared; callers
    // assert on it before using it.
    QPushButton* tile = flow()->state().customer ? panel()->changeButton() : panel()->selectButton();
    QTest::keyClick(tile, Qt::Key_Space);
    auto* picker = root->findChild<PosCustomerPicker*>();
    // Lets the events queued by the opening run, so that callers start with a picker that has
    // handled them.
    if (picker) QCoreApplication::processEvents();
    return picker;
  }

  // Esc closes it; true once it is gone.
  bool closeWithEscape(QPointer<PosCustomerPicker> picker) {
    // A picker that has already gone counts as closed, which also keeps the key press below from
    // going through a null pointer.
    if (!picker) return true;
    QTest::keyClick(picker->search()->field(), Qt::Key_Escape);
    // The parameter is a QPointer, so it clears itself when the widget is destroyed; a raw pointer
    // would dangle here and never turn null.
    return waitFor([&] { return picker.isNull(); });
  }

  // A customer page holding only `rows`, as the customer list reads it.
  static sandbox::SandboxResponse page_(const QJsonArray& rows) {
    // Both totals follow the rows, so an empty array describes a consistent single page with no
    // customers, which is how the "missing" cases are made.
    const QJsonObject content{{"content", rows},  {"number", 0}, {"size", 25},      {"totalElements", rows.size()},
                              {"totalPages", 1},  {"first", true}, {"last", true}, {"numberOfElements", rows.size()}};
    return SandboxCustomers::wrapped(sandbox::envelope(content));
  }

  // A stored customer that carries the final consumer's identification but keeps its own id and
  // other data. A search by identification therefore finds it, and only a further check of the
  // record can tell it from the real final consumer.
  QJsonObject impostor() const {
    QJsonObject row = customers->customers().at(5);
    row.insert("identification", kFinalConsumerIdentification);
    return row;
  }

  void shoot(QWidget* widget, const QString& name) {
    // Pending layout and paint events are handled first, so that the picture shows the state the
    // test has just produced.
    QCoreApplication::processEvents();
    saveShot(widget, QStringLiteral("cust-") + name);
  }
};

// Runs one lookup per case and compares everything the picker can show, as well as the sale's
// customer. Fields left empty in a case are checked too: an error must leave no found title, no
// offer to register and no customer.
TEST_F(PosCustomerPickerTest, EachOutcomeShowsItsOwnMessage) {
  const Customer wanted = customerRecord(1);
  const QString kFinalConsumerId = SandboxCustomers::kFinalConsumerId;
  struct Case {
    const char* what;
    // An empty function means that the sandbox answers from its own customers.
    std::function<void()> arrange;
    QString typed;  // empty: the final-consumer button
    QString message;
    QString foundTitle;
    QString unregistered;
    QString selected;  // the sale's customer afterwards
    bool holdSearch = false;
  };
  // The typed texts also pin how input is normalised: " 0000000001 " is reported without its
  // blanks, and "999999-9999999" is treated as 9999999999999, hyphen removed, so it gets the final
  // consumer's check too. Typing that identification and pressing the button give differently
  // worded errors for the same reply.
  const QList<Case> cases{
      {"found", {}, wanted.identification, {}, "Cliente encontrado", {}, wanted.id},
      {"not registered", {}, " 0000000001 ", {}, {}, "No existe un cliente registrado con la identificación 0000000001.", {}},
      {"final consumer typed", {}, "  9999999999999 ", {}, "Consumidor final", {}, kFinalConsumerId},
      {"another record typed as the final consumer",
       [&] { customers->replyOnce("GET /customers", page_(QJsonArray{impostor()})); }, "9999999999999",
       "El registro encontrado con la identificación 9999999999999 no corresponde a Consumidor Final.", {}, {}, {}},
      {"another record, the final consumer's identification typed with a hyphen",
       [&] { customers->replyOnce("GET /customers", page_(QJsonArray{impostor()})); }, "999999-9999999",
       "El registro encontrado con la identificación 9999999999999 no corresponde a Consumidor Final.", {}, {}, {}},
      {"final consumer typed, missing", [&] { customers->replyOnce("GET /customers", page_(QJsonArray{})); },
       "9999999999999",
       "No se encontró el registro de Consumidor Final. Este cliente debe existir previamente en el sistema.", {}, {}, {}},
      {"final-consumer button, another record",
       [&] { customers->replyOnce("GET /customers", page_(QJsonArray{impostor()})); }, {},
       "El registro encontrado no corresponde a Consumidor Final.", {}, {}, {}},
      {"final-consumer button, missing", [&] { customers->replyOnce("GET /customers", page_(QJsonArray{})); }, {},
       "No se encontró el registro de Consumidor Final. Verifique la configuración del sistema.", {}, {}, {}},
      {"refused by the server",
       [&] {
         // The reply has an error status and a message of its own; the picker is expected to show
         // that message word for word.
         customers->replyOnce("GET /customers",
                              sandbox::SandboxResponse::json(QJsonObject{{"success", false},
                                                                         {"code", "CUSTOMERS_UNAVAILABLE"},
                                                                         {"message", "El servicio de clientes no responde."}},
                                                             503));
       },
       "1700000001", "El servicio de clientes no responde.", {}, {}, {}},
      {"timed out", [&] { customers->holdReplies("GET /customers"); }, "1700000002",
       PosFlowNotifier::kCustomerLookupTimedOut, {}, {}, {}, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The previous case may have left a customer in the sale. A new sale removes it, so the final
    // checks see only what this case selected.
    flow()->newSale();
    // Every case reads a fresh page of customers.
    awaitTask(notifier()->clearSearch());
    // Arranged after the refresh above, because a one-time reply to GET /customers would otherwise
    // be used up by that refresh instead of the picker's lookup.
    if (c.arrange) c.arrange();
    QPointer<PosCustomerPicker> picker = openPicker();
    ASSERT_TRUE(picker);
    // Focus arrives through the event loop, so it is waited for before typing.
    ASSERT_TRUE(waitFor([&] { return picker->search()->field()->hasFocus(); }));
    if (c.typed.isEmpty()) {
      QTest::keyClick(picker->finalConsumerButton(), Qt::Key_Space);
    } else {
      QTest::keyClicks(picker->search()->field(), c.typed);
      QTest::keyClick(picker->search()->field(), Qt::Key_Return);
    }
    // While the lookup runs, nothing else starts one.
    EXPECT_TRUE(flow()->state().isResolvingCustomer);
    // These hold before the clock moves: the key press alone must put the picker into its busy
    // state, with the final-consumer button disabled against a second lookup.
    EXPECT_TRUE(picker->search()->showsSpinner());
    EXPECT_FALSE(picker->finalConsumerButton()->isEnabled());
    EXPECT_TRUE(picker->progress()->isVisible());
    clock.advance(350ms);
    if (c.holdSearch) {
      // The request must have reached the sandbox before the timeout is played out; otherwise the
      // case would not show a lookup abandoned while its reply was pending.
      ASSERT_TRUE(waitFor([&] { return customers->heldReplies() == 1; }));
      clock.advance(PosFlowNotifier::kCustomerLookupTimeout);
    }
    ASSERT_TRUE(waitFor([&] { return !flow()->state().isResolvingCustomer; }));
    if (c.holdSearch) {
      // Holding stops before the kept reply is released, so the hold does not outlast this case.
      customers->stopHolding("GET /customers");
      customers->releaseHeldReplies();
    }
    // A result that needs reading, whether found, unregistered or an error, must leave the picker
    // open.
    ASSERT_TRUE(picker);
    // A missing error reads as an empty string, so one comparison covers both the failing cases
    // and those that expect no error.
    EXPECT_EQ(picker->errorMessage().value_or(QString()), c.message);
    EXPECT_EQ(picker->foundTitle(), c.foundTitle);
    EXPECT_EQ(picker->unregisteredText(), c.unregistered);
    EXPECT_EQ(picker->registerButton()->isVisible(), !c.unregistered.isEmpty());
    // The flow's customer and the draft's customer id are compared with the same value, since the
    // invoice is made from the draft and must not differ from what the page shows.
    EXPECT_EQ(flow()->state().customer ? flow()->state().customer->id : QString(), c.selected);
    EXPECT_EQ(draft().customerId.value_or(QString()), c.selected);
    // Each case ends without a picker, so the next search by type cannot find an old one.
    ASSERT_TRUE(closeWithEscape(picker));
  }
}

// Follows the sale's customer through three inputs: blanks, which do nothing; an identification,
// which needs a confirming click to close; and the final-consumer button, which closes the picker
// by itself.
TEST_F(PosCustomerPickerTest, TheChosenCustomerIsTheSalesAndTheProductSearchTakesTheKeyboard) {
  // Blanks only: nothing to search, nothing asked of the server.
  QPointer<PosCustomerPicker> picker = openPicker();
  ASSERT_TRUE(picker);
  // The count is taken once the picker is open, so requests made earlier do not disturb the
  // comparison.
  const int before = listRequests();
  QTest::keyClicks(picker->search()->field(), QStringLiteral("   "));
  EXPECT_FALSE(picker->search()->searchButton()->isEnabled());
  QTest::keyClick(picker->search()->field(), Qt::Key_Return);
  EXPECT_FALSE(flow()->state().isResolvingCustomer);
  EXPECT_EQ(listRequests(), before);
  ASSERT_TRUE(picker);

  // Found: shown in its card, already the sale's customer; Enter on
  // "Seleccionar cliente" closes the picker with it.
  const Customer wanted = customerRecord(2);
  // The three blanks are still in the field and would otherwise precede the identification.
  picker->search()->field()->clear();
  QTest::keyClicks(picker->search()->field(), wanted.identification);
  QTest::keyClick(picker->search()->field(), Qt::Key_Return);
  clock.advance(350ms);
  ASSERT_TRUE(waitFor([&] { return picker->foundCustomer().has_value(); }));
  EXPECT_EQ(picker->card()->nameText(), wanted.name.trimmed());
  // For this name the avatar is simply its first character in upper case, taken after trimming.
  EXPECT_EQ(picker->card()->avatarText(), wanted.name.trimmed().left(1).toUpper());
  EXPECT_EQ(picker->card()->detailTexts().first(), wanted.identification);
  shoot(picker->window(), QStringLiteral("picker-found-light"));
  // Clearing the text keeps what was found and gives the field the keyboard again.
  picker->search()->clearButton()->click();
  // Clearing affects only the text; the result stays, so the select button below still has a
  // customer to close with.
  EXPECT_TRUE(picker->search()->field()->text().isEmpty());
  EXPECT_TRUE(picker->foundCustomer().has_value());
  EXPECT_TRUE(waitFor([&] { return picker->search()->field()->hasFocus(); }));
  picker->selectButton()->click();
  ASSERT_TRUE(waitFor([&] { return picker.isNull(); }));
  EXPECT_EQ(flow()->state().customer->id, wanted.id);
  // Closing must hand the keyboard to the product code field, so that the cashier can go on typing
  // products. The names streamed after the check are evaluated only if it fails, and tell which
  // widget and window had the focus.
  EXPECT_TRUE(waitFor([&] { return codeField()->hasFocus(); }))
      << (QApplication::focusWidget() ? QApplication::focusWidget()->metaObject()->className() : "none") << " "
      << (QApplication::activeWindow() ? QApplication::activeWindow()->metaObject()->className() : "none");
  EXPECT_EQ(panel()->customerRows()[0], qMakePair(QStringLiteral("Nombre / razón social"), wanted.name.trimmed()));

  // "Cambiar cliente", then the final consumer by its button: selected, closed,
  // the products next.
  codeField()->clearFocus();
  // The code field gave up its focus just before, so the last check of this test cannot pass on
  // focus left from the first selection. The sale has a customer now, so this opening goes through
  // the change button.
  picker = openPicker();
  ASSERT_TRUE(picker);
  QTest::keyClick(picker->finalConsumerButton(), Qt::Key_Space);
  clock.advance(350ms);
  // No select click is made: with the right record found, the button's lookup closes the picker on
  // its own.
  ASSERT_TRUE(waitFor([&] { return picker.isNull(); }));
  EXPECT_TRUE(flow()->state().customer->isFinalConsumer());
  EXPECT_TRUE(waitFor([&] { return codeField()->hasFocus(); }));
}

// Shows that the lookup belongs to the flow and not to the widget that started it: destroying the
// picker neither cancels the lookup nor loses its customer.
TEST_F(PosCustomerPickerTest, APickerClosedDuringItsLookupShowsNothingMoreButTheFlowStillSelects) {
  const Customer wanted = customerRecord(4);
  QPointer<PosCustomerPicker> picker = openPicker();
  ASSERT_TRUE(picker);
  QTest::keyClicks(picker->search()->field(), wanted.identification);
  QTest::keyClick(picker->search()->field(), Qt::Key_Return);
  // Guards the point of the test: the lookup has to be running when the picker closes.
  ASSERT_TRUE(flow()->state().isResolvingCustomer);
  ASSERT_TRUE(closeWithEscape(picker));
  // The clock moves only once the picker is gone, so the result arrives with no picker to receive
  // it.
  clock.advance(350ms);
  ASSERT_TRUE(waitFor([&] { return flow()->state().customer.has_value(); }));
  EXPECT_EQ(flow()->state().customer->id, wanted.id);
  EXPECT_TRUE(panel()->changeButton()->isVisible());
}

// Goes from an unknown identification to the customer form twice, first cancelling it and then
// submitting it. The same identification serves both rounds, as a cancelled form must not register
// it.
TEST_F(PosCustomerPickerTest, AnUnregisteredCustomerIsRegisteredInTheCustomerFormAndBecomesTheSalesCustomer) {
  const QString identification = QStringLiteral("2300112204");
  // The form cancelled: the sale keeps its customer, none.
  {
    QPointer<PosCustomerPicker> picker = openPicker();
    ASSERT_TRUE(picker);
    QTest::keyClicks(picker->search()->field(), identification);
    QTest::keyClick(picker->search()->field(), Qt::Key_Return);
    clock.advance(350ms);
    ASSERT_TRUE(waitFor([&] { return picker->unregisteredIdentification().has_value(); }));
    picker->registerButton()->click();
    ASSERT_TRUE(waitFor([&] { return picker.isNull(); }));
    // The form waits for this delay after the picker closes, so without the advance the wait below
    // would find nothing.
    clock.advance(PosCustomerPicker::kFormDelay);
    QPointer<CustomerForm> form;
    ASSERT_TRUE(waitFor([&] { return (form = root->findChild<CustomerForm*>()) != nullptr; }));
    QPushButton* cancel = nullptr;
    // The form's cancel button is recognised by its visible text, so a change of that label breaks
    // this search.
    for (QPushButton* button : form->findChildren<QPushButton*>()) {
      if (button->text() == QStringLiteral("Cancelar")) cancel = button;
    }
    ASSERT_NE(cancel, nullptr);
    cancel->click();
    ASSERT_TRUE(waitFor([&] { return form.isNull(); }));
    EXPECT_FALSE(flow()->state().customer);
    // Cancelling must leave the server untouched as well as the sale.
    EXPECT_EQ(hits("POST /customers"), 0);
  }

  QPointer<PosCustomerPicker> picker = openPicker();
  ASSERT_TRUE(picker);
  QTest::keyClicks(picker->search()->field(), identification);
  QTest::keyClick(picker->search()->field(), Qt::Key_Return);
  clock.advance(350ms);
  ASSERT_TRUE(waitFor([&] { return picker->unregisteredIdentification().has_value(); }));
  shoot(picker->window(), QStringLiteral("picker-unregistered-light"));

  // The picker closes first; the form opens once its closing is over.
  picker->registerButton()->click();
  ASSERT_TRUE(waitFor([&] { return picker.isNull(); }));
  // Checked before the clock moves, to prove that the form does not open while the picker's
  // closing is still going on.
  EXPECT_EQ(root->findChild<CustomerForm*>(), nullptr);
  clock.advance(PosCustomerPicker::kFormDelay);
  CustomerForm* form = nullptr;
  ASSERT_TRUE(waitFor([&] { return (form = root->findChild<CustomerForm*>()) != nullptr; }));
  // Ten digits suggest a national id, so the form opens with that type already chosen.
  EXPECT_EQ(form->selectedType(), CustomerIdentificationType::nationalId);
  // Finds a form field by its object name: the key "name" gives "field-name". An unknown key gives
  // null.
  const auto field = [form](const char* key) {
    return form->findChild<ProductFormField*>(QStringLiteral("field-") + QLatin1String(key));
  };
  // The identification comes over from the picker; the test types only the remaining fields.
  EXPECT_EQ(field("identification")->lineEdit()->text(), identification);
  QTest::keyClicks(field("name")->lineEdit(), QStringLiteral("Rosa Quishpe"));
  QTest::keyClicks(field("address")->lineEdit(), QStringLiteral("Av. Quitumbe, Quito"));
  QTest::keyClicks(field("email")->lineEdit(), QStringLiteral("rosa@correo.ec"));
  QTest::keyClicks(field("phone")->lineEdit(), QStringLiteral("0991234567"));
  form->submit();
  ASSERT_TRUE(waitFor([&] { return flow()->state().customer.has_value(); }));
  EXPECT_EQ(flow()->state().customer->identification, identification);
  EXPECT_EQ(flow()->state().customer->name, "Rosa Quishpe");
  EXPECT_EQ(draft().customerId, flow()->state().customer->id);
  const auto& stored = customers->customers();
  // Looks in the sandbox's own records, so the new customer is known to have reached the server
  // and not just the page.
  EXPECT_TRUE(std::any_of(stored.begin(), stored.end(), [&](const QJsonObject& row) {
    return row.value("identification").toString() == identification;
  }));
  ASSERT_TRUE(waitFor([&] { return root->findChild<CustomerForm*>() == nullptr; }));
  EXPECT_TRUE(waitFor([&] { return codeField()->hasFocus(); }));
}

// Selects the final consumer from the column with F4, without the picker. Errors come as a message
// signal here, and the sale must stay without a customer unless the record passes the check.
TEST_F(PosCustomerPickerTest, TheColumnsFinalConsumerIsSelectedOnlyOnceCheckedAndSaysWhatWentWrong) {
  struct Case {
    const char* what;
    // No value leaves the sandbox's own answer in place, which holds the real final consumer.
    std::optional<sandbox::SandboxResponse> reply;
    QString message;
  };
  const QList<Case> cases{
      {"another record", page_(QJsonArray{impostor()}), "El registro encontrado no corresponde a Consumidor Final."},
      {"missing", page_(QJsonArray{}), "No se encontró el registro de Consumidor Final."},
      {"refused by the server",
       sandbox::SandboxResponse::json(QJsonObject{{"success", false},
                                                  {"code", "CUSTOMERS_UNAVAILABLE"},
                                                  {"message", "El servicio de clientes no responde."}},
                                      503),
       "El servicio de clientes no responde."},
      {"the final consumer", std::nullopt, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    flow()->newSale();
    awaitTask(notifier()->clearSearch());
    if (c.reply) customers->replyOnce("GET /customers", *c.reply);
    // The spy is created anew in each case, so its count covers this case's messages only.
    QSignalSpy messages(panel(), &PosCustomerPanel::messageShown);
    QTest::keyClick(codeField(), Qt::Key_F4);
    EXPECT_FALSE(panel()->finalConsumerButton()->isEnabled());
    EXPECT_TRUE(panel()->resolvingBar()->isVisible());
    clock.advance(350ms);
    ASSERT_TRUE(waitFor([&] { return !flow()->state().isResolvingCustomer; }));
    // An empty message marks the successful case, which must also be a silent one.
    if (c.message.isEmpty()) {
      EXPECT_TRUE(flow()->state().customer->isFinalConsumer());
      EXPECT_EQ(draft().customerId, SandboxCustomers::kFinalConsumerId);
      EXPECT_TRUE(messages.isEmpty());
    } else {
      // The size is asserted before the first signal is read; indexing an empty spy would be
      // invalid. The error must be told exactly once.
      ASSERT_EQ(messages.size(), 1);
      EXPECT_EQ(messages.at(0).at(0).toString(), c.message);
      EXPECT_FALSE(flow()->state().customer);
      EXPECT_FALSE(draft().customerId);
    }
  }
}

TEST_F(PosCustomerPickerTest, F3OpensThePickerFromWhereverTheCashierTypes) {
  codeField()->setFocus();
  // The key goes to the product code field, not to the column, so the shortcut has to work away
  // from the customer tile.
  QTest::keyClick(codeField(), Qt::Key_F3);
  QPointer<PosCustomerPicker> picker = root->findChild<PosCustomerPicker*>();
  ASSERT_TRUE(picker);
  ASSERT_TRUE(waitFor([&] { return picker->search()->field()->hasFocus(); }));
  EXPECT_TRUE(closeWithEscape(picker));
}

// Opens the picker in a second window that shares the fixture's container, so its choice reaches
// the same flow as the main page's.
TEST_F(PosCustomerPickerTest, InANarrowWindowThePickerIsABottomSheet) {
  QWidget narrow;
  // Providers, theme and overlay mark are all in place before the picker is shown, since it is
  // opened on this window and not on the fixture's page.
  ProviderScope::bind(&narrow, container.get());
  AppTheme::apply(&narrow, AppTheme::light());
  OverlayHost::mark(&narrow);
  narrow.resize(600, 820);
  narrow.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&narrow));
  // The task is kept, because its result is the chosen customer; it is awaited only after the
  // button has been pressed.
  auto shown = PosCustomerPickerPresenter::show(&narrow);
  QPointer<PosCustomerPicker> picker = narrow.findChild<PosCustomerPicker*>();
  ASSERT_TRUE(picker);
  // With no barrier dialog in the window, the picker is not being shown as a dialog.
  EXPECT_EQ(narrow.findChild<BarrierDialog*>(), nullptr);
  shoot(&narrow, QStringLiteral("picker-sheet-light"));
  QTest::keyClick(picker->finalConsumerButton(), Qt::Key_Space);
  clock.advance(350ms);
  const std::optional<Customer> chosen = awaitTask(std::move(shown));
  ASSERT_TRUE(chosen);
  EXPECT_TRUE(chosen->isFinalConsumer());
  EXPECT_TRUE(flow()->state().customer->isFinalConsumer());
}

// Ten digits give a national id and thirteen a RUC; nine or eleven digits, or a letter among them,
// give no type. The last text has thirteen characters but ends in a full-width one, so only ASCII
// digits may count.
TEST_F(PosCustomerPickerTest, TheIdentificationSuggestsTheFormsType) {
  EXPECT_EQ(PosCustomerPicker::identificationTypeOf("1712345678"), CustomerIdentificationType::nationalId);
  EXPECT_EQ(PosCustomerPicker::identificationTypeOf("1790012345001"), CustomerIdentificationType::ruc);
  for (const char* other : {"171234567", "17123456789", "P1234567", "17123456a8", "179001234500１"}) {
    EXPECT_EQ(PosCustomerPicker::identificationTypeOf(QString::fromUtf8(other)), std::nullopt) << other;
  }
  // Blanks around the name are skipped, and a name of blanks gives "?". An accent stored as a
  // separate combining mark stays with its letter, so the initial here is two code points long.
  EXPECT_EQ(PosCustomerCard::initialOf(" ana"), "A");
  EXPECT_EQ(PosCustomerCard::initialOf("   "), "?");
  EXPECT_EQ(PosCustomerCard::initialOf(QString::fromUtf8("e\xcc\x81lida")), QString::fromUtf8("E\xcc\x81"));
}

TEST_F(PosCustomerPickerTest, ColumnAndPickerInLightAndDark) {
  for (const bool dark : {false, true}) {
    const QString theme = dark ? QStringLiteral("dark") : QStringLiteral("light");
    // The light page is destroyed before the new sale starts and the dark page is built, so that
    // the second round begins without a page or customer from the first.
    if (dark) {
      root.reset();
      flow()->newSale();
      openPage(AppTheme::dark());
    }
    shoot(root.get(), QStringLiteral("column-empty-") + theme);
    EXPECT_TRUE(panel()->contextText().contains("Matriz"));
    EXPECT_TRUE(panel()->contextText().contains("Caja 1"));
    QPointer<PosCustomerPicker> picker = openPicker();
    ASSERT_TRUE(picker);
    // This identification is not registered, so the first picture shows the offer to register.
    QTest::keyClicks(picker->search()->field(), QStringLiteral("0000000009"));
    QTest::keyClick(picker->search()->field(), Qt::Key_Return);
    clock.advance(350ms);
    ASSERT_TRUE(waitFor([&] { return picker->unregisteredIdentification().has_value(); }));
    shoot(picker->window(), QStringLiteral("picker-") + theme);
    // The final consumer's own check refuses another record, in the error box.
    customers->replyOnce("GET /customers", page_(QJsonArray{impostor()}));
    QTest::keyClick(picker->finalConsumerButton(), Qt::Key_Space);
    clock.advance(350ms);
    ASSERT_TRUE(waitFor([&] { return picker->errorMessage().has_value(); }));
    shoot(picker->window(), QStringLiteral("picker-error-") + theme);
    ASSERT_TRUE(closeWithEscape(picker));
    // A customer with every row: name, type, identification, address, e-mail, phone.
    awaitTask(notifier()->clearSearch());
    // Selected directly in the flow, as this part is about the column alone; the list was
    // refreshed just above, so the index refers to a fresh page.
    flow()->selectCustomer(notifier()->state().customers.at(3));
    EXPECT_EQ(panel()->customerRows().size(), 6);
    shoot(root.get(), QStringLiteral("column-customer-") + theme);
  }
}

}  // namespace
}  // namespace tallora::testing
