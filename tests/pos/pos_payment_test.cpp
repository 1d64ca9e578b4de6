/*
 * Drives the checkout column through real key presses and clicks and checks the result on both
 * sides: the texts and focus on screen, and the draft, quote and invoice of the sale behind them.
 * Most tests call open(), which starts the sale before the column is built, then bring up the
 * configuration tab and, where needed, the payment conditions form. The window and the flow
 * controllers share the fixture's container, so a change made on either side has to show on the
 * other. Time for the automatic quote comes from the fixture's clock, which a test advances
 * itself, while slow server replies are waited for with waitFor.
 */
#include "core/auth/session_providers.h"
#include "core/providers/provider_scope.h"
#include "features/pos/presentation/views/pos_checkout_panel.h"
#include "features/pos/presentation/widgets/pos_checkout_tab.h"
#include "features/pos/presentation/widgets/pos_checkout_tabs.h"
#include "features/pos/presentation/widgets/pos_payment_configuration.h"
#include "features/pos/presentation/widgets/pos_payment_details_form.h"
#include "features/pos/presentation/widgets/pos_payment_details_tile.h"
#include "features/pos/presentation/widgets/pos_processing_indicator.h"
#include "features/pos/presentation/widgets/pos_processing_progress.h"
#include "features/pos/presentation/widgets/pos_read_only_emission_location.h"
#include "pos/pos_fixture.h"
#include "presentation/theme/app_theme.h"
#include "presentation/widgets/barrier_dialog.h"
#include "presentation/widgets/bottom_sheet_overlay.h"
#include "presentation/widgets/form/product_form_dropdown.h"
#include "presentation/widgets/form/product_form_field.h"
#include "presentation/widgets/overlay_host.h"
#include "presentation/widgets/progress_ring.h"
#include "support/sandbox_sessions.h"
#include "support/screenshots.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QVBoxLayout>

namespace tallora::testing {
namespace {

using namespace std::chrono_literals;

// The checkout column alone in a themed window bound to the app's container,
// on a sale started on "Caja 1" of "Matriz". The window's width decides how
// the payment conditions open.
class PosPaymentTest : public PosFixture {
 protected:
  // The window is bound to the fixture's container, so it is destroyed before the base tear-down
  // runs. The test of the processing indicators never calls open(), and resetting an empty pointer
  // does nothing.
  void TearDown() override {
    root.reset();
    PosFixture::TearDown();
  }

  // Signs in with `role` (none: nobody signed in), opens the column `width`
  // wide and starts the sale.
  void open(int width, bool dark = false, std::optional<QString> role = QStringLiteral("OWNER")) {
    // Without a role the column starts with nobody signed in. A test can still activate a session
    // later and watch the open column react to it.
    if (role) {
      container->read(sessionProvider)
          ->activateStagedSession(sandboxSession(*sandbox, QStringLiteral("user-1"), QStringLiteral("tenant-1"),
                                                 QStringLiteral("Ana Mora"), *role));
    }
    // The sale is started before the column exists, so the column is first built over a flow that
    // is already initialized. An ASSERT that fails here leaves only this function, and the test
    // that called open() carries on.
    ASSERT_TRUE(awaitTask(flow()->initialize()));
    root = std::make_unique<QWidget>();
    // Container, theme and overlay mark are put on the window before the column joins it. The
    // column is created without a parent and gets one in addWidget, so by then its ancestor is
    // fully set up.
    ProviderScope::bind(root.get(), container.get());
    AppTheme::apply(root.get(), dark ? AppTheme::dark() : AppTheme::light());
    OverlayHost::mark(root.get());
    auto* layout = new QVBoxLayout(root.get());
    layout->setContentsMargins(0, 0, 0, 0);
    panel = new PosCheckoutPanel;
    layout->addWidget(panel);
    root->resize(width, 760);
    root->show();
    root->activateWindow();
    // A widget reports hasFocus() only in the active window. The focus checks in these tests would
    // fail without this wait.
    ASSERT_TRUE(QTest::qWaitForWindowActive(root.get()));
  }

  PosPaymentConfiguration* configuration() const { return panel->paymentConfiguration(); }
  PosPaymentDetailsTile* tile() const { return configuration()->detailsTile(); }

  // "Configuración extra" by the keyboard: focus on its tab, Enter.
  void showConfiguration() {
    // Tab 0 holds the totals and tab 1 the configuration. The last wait also covers the fade
    // between them, so that a caller does not act on a tab still coming into view.
    panel->tabs()->tab(1)->setFocus();
    QTest::keyClick(panel->tabs()->tab(1), Qt::Key_Return);
    ASSERT_EQ(panel->tabs()->currentIndex(), 1);
    ASSERT_TRUE(waitFor([&] { return configuration()->isVisible() && !panel->tabs()->isFading(); }));
  }

  // Looks through every widget of the application, because the form opens in a dialog or a sheet
  // and not at a fixed place under the column. A form that exists but is hidden does not count,
  // and null means none is on screen.
  static PosPaymentDetailsForm* shownForm() {
    for (QWidget* widget : QApplication::allWidgets()) {
      if (auto* form = qobject_cast<PosPaymentDetailsForm*>(widget); form && form->isVisible()) return form;
    }
    return nullptr;
  }

  // Opens the payment conditions from their row with Enter.
  PosPaymentDetailsForm* openForm() {
    // Returns null both when no form appears and when its term field never takes the focus, so
    // callers assert the result before using it. Waiting for the focus matters: a late focus
    // change would otherwise move the cursor away while a test is typing.
    tile()->setFocus();
    QTest::keyClick(tile(), Qt::Key_Return);
    if (!waitFor([] { return shownForm() != nullptr; })) return nullptr;
    PosPaymentDetailsForm* form = shownForm();
    return waitFor([form] { return form->termField()->entry()->hasFocus(); }) ? form : nullptr;
  }

  // The form is gone and what it saved is in the sale.
  bool formClosed() {
    // The configuration must have finished editing and no form may still be visible. The second
    // condition is checked once, after the wait, so a form that lingers on screen counts as a
    // failure.
    return waitFor([&] { return !configuration()->isEditingDetails(); }) && shownForm() == nullptr;
  }

  // Climbs from the form to its top-level ancestor and names the first container it meets. A form
  // under neither kind gives "nowhere", which matches no expected value and so fails the
  // comparison.
  static QString presentation(QWidget* form) {
    for (QWidget* up = form; up; up = up->parentWidget()) {
      if (qobject_cast<BarrierDialog*>(up)) return QStringLiteral("dialog");
      if (qobject_cast<BottomSheetOverlay*>(up)) return QStringLiteral("sheet");
    }
    return QStringLiteral("nowhere");
  }

  // Replaces the field's text instead of adding to it, by selecting what is there first. Typing an
  // empty string sends no key at all and would leave the old text selected but intact, so clearing
  // needs Delete.
  static void type(ProductFormField* field, const QString& text) {
    field->entry()->setFocus();
    if (field->textEdit()) {
      field->textEdit()->selectAll();
    } else {
      field->lineEdit()->selectAll();
    }
    if (text.isEmpty()) {
      QTest::keyClick(field->entry(), Qt::Key_Delete);
    } else {
      QTest::keyClicks(field->entry(), text);
    }
  }

  void shoot(const QString& name) {
    // A dialog may be a window of its own, so the active window is the one photographed. The
    // column's window is used when none is active.
    QWidget* window = QApplication::activeWindow() ? QApplication::activeWindow() : root.get();
    saveSettledShot(window, QStringLiteral("pay-") + name);
  }

  std::unique_ptr<QWidget> root;
  // Owned by the window through its layout, so it must not be used once root is reset.
  PosCheckoutPanel* panel = nullptr;
};

// Both sides of the limit are tried, 760 and 759 pixels, in each theme. The same window is resized
// between the cases, so the presentation has to be decided when the form opens and not when the
// column is built.
TEST_F(PosPaymentTest, ConditionsOpenAsADialogFrom760PixelsAndAsASheetBelowAndEscapeLeavesTheSaleAlone) {
  struct Case {
    int width;
    bool dark;
    const char* presentation;
  };
  open(760);
  EXPECT_EQ(panel->tabs()->currentIndex(), 0);  // "Totales" first
  showConfiguration();
  pos()->setTip(1.25);
  pos()->setObservation(QStringLiteral("Entregar en bodega"));
  // Taken after the tip and the observation are set, so it is the state that every cancelled edit
  // below has to leave in place.
  const auto before = sale().draft;
  for (const Case& c : {Case{760, false, "dialog"}, Case{759, false, "sheet"}, Case{760, true, "dialog"},
                        Case{759, true, "sheet"}}) {
    SCOPED_TRACE(::testing::Message() << c.width << (c.dark ? " dark" : " light"));
    AppTheme::apply(root.get(), c.dark ? AppTheme::dark() : AppTheme::light());
    root->resize(c.width, 760);
    ASSERT_TRUE(waitFor([&] { return root->width() == c.width; }));

    PosPaymentDetailsForm* form = openForm();
    ASSERT_TRUE(form);
    EXPECT_EQ(presentation(form), c.presentation);
    EXPECT_TRUE(form->termField()->entry()->hasFocus());
    // Prefilled from the sale.
    EXPECT_EQ(form->termField()->text(), "0");
    EXPECT_EQ(form->tipField()->text(), "1.25");
    EXPECT_EQ(form->observationField()->text(), "Entregar en bodega");
    shoot(QStringLiteral("form-%1-%2").arg(c.presentation, c.dark ? "dark" : "light"));

    type(form->termField(), QStringLiteral("30"));
    // Escape goes to whatever holds the focus, as a real key would. Here that is the term field,
    // which has just received "30", so a changed value is really being dropped.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    ASSERT_TRUE(formClosed());
    EXPECT_EQ(sale().draft, before);  // not even a new draft object
    // The focus has to return to the row the form was opened from, or a keyboard user would lose
    // their place.
    ASSERT_TRUE(waitFor([&] { return tile()->hasFocus(); }));
  }
}

TEST_F(PosPaymentTest, SavedConditionsGoIntoTheDraftAndShowOnTheRow) {
  struct Case {
    const char* term;
    const char* tip;
    const char* observation;
    int savedTerm;
    double savedTip;
    const char* savedObservation;
    const char* row;
  };
  // Input is cleaned before it is stored: "2,5" and "$ 3.10" become 2.5 and 3.1, and the spaces
  // around the term and the observation go. A blank observation is stored as "N/A" and leaves no
  // note on the row. The blank case comes last, after 7 days and $3.10, so its zeros prove that
  // emptied fields reset the values and do not keep the earlier ones.
  const Case cases[] = {
      {"15", "2,5", "  Pago contra entrega ", 15, 2.5, "Pago contra entrega",
       "15 días · Propina $2.50 · Con observación"},
      {" 7 ", "$ 3.10", "", 7, 3.1, "N/A", "7 días · Propina $3.10"},
      {"", "", "   ", 0, 0, "N/A", "0 días · Propina $0.00"},
  };
  open(760);
  showConfiguration();
  EXPECT_EQ(tile()->subtitle(), "0 días · Propina $0.00");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.row);
    PosPaymentDetailsForm* form = openForm();
    ASSERT_TRUE(form);
    type(form->termField(), QString::fromUtf8(c.term));
    type(form->tipField(), QString::fromUtf8(c.tip));
    type(form->observationField(), QString::fromUtf8(c.observation));
    // Enter in the observation saves (Shift+Enter would be a new line).
    QTest::keyClick(form->observationField()->entry(), Qt::Key_Return);
    ASSERT_TRUE(formClosed());
    EXPECT_EQ(draft().term, c.savedTerm);
    EXPECT_DOUBLE_EQ(draft().tip, c.savedTip);
    EXPECT_EQ(draft().observation, QString::fromUtf8(c.savedObservation));
    EXPECT_EQ(tile()->subtitle(), QString::fromUtf8(c.row));
    EXPECT_TRUE(tile()->hasFocus());
  }

  // Opened again: a tip of 0 and "N/A" show as empty fields.
  PosPaymentDetailsForm* form = openForm();
  ASSERT_TRUE(form);
  EXPECT_EQ(form->tipField()->text(), "");
  EXPECT_EQ(form->observationField()->text(), "");
  QTest::mouseClick(form->cancelButton(), Qt::LeftButton);
  ASSERT_TRUE(formClosed());
}

TEST_F(PosPaymentTest, ATipOrTermThatIsNotAPlainNumberIsRefusedWithItsMessageAndNothingTypedIsLost) {
  struct Case {
    bool tip;  // else the term
    const char* text;
    const char* message;
  };
  // The messages tell apart text that is no number, a negative number and too many decimals.
  // "0,005" is understood, comma included, and refused for its three decimals. "1.5" is a number
  // but not a term, which takes whole days.
  const Case cases[] = {
      {true, "inf", "La propina no es válida."},        {true, "1e3", "La propina no es válida."},
      {true, "abc", "La propina no es válida."},        {true, "nan", "La propina no es válida."},
      {true, "-2", "La propina no puede ser negativa."}, {true, "10%", "Escribe solo el número, sin %"},
      {true, "0,005", "Admite hasta 2 decimales"},      {false, "inf", "El plazo no es válido."},
      {false, "1e3", "El plazo no es válido."},         {false, "abc", "El plazo no es válido."},
      {false, "1.5", "El plazo no es válido."},         {false, "-3", "El plazo no puede ser negativo."},
  };
  open(900);
  showConfiguration();
  const auto before = sale().draft;
  PosPaymentDetailsForm* form = openForm();
  ASSERT_TRUE(form);
  type(form->observationField(), QStringLiteral("Cliente frecuente"));
  // One form stays open through all the cases. The other field is given a valid 4 each time, so a
  // message can come from the wrong field alone, and the wrong field is mended to 4 at the end so
  // that nothing carries over into the next case.
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << (c.tip ? "tip " : "term ") << c.text);
    ProductFormField* wrong = c.tip ? form->tipField() : form->termField();
    ProductFormField* other = c.tip ? form->termField() : form->tipField();
    type(other, QStringLiteral("4"));
    type(wrong, QString::fromUtf8(c.text));
    QTest::mouseClick(form->saveButton(), Qt::LeftButton);
    // The same form object must still be there: closing it and opening a new one would lose what
    // was typed.
    EXPECT_EQ(shownForm(), form);
    EXPECT_EQ(wrong->shownMessage(), QString::fromUtf8(c.message));
    EXPECT_EQ(other->shownMessage(), "");
    EXPECT_TRUE(wrong->entry()->hasFocus());
    EXPECT_EQ(wrong->text(), QString::fromUtf8(c.text));
    EXPECT_EQ(other->text(), "4");
    EXPECT_EQ(form->observationField()->text(), "Cliente frecuente");
    EXPECT_EQ(sale().draft, before);
    type(wrong, QStringLiteral("4"));
  }
  shoot(QStringLiteral("form-refused"));

  // Mended, it saves.
  type(form->tipField(), QStringLiteral("0.75"));
  QTest::keyClick(form->tipField()->lineEdit(), Qt::Key_Return);
  ASSERT_TRUE(formClosed());
  // The 4 was typed at the end of the last case, whose wrong field was the term. The tip was 4 as
  // well until 0.75 replaced it.
  EXPECT_EQ(draft().term, 4);
  EXPECT_DOUBLE_EQ(draft().tip, 0.75);
  EXPECT_EQ(draft().observation, "Cliente frecuente");
}

// The column is opened once and the session changes under it, so the location has to switch
// between locked and editable without being rebuilt. Both "OWNER" and "PROPIETARIO" count as the
// owner, while "CASHIER" and nobody signed in do not.
TEST_F(PosPaymentTest, TheOwnerChoosesWhereTheSaleIsIssuedEveryoneElseSeesItLocked) {
  struct Case {
    std::optional<QString> role;
    bool owner;
  };
  // Nobody signed in first, then the same sale under each role.
  open(900, false, std::nullopt);
  showConfiguration();
  for (const Case& c : {Case{std::nullopt, false}, Case{QStringLiteral("CASHIER"), false},
                        Case{QStringLiteral("PROPIETARIO"), true}, Case{QStringLiteral("OWNER"), true}}) {
    SCOPED_TRACE(c.role.value_or(QStringLiteral("nobody")).toStdString());
    if (c.role) {
      container->read(sessionProvider)
          ->activateStagedSession(sandboxSession(*sandbox, QStringLiteral("user-1"), QStringLiteral("tenant-1"),
                                                 QStringLiteral("Ana Mora"), *c.role));
    }
    EXPECT_TRUE(waitFor([&] { return configuration()->showsOwnerLocation() == c.owner; }));
    EXPECT_EQ(configuration()->summary(), "Efectivo · Matriz");
    EXPECT_EQ(configuration()->showsOwnerLocation(), c.owner);
    EXPECT_EQ(configuration()->readOnlyLocation()->isVisible(), !c.owner);
    // The owner has fields to choose from instead of these texts, so the rest of the loop applies
    // to the locked view.
    if (c.owner) continue;
    EXPECT_EQ(configuration()->readOnlyLocation()->establishmentText(), flow()->state().establishment->displayName());
    EXPECT_EQ(configuration()->readOnlyLocation()->emissionPointText(), flow()->state().emissionPoint->displayFullName());
    auto* lock = configuration()->readOnlyLocation()->findChild<QLabel*>(QStringLiteral("posLocationLock"));
    ASSERT_TRUE(lock);
    EXPECT_EQ(lock->toolTip(), "La caja fue asignada por el propietario");
    // Two cases reach this line, and skipping the one with nobody signed in keeps them from
    // writing to the same picture name.
    if (c.role) shoot(QStringLiteral("location-locked"));
  }

  // Every establishment in the server's order; only the online points of this one.
  QComboBox* establishments = configuration()->establishmentField()->comboBox();
  QComboBox* points = configuration()->emissionPointField()->comboBox();
  ASSERT_EQ(establishments->count(), 3);
  EXPECT_EQ(establishments->currentData().toString(), kMain);
  EXPECT_EQ(establishments->itemData(1).toString(), kBranch);
  ASSERT_EQ(points->count(), 2);
  EXPECT_EQ(points->itemData(0).toString(), "ep-m1");
  EXPECT_EQ(points->itemData(1).toString(), "ep-m2");
  EXPECT_EQ(points->currentData().toString(), "ep-m1");
  shoot(QStringLiteral("location-owner"));

  // Another point by the keyboard; then the other establishment, which starts
  // a new sale on its own point.
  points->setFocus();
  // On a closed combo box, Down selects the next entry straight away, with no list to confirm.
  QTest::keyClick(points, Qt::Key_Down);
  ASSERT_TRUE(waitFor([&] { return flow()->state().emissionPoint->id == "ep-m2"; }));
  EXPECT_EQ(*draft().ptoEmissionId, "ep-m2");
  establishments->setFocus();
  QTest::keyClick(establishments, Qt::Key_Down);
  // isReady() alone could still be true for the sale on the old establishment, so the wait also
  // asks for the new one's id.
  ASSERT_TRUE(waitFor([&] { return flow()->state().isReady() && flow()->state().establishment->id == kBranch; }));
  EXPECT_EQ(*draft().ptoEmissionId, "ep-b1");
  ASSERT_TRUE(waitFor([&] { return points->count() == 1 && points->currentData().toString() == "ep-b1"; }));
  EXPECT_EQ(configuration()->summary(), "Efectivo · Sucursal");

  // An offline establishment is refused by the flow: the field shows where the sale still is.
  establishments->setFocus();
  QTest::keyClick(establishments, Qt::Key_Down);
  ASSERT_TRUE(waitFor([&] { return flow()->state().hasError(); }));
  EXPECT_EQ(flow()->state().establishment->id, kBranch);
  EXPECT_EQ(establishments->currentData().toString(), kBranch);
  EXPECT_EQ(*draft().ptoEmissionId, "ep-b1");
}

TEST_F(PosPaymentTest, WhileTheFlowInitializesOnlyThePaymentMethodCanChange) {
  open(900);
  showConfiguration();
  // The task is kept and not awaited yet, which holds the flow in its initializing state while the
  // fields are checked. Awaiting it further down lets it finish and enables the establishment
  // field again.
  auto started = flow()->initialize();
  ASSERT_TRUE(flow()->state().isInitializing);
  EXPECT_FALSE(configuration()->establishmentField()->isEnabled());
  EXPECT_FALSE(configuration()->emissionPointField()->isEnabled());
  QComboBox* method = configuration()->paymentMethodField()->comboBox();
  ASSERT_TRUE(method->isEnabled());
  EXPECT_TRUE(awaitTask(std::move(started)));
  EXPECT_TRUE(configuration()->establishmentField()->isEnabled());

  // The eight methods in their order; choosing one changes the sale.
  ASSERT_EQ(method->count(), 8);
  EXPECT_EQ(method->itemText(0), "Efectivo");
  EXPECT_EQ(method->itemText(3), "Transferencia bancaria");
  EXPECT_EQ(method->itemText(7), "Endoso de títulos");
  method->setFocus();
  QTest::keyClick(method, Qt::Key_Down);
  QTest::keyClick(method, Qt::Key_Down);
  // Two steps down from "Efectivo" at index 0 reach index 2, the credit card.
  EXPECT_EQ(draft().paymentMethod, InvoicePaymentMethod::creditCard);
  EXPECT_EQ(configuration()->summary(), "Tarjeta de crédito · Matriz");
}

// The branch's points are slow: picked, it shows in the field at once while
// it loads (the points wait), and picking the main one again meanwhile is
// taken; the sale ends there, and the branch's late reply changes nothing.
TEST_F(PosPaymentTest, AnEstablishmentPickedWhileAnotherLoadsShowsAndTheLastPickWins) {
  open(900);
  showConfiguration();
  QComboBox* establishments = configuration()->establishmentField()->comboBox();
  ASSERT_EQ(establishments->currentData().toString(), kMain);
  sandbox->setSlowPath(QStringLiteral("/emission-points/establishment/") + kBranch, 400ms);
  // Counted before the pick, so that loads made while the sale was starting do not disturb the
  // check for exactly one more request.
  const int branchLoads = hits(QStringLiteral("GET /emission-points/establishment/") + kBranch);

  establishments->setFocus();
  QTest::keyClick(establishments, Qt::Key_Down);
  ASSERT_TRUE(flow()->state().pendingEstablishment);
  EXPECT_EQ(establishments->currentData().toString(), kBranch);
  EXPECT_TRUE(configuration()->establishmentField()->isEnabled());
  EXPECT_FALSE(configuration()->emissionPointField()->isEnabled());
  // While the branch loads, the field and the flow differ on purpose: the field shows the pick,
  // and the sale stays on the main establishment until the points arrive.
  EXPECT_EQ(flow()->state().establishment->id, kMain);
  shoot(QStringLiteral("establishment-pending"));

  QTest::keyClick(establishments, Qt::Key_Up);
  EXPECT_EQ(establishments->currentData().toString(), kMain);
  ASSERT_TRUE(waitFor([&] { return flow()->state().isReady(); }));
  // The branch's reply has landed by now or lands later: either way the sale stays here.
  ASSERT_TRUE(waitFor([&] { return !container->read(emissionPointsProvider(kBranch))->state().emissionPoints.isEmpty(); }));
  EXPECT_EQ(hits(QStringLiteral("GET /emission-points/establishment/") + kBranch), branchLoads + 1);
  // Lets reactions already queued by the late reply run first. Without this, the checks that
  // nothing moved could pass too early.
  QCoreApplication::processEvents();
  EXPECT_EQ(flow()->state().establishment->id, kMain);
  EXPECT_EQ(*draft().ptoEmissionId, "ep-m1");
  EXPECT_EQ(establishments->currentData().toString(), kMain);
  // The shared establishments state must agree with the flow, or other readers of it would still
  // see the branch as selected.
  EXPECT_EQ(container->read(establishmentsProvider)->state().selectedEstablishmentId, kMain);
  EXPECT_TRUE(configuration()->establishmentField()->isEnabled());
}

TEST_F(PosPaymentTest, TheTotalsShowADashForAnAbsentSubsidyAndTheTipSavedInTheForm) {
  // Read for its effect, as the result is not used: the test needs the automatic quote running
  // before the cart changes.
  container->read(posQuoteAutoProvider);
  open(900, true);
  flow()->selectCustomer(finalConsumer());
  flow()->addProduct(product(1), 2);
  showConfiguration();
  PosPaymentDetailsForm* form = openForm();
  ASSERT_TRUE(form);
  type(form->tipField(), QStringLiteral("1,5"));
  QTest::keyClick(form->tipField()->lineEdit(), Qt::Key_Return);
  ASSERT_TRUE(formClosed());
  // The clock has not moved since the product was added, so the quote's pause is still running and
  // the button has no amount to show.
  EXPECT_EQ(panel->checkoutButton()->text(), "Esperando cotización");
  EXPECT_FALSE(panel->checkoutButton()->isEnabled());

  clock.advance(350ms);
  ASSERT_TRUE(waitFor([&] { return sale().quote.has_value(); }));
  const auto totals = panel->totals();
  EXPECT_TRUE(totals.contains(qMakePair(QStringLiteral("Propina"), QStringLiteral("$1.50"))));
  EXPECT_TRUE(totals.contains(qMakePair(QStringLiteral("Subsidio"), QStringLiteral("—"))));
  EXPECT_TRUE(totals.contains(qMakePair(QStringLiteral("Subsidio sin IVA"), QStringLiteral("—"))));
  EXPECT_EQ(panel->checkoutButton()->text(), QStringLiteral("Facturar ") + PosCheckoutPanel::money(sale().quote->totalValue));
  EXPECT_TRUE(panel->checkoutButton()->isEnabled());
  shoot(QStringLiteral("column-configuration-dark"));
  QTest::keyClick(panel->tabs()->tab(1), Qt::Key_Left);
  EXPECT_EQ(panel->tabs()->currentIndex(), 0);
  EXPECT_TRUE(panel->tabs()->tab(0)->hasFocus());
  shoot(QStringLiteral("column-totals-dark"));

  // A subsidy the server reports as zero is an amount, not a dash.
  QJsonObject data{{"paysheetId", QJsonValue::Null}, {"ptoEmissionId", "ep-m1"}, {"customerId", "c"},
                   {"saleChanel", "POS"},           {"paymentMethod", "EFECTIVO"}, {"term", 0}};
  for (const char* key : {"totalWithoutTaxes", "subtotal", "subtotal0", "subNoIva", "subExemptIva", "valueIce",
                          "valueIrbpnr", "valueIva", "totalDiscount", "tip", "totalSubsidio"}) {
    data.insert(QLatin1String(key), 0);
  }
  data.insert("totalValue", 10);
  // Queued before the cart changes, so that the quote this change triggers is the one to receive
  // it.
  invoices->replyOnce(QStringLiteral("POST /billing/invoices/quote"),
                      sandbox::SandboxResponse::json(QJsonObject{{"body", sandbox::envelope(data)}}));
  flow()->incrementProduct(productId(1), 1);
  clock.advance(350ms);
  // An error also ends the wait, so a reply that could not be read is reported with its message by
  // the next check and not as a plain timeout.
  ASSERT_TRUE(waitFor([&] { return sale().quote.has_value() || sale().hasError(); }));
  ASSERT_TRUE(sale().quote) << sale().errorMessage.value_or(QString()).toStdString();
  EXPECT_TRUE(panel->totals().contains(qMakePair(QStringLiteral("Subsidio"), QStringLiteral("$0.00"))));
  EXPECT_TRUE(panel->totals().contains(qMakePair(QStringLiteral("Subsidio sin IVA"), QStringLiteral("—"))));
  // The parts of the reply add up to nothing, so $10.00 shows that the button takes the server's
  // total and does not sum the rows.
  EXPECT_EQ(panel->checkoutButton()->text(), "Facturar $10.00");
}

TEST_F(PosPaymentTest, AnInvoicedSaleTurnsTheColumnIntoItsInvoiceUntilANewSale) {
  open(900);
  flow()->selectCustomer(finalConsumer());
  flow()->addProduct(product(1), 2);
  pos()->setTip(2);
  // Copied now because the new sale starts another draft, which is later compared with this value.
  const QString emissionPoint = *draft().ptoEmissionId;
  // The checkout is started from its controller and not from the button, so the column has to
  // follow the sale's state however the invoice came about.
  const auto invoice = awaitTask(checkout()->checkout());
  ASSERT_TRUE(invoice) << checkout()->state().toString().toStdString();
  ASSERT_TRUE(waitFor([&] { return panel->showsCompletedInvoice(); }));
  EXPECT_EQ(panel->completedMessage(),
            "La venta fue guardada. La emisión electrónica está pendiente por disponibilidad.");
  EXPECT_EQ(panel->completedFields(),
            (QList<QPair<QString, QString>>{{"Secuencial", invoice->sequential.trimmed()},
                                            {"Clave de acceso", invoice->accessKey.trimmed()}}));
  shoot(QStringLiteral("column-invoiced"));

  panel->newSaleButton()->setFocus();
  QTest::keyClick(panel->newSaleButton(), Qt::Key_Space);
  ASSERT_TRUE(waitFor([&] { return !panel->showsCompletedInvoice(); }));
  // The invoice is held in two places, the checkout and the sale, and both must be cleared. The
  // lines and the tip of 2 go too, while the emission point stays.
  EXPECT_FALSE(checkout()->state().invoice);
  EXPECT_FALSE(sale().invoice);
  EXPECT_TRUE(draft().items.isEmpty());
  EXPECT_EQ(draft().tip, 0);
  EXPECT_EQ(*draft().ptoEmissionId, emissionPoint);
  EXPECT_EQ(tile()->subtitle(), "0 días · Propina $0.00");
}

// Uses a window of its own on the stack, without the column or a sale. Showing and hiding the host
// is what starts and stops the animations, and both take effect within the call, so no wait is
// needed.
TEST_F(PosPaymentTest, TheProcessingIndicatorsAnimateOnlyWhileShown) {
  QWidget host;
  AppTheme::apply(&host, AppTheme::dark());
  auto* layout = new QVBoxLayout(&host);
  auto* indicator = new PosProcessingIndicator(&host);
  auto* progress = new PosProcessingProgress(&host);
  layout->addWidget(indicator, 0, Qt::AlignHCenter);
  layout->addWidget(progress);
  host.resize(320, 160);
  EXPECT_FALSE(indicator->isAnimating());
  EXPECT_FALSE(progress->isAnimating());
  host.show();
  EXPECT_TRUE(indicator->isAnimating());
  EXPECT_TRUE(progress->isAnimating());
  EXPECT_EQ(indicator->size(), QSize(94, 94));
  EXPECT_EQ(progress->height(), 4);
  saveShot(&host, QStringLiteral("pay-processing-dark"));
  host.hide();
  EXPECT_FALSE(indicator->isAnimating());
  EXPECT_FALSE(progress->isAnimating());
}

}  // namespace
}  // namespace tallora::testing
