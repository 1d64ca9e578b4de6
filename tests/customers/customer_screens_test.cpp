/*
 * Runs the customer form, the customers page, its paging bar and the delete confirmation as shown
 * widgets against the sandbox server, and checks what a user would read, click or drag. SetUp
 * builds one themed root around the fixture's container; tests add widgets to its layout, act on
 * them or on the shared notifier, and compare the widgets with the notifier's state. Replies
 * arrive through the event loop, so a test awaits a task or polls with waitFor before it asserts.
 * A search also needs the fixture's clock moved past the search delay. The width of the root
 * decides whether the page builds its table or its narrow list.
 */
#include "presentation/shell/app_mobile_app_bar.h"
#include "core/providers/provider_scope.h"
#include "customers/customers_fixture.h"
#include "features/customer/domain/entities/customer_identification_rule.h"
#include "features/customer/presentation/pages/customers_page.h"
#include "features/customer/presentation/views/customers_desktop_view.h"
#include "features/customer/presentation/views/customers_mobile_view.h"
#include "features/customer/presentation/widgets/customer_delete_confirmation.h"
#include "features/customer/presentation/widgets/customer_form.h"
#include "presentation/theme/app_theme.h"
#include "presentation/widgets/assistant_background.h"
#include "presentation/widgets/barrier_dialog.h"
#include "presentation/widgets/desktop_table_search_field.h"
#include "presentation/widgets/form/product_form_dropdown.h"
#include "presentation/widgets/form/product_form_field.h"
#include "presentation/widgets/overlay_host.h"
#include "presentation/widgets/paging_bar.h"
#include "presentation/widgets/table_column_fit.h"
#include "support/screen_root.h"
#include "support/screenshots.h"

#include <QLineEdit>
#include <QDir>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QScrollArea>
#include <QTableWidget>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include <gtest/gtest.h>

namespace tallora {
namespace {

using namespace Qt::StringLiterals;
using testing::awaitTask;
using testing::SandboxCustomers;
using testing::waitFor;

// Screens on the offscreen platform over the sandbox, in a themed root bound
// to the app's container. With TALLORA_SHOTS_DIR set, each screen is saved there.
class CustomerScreensTest : public testing::CustomersFixture {
 protected:
  // The base comes first because the root is built from the container that the fixture sets up.
  void SetUp() override {
    CustomersFixture::SetUp();
    // At 1280 wide the page picks its desktop table; tests of the narrow list resize the root to
    // 600 or 420.
    root = testing::screenRoot(container.get(), QSize(1280, 800));
  }
  void TearDown() override {
    // The widgets go before the fixture takes its container down, since they are bound to it while
    // they live.
    root.reset();
    CustomersFixture::TearDown();
  }

  // A form in a dialog-like frame of `width`, shown.
  CustomerForm* showForm(std::optional<QString> identification = std::nullopt,
                         std::optional<CustomerIdentificationType> type = std::nullopt, int width = 620) {
    // The frame is created without a parent; adding it to the root's layout hands it over, so the
    // form returned below lives until the root is reset.
    auto* frame = new AssistantBackground(0.9);
    auto* layout = new QVBoxLayout(frame);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* form = new CustomerForm(notifier(), std::nullopt, identification, type);
    layout->addWidget(form);
    root->layout()->addWidget(frame);
    root->resize(width, 760);
    root->show();
    // Lets the pending show and layout events run, so that the form has its real size and its
    // children report their visibility before a test touches them.
    QCoreApplication::processEvents();
    return form;
  }

  // Looks a field up by its object name, such as field-email for the key email. An unknown key
  // gives null, and the callers use the result at once without a check.
  static ProductFormField* field(QWidget* form, const QString& key) {
    return form->findChild<ProductFormField*>(u"field-"_s + key);
  }
  // Picks a type as a user would. The type has to be one the combo offers: findData gives -1 for
  // one that is absent, and index -1 clears the selection.
  static void choose(CustomerForm* form, CustomerIdentificationType type) {
    QComboBox* combo = form->findChild<ProductFormDropdown*>(u"field-typeId"_s)->comboBox();
    const int index = combo->findData(static_cast<int>(type));
    combo->setCurrentIndex(index);
    // setCurrentIndex does not emit activated, which Qt keeps for a choice made by the user, so
    // the signal is sent by hand for the form to react to.
    emit combo->activated(index);
  }
  void shoot(QWidget* widget, const QString& name) {
    // Pending layout and style changes have to be applied first, or the picture would show the
    // state before them.
    QCoreApplication::processEvents();
    testing::saveShot(widget, name);
  }

  // Owns each widget a test adds to its layout, so the tests create them with new and never delete
  // them.
  std::unique_ptr<QWidget> root;
};

// Goes from an empty submit, through the bare check functions, to a change of type on the live
// form. The functions are called directly for the many cases, and the form shows that their
// messages reach the fields.
TEST_F(CustomerScreensTest, FormChecksEachFieldByIdentificationType) {
  CustomerForm* form = showForm();
  EXPECT_EQ(form->selectedType(), CustomerIdentificationType::nationalId);
  // The final consumer is never offered when creating.
  QComboBox* types = form->findChild<ProductFormDropdown*>(u"field-typeId"_s)->comboBox();
  EXPECT_EQ(types->count(), 4);
  EXPECT_EQ(types->findData(static_cast<int>(CustomerIdentificationType::finalConsumer)), -1);

  // One submit has to mark all five empty fields, not stop at the first, and the zero hits below
  // show that the checks run before a request is sent.
  form->submit();
  EXPECT_EQ(field(form, u"identification"_s)->shownMessage(), u"La identificación es obligatoria."_s);
  EXPECT_EQ(field(form, u"name"_s)->shownMessage(), u"Este campo es obligatorio."_s);
  EXPECT_EQ(field(form, u"address"_s)->shownMessage(), u"Este campo es obligatorio."_s);
  EXPECT_EQ(field(form, u"email"_s)->shownMessage(), u"El correo electrónico es obligatorio."_s);
  EXPECT_EQ(field(form, u"phone"_s)->shownMessage(), u"Este campo es obligatorio."_s);
  EXPECT_EQ(hits(u"POST /customers"_s), 0);
  shoot(root.get(), u"form-invalid"_s);

  // An empty message means that the text is accepted. The wrong ones fail for different reasons:
  // 179001234500 has 12 digits instead of 13, 17100A4065 has ten characters but one is a letter,
  // two spaces count as nothing entered, and 9999999999998 is refused for the final consumer
  // although it has 13 digits.
  const struct {
    CustomerIdentificationType type;
    QString text;
    QString message;
  } identifications[] = {
      {CustomerIdentificationType::ruc, u"179001234500"_s, u"El RUC debe contener 13 dígitos."_s},
      {CustomerIdentificationType::ruc, u"1790012345001"_s, QString()},
      {CustomerIdentificationType::nationalId, u"171234567"_s, u"La cédula debe contener 10 dígitos."_s},
      {CustomerIdentificationType::nationalId, u"1712345678"_s, QString()},
      {CustomerIdentificationType::nationalId, u"17100A4065"_s, u"La cédula debe contener 10 dígitos."_s},
      {CustomerIdentificationType::passport, u"P-1234"_s, QString()},
      {CustomerIdentificationType::foreignIdentification, u"  "_s, u"La identificación es obligatoria."_s},
      {CustomerIdentificationType::finalConsumer, u"9999999999998"_s,
       u"La identificación de Consumidor Final no es válida."_s},
  };
  for (const auto& c : identifications) {
    // The check returns no value for a good identification; value_or turns that into the empty
    // string the table uses, so one comparison serves both outcomes.
    EXPECT_EQ(customerIdentificationError(customer_identification::code(c.type), c.text).value_or(QString()), c.message)
        << c.text.toStdString();
  }
  // Each refused address breaks one thing: no dot after the @, a domain that starts with a dot, a
  // space, a second @, and a dot at the very end.
  for (const auto& [text, valid] : {std::pair{u"ana@correo.ec"_s, true}, std::pair{u"ana@correo"_s, false},
                                    std::pair{u"ana@.ec"_s, false}, std::pair{u"ana correo@x.ec"_s, false},
                                    std::pair{u"a@b@c.ec"_s, false}, std::pair{u"ana@correo."_s, false}}) {
    EXPECT_EQ(CustomerForm::emailError(text).has_value(), !valid) << text.toStdString();
  }
  EXPECT_EQ(CustomerForm::emailError(u"ana@correo"_s), u"Ingresa un correo electrónico válido."_s);

  // Switching from RUC to passport keeps the digits, which now pass.
  choose(form, CustomerIdentificationType::ruc);
  EXPECT_EQ(field(form, u"identification"_s)->label(), u"RUC"_s);
  field(form, u"identification"_s)->setText(u"12345"_s);
  // Validation is asked for explicitly, so that the message belongs to the text just set and the
  // type just chosen. The five digits of 12345 are too few for a RUC.
  form->validate();
  EXPECT_EQ(field(form, u"identification"_s)->shownMessage(), u"El RUC debe contener 13 dígitos."_s);
  choose(form, CustomerIdentificationType::passport);
  EXPECT_EQ(field(form, u"identification"_s)->label(), u"Identificación"_s);
  // Checks the same 12345 again under the passport's rule, which sets no length of 13; the old RUC
  // message has to go while the text stays.
  form->validate();
  EXPECT_EQ(field(form, u"identification"_s)->shownMessage(), QString());
  EXPECT_EQ(field(form, u"identification"_s)->text(), u"12345"_s);
  // The form is already on screen, so the picture shows it after a switch of theme and not as
  // first built in the dark one.
  AppTheme::apply(root.get(), AppTheme::dark());
  shoot(root.get(), u"form-dark"_s);
}

// Follows the lookup through three replies: a company with an address, a taxpayer without a head
// office, and an unknown RUC. The fields are not reset in between, so each step also shows what
// the reply leaves alone.
TEST_F(CustomerScreensTest, ARucLookupFillsRucNameAndAddress) {
  // The spaces around the number have to be dropped on the way in, leaving the 12 digits expected
  // below.
  CustomerForm* form = showForm(u" 179001234500 "_s, CustomerIdentificationType::ruc);
  auto* lookup = form->findChild<QPushButton*>(u"SriLookupButton"_s);
  QLineEdit* ruc = field(form, u"identification"_s)->lineEdit();
  EXPECT_EQ(ruc->text(), u"179001234500"_s);
  EXPECT_FALSE(lookup->isEnabled());  // 12 digits
  ruc->setFocus();
  // Puts the cursor at the end with nothing selected, so the typed 1 is appended: 179001234500
  // becomes 1790012345001, which is the length that enables the button.
  ruc->end(false);
  QTest::keyClicks(ruc, u"1x9"_s);  // a 13th digit; letters and a 14th never go in
  EXPECT_EQ(ruc->text(), u"1790012345001"_s);
  EXPECT_TRUE(lookup->isEnabled());
  // Filled in before the lookup to show that a reply does not clear or replace the email.
  field(form, u"email"_s)->setText(u"compras@andina.ec"_s);
  shoot(root.get(), u"form-before-lookup"_s);

  QTest::mouseClick(lookup, Qt::LeftButton);
  // The name was empty until now, so its first text is the sign that the reply has been applied;
  // the other fields are read after that.
  ASSERT_TRUE(waitFor([&] { return !field(form, u"name"_s)->text().isEmpty(); }));
  EXPECT_EQ(field(form, u"identification"_s)->text(), SandboxCustomers::kCompanyRuc);
  EXPECT_EQ(field(form, u"name"_s)->text(), u"COMERCIAL ANDINA S.A."_s);
  EXPECT_EQ(field(form, u"address"_s)->text(), u"Av. República de El Salvador N34-183, Quito"_s);
  EXPECT_EQ(field(form, u"email"_s)->text(), u"compras@andina.ec"_s);  // left as it was
  shoot(root.get(), u"form-after-lookup"_s);

  // No head office: the address stays; an unknown RUC shows the card and fills nothing.
  field(form, u"address"_s)->setText(u"Mi dirección"_s);
  ruc->setText(SandboxCustomers::kNoHeadOfficeRuc);
  form->lookupSri();
  // The name already holds the company from the first lookup, so the wait is for the new text
  // itself; waiting for a name that is not empty would end at once.
  ASSERT_TRUE(waitFor([&] { return field(form, u"name"_s)->text() == u"VILLACIS ANDRADE DIEGO"_s; }));
  EXPECT_EQ(field(form, u"address"_s)->text(), u"Mi dirección"_s);
  ruc->setText(SandboxCustomers::kUnknownRuc);
  form->lookupSri();
  auto* card = form->findChild<QFrame*>(u"SriLookupError"_s);
  // A failed lookup changes no field, which leaves the card as the thing to wait for. The name
  // from the second lookup must still be there afterwards.
  ASSERT_TRUE(waitFor([&] { return card->isVisible(); }));
  EXPECT_EQ(state().sriLookupError, u"El RUC no está registrado en el SRI."_s);
  EXPECT_EQ(field(form, u"name"_s)->text(), u"VILLACIS ANDRADE DIEGO"_s);
  shoot(root.get(), u"form-lookup-failed"_s);
}

// Saves twice: the first request is refused by the server with an error for the email, the second
// goes through with that field corrected. The form has to stay open and usable in between.
TEST_F(CustomerScreensTest, ServerFieldErrorsShowUnderTheirFields) {
  CustomerForm* form = showForm();
  // The outer optional says whether the signal came at all, the inner one whether it carried a
  // saved customer, so the two are checked one after the other below.
  std::optional<std::optional<Customer>> finished;
  QObject::connect(form, &CustomerForm::finished, form, [&](const std::optional<Customer>& saved) { finished = saved; });
  field(form, u"identification"_s)->setText(u"1711111111"_s);
  field(form, u"name"_s)->setText(u"Ana Mora"_s);
  field(form, u"address"_s)->setText(u"Quito"_s);
  // This address has the shape the form's own check accepts, so the request is sent and the
  // refusal comes from the server.
  field(form, u"email"_s)->setText(u"ana@dominio.test"_s);
  field(form, u"phone"_s)->setText(u"0999999999"_s);
  form->submit();
  auto* card = form->findChild<QFrame*>(u"CustomerSaveError"_s);
  ASSERT_TRUE(waitFor([&] { return card->isVisible(); }));
  EXPECT_FALSE(finished.has_value());
  EXPECT_EQ(field(form, u"email"_s)->shownMessage(), u"El correo electrónico no es aceptado."_s);
  EXPECT_EQ(field(form, u"name"_s)->shownMessage(), QString());
  shoot(root.get(), u"form-server-errors"_s);
  // One typed key is enough to remove the server's message, because it spoke about the text that
  // was sent and the field now holds another.
  QTest::keyClicks(field(form, u"email"_s)->lineEdit(), u"x"_s);
  EXPECT_EQ(field(form, u"email"_s)->shownMessage(), QString());

  field(form, u"email"_s)->setText(u"ana@correo.ec"_s);
  form->submit();
  ASSERT_TRUE(waitFor([&] { return finished.has_value(); }));
  ASSERT_TRUE(finished->has_value());
  EXPECT_EQ((*finished)->name, u"Ana Mora"_s);
  // The type was never chosen here: 05 is the code of the national id, which a new form starts
  // with.
  EXPECT_EQ((*finished)->typeId, u"05"_s);
}

// presentPaging needs no page or request, so made-up states are put straight into a bar. Pages
// count from zero in the state and from one in the texts.
TEST_F(CustomerScreensTest, PaginationTexts) {
  PagingBar pagination(PagingBar::Style::desktop);
  // The state as first built has no elements, and its range has to read 0-0, not start at 1.
  CustomersState state;
  CustomersDesktopView::presentPaging(pagination, state);
  EXPECT_EQ(pagination.summaryText(), u"0-0 de 0"_s);
  EXPECT_EQ(pagination.pageText(), u"Página 0 de 0"_s);
  // Page 1 with size 25 starts at 1 * 25 + 1 = 26 and, with 25 elements, ends at 50; the page text
  // adds one and reads 2.
  state = state.copyWith({.page = 1, .size = 25, .totalElements = 120, .totalPages = 5, .first = false, .last = false,
                          .numberOfElements = 25});
  CustomersDesktopView::presentPaging(pagination, state);
  EXPECT_EQ(pagination.summaryText(), u"26-50 de 120"_s);
  EXPECT_EQ(pagination.pageText(), u"Página 2 de 5"_s);
  // The size is not named, so copyWith keeps 25. The range starts at 2 * 25 + 1 = 51 and ends at
  // 57 because the last page has 7 elements; it must not run on to 75.
  state = state.copyWith({.page = 2, .totalElements = 57, .totalPages = 3, .last = true, .numberOfElements = 7});
  CustomersDesktopView::presentPaging(pagination, state);
  EXPECT_EQ(pagination.summaryText(), u"51-57 de 57"_s);
  EXPECT_FALSE(pagination.findChild<QToolButton*>()->toolTip().isEmpty());
}

TEST_F(CustomerScreensTest, TheFinalConsumerRowHasNoEditOrDelete) {
  auto* page = new CustomersPage;
  root->layout()->addWidget(page);
  root->show();
  // The view is tested before its table because desktopView() can be null. 25 rows are a full
  // first page, so the load has reached the table by then.
  ASSERT_TRUE(waitFor([&] { return page->desktopView() && page->desktopView()->table()->rowCount() == 25; }));
  QTableWidget* table = page->desktopView()->table();
  EXPECT_EQ(table->item(0, 0)->text(), u"Consumidor Final"_s);
  // Column 5 holds the actions. The final consumer's row has a cell widget there too, but one
  // without buttons.
  EXPECT_TRUE(table->cellWidget(0, 5)->findChildren<QToolButton*>().isEmpty());
  const auto buttons = table->cellWidget(1, 5)->findChildren<QToolButton*>();
  ASSERT_EQ(buttons.size(), 2);
  EXPECT_EQ(buttons[0]->toolTip(), u"Editar"_s);
  EXPECT_EQ(buttons[1]->toolTip(), u"Eliminar"_s);
  EXPECT_EQ(page->desktopView()->pagination()->summaryText(), u"1-25 de 57"_s);
  shoot(root.get(), u"customers-page"_s);

  // The right arrow turns the page; typing in the search field does not.
  page->desktopView()->setFocus();
  QTest::keyClick(page->desktopView(), Qt::Key_Right);
  // Waits for the end of the load as well as for the page number, so that the summary is read from
  // the finished page: 26-50 is page 1 in the state.
  ASSERT_TRUE(waitFor([&] { return state().page == 1 && !state().isLoadInProgress(); }));
  EXPECT_EQ(page->desktopView()->pagination()->summaryText(), u"26-50 de 57"_s);
}

// Starts dark and switches to light on the same page, so both the first painting and the
// repainting of a filled table are checked.
TEST_F(CustomerScreensTest, TheTableFollowsTheThemeOfItsWindow) {
  // The table's own background, just below the header and left of any text.
  const auto backgroundLightness = [](CustomersPage* page) {
    QCoreApplication::processEvents();
    QTableWidget* table = page->desktopView()->table();
    // Grabbing the viewport paints it anew, so the pixel shows the theme in force at the call.
    // Lightness runs from 0 to 255, and the limits of 80 and 200 used below leave room for the
    // exact shades.
    return table->viewport()->grab().toImage().pixelColor(3, 3).lightness();
  };
  AppTheme::apply(root.get(), AppTheme::dark());
  auto* page = new CustomersPage;
  root->layout()->addWidget(page);
  root->show();
  ASSERT_TRUE(waitFor([&] { return page->desktopView() && page->desktopView()->table()->rowCount() == 25; }));
  EXPECT_LT(backgroundLightness(page), 80);
  // Cell text has a colour of its own on each item. An item without one would report black, so
  // this check also fails if the colour was never set.
  const QColor text = page->desktopView()->table()->item(0, 2)->foreground().color();
  EXPECT_GT(text.lightness(), 127) << "cells keep light-theme text";
  shoot(root.get(), u"customers-page-dark"_s);

  AppTheme::apply(root.get(), AppTheme::light());
  // Items keep the brush they were given, so a change of theme has to write new ones to the rows
  // already in the table; the next line reads the same cell again.
  EXPECT_GT(backgroundLightness(page), 200);
  EXPECT_LT(page->desktopView()->table()->item(0, 2)->foreground().color().lightness(), 128);
}

// Takes the page through three contents: a list narrowed by another screen, an error in place of
// that list, and the table again after a good load.
TEST_F(CustomerScreensTest, AFailedLoadShowsItsErrorNeverTheRowsOfAnEarlierOne) {
  auto* page = new CustomersPage;
  root->layout()->addWidget(page);
  root->show();
  ASSERT_TRUE(waitFor([&] { return page->desktopView() && page->desktopView()->table()->rowCount() == 25; }));

  // Another screen (the point of sale) looks the final consumer up in the same list.
  auto lookup = notifier()->search(u"9999999999999"_s);
  // The search waits for its delay on the fixture's clock. The order is start, advance, await: the
  // clock has to pass the delay before the result can come.
  clock.advance(CustomersNotifier::kSearchDelay);
  awaitTask(std::move(lookup));
  ASSERT_EQ(page->desktopView()->table()->rowCount(), 1);
  EXPECT_EQ(page->desktopView()->searchField()->text(), u"9999999999999"_s);

  // The failure is set for one request, so the second refresh further down gets the sandbox's
  // usual answer again.
  customers->replyOnce(u"GET /customers"_s, sandbox::error(503, u"DOWN"_s, u"Servicio no disponible"_s));
  awaitTask(notifier()->refresh());
  ASSERT_TRUE(state().loadError.has_value());
  EXPECT_EQ(page->currentContent()->objectName(), u"CustomerErrorState"_s);
  // Gathers the text of each label in the error content, because the check is on the words shown
  // and not on which label has them. One label must hold the whole message.
  const QStringList texts = [&] {
    QStringList all;
    for (QLabel* label : page->currentContent()->findChildren<QLabel*>()) all << label->text();
    return all;
  }();
  EXPECT_TRUE(texts.contains(*state().loadError)) << texts.join(u" | "_s).toStdString();
  shoot(root.get(), u"customers-page-load-failed"_s);

  awaitTask(notifier()->refresh());
  // The table's view comes back as the current content, so nothing of the error is left after a
  // good load.
  EXPECT_EQ(page->currentContent(), page->desktopView());
}

// The same button is clicked twice: the first request is refused and must leave the confirmation
// open with the reason, the second deletes the customer and reports it.
TEST_F(CustomerScreensTest, TheDeleteConfirmationShowsTheServersError) {
  awaitTask(notifier()->loadInitial());
  // Row 0 is the final consumer, who can't be deleted, so a later one is taken. It is a copy,
  // which stays valid when the list in the state changes after the delete.
  const Customer customer = state().customers.at(2);
  auto* confirmation =
      new CustomerDeleteConfirmation(notifier(), customer, CustomerDeleteConfirmationPresentation::dialog);
  confirmation->setFixedWidth(480);
  root->layout()->addWidget(confirmation);
  root->resize(480, 420);
  root->show();
  auto* error = confirmation->findChild<QFrame*>(u"DeleteError"_s);
  EXPECT_FALSE(error->isVisible());
  shoot(root.get(), u"delete-dialog"_s);
  bool deleted = false;
  QObject::connect(confirmation, &CustomerDeleteConfirmation::deleted, confirmation, [&] { deleted = true; });
  // Set for this customer's path and for one request, so the first click gets the 409 and the
  // second one succeeds.
  customers->replyOnce(u"DELETE /customers/"_s + customer.id,
                       sandbox::error(409, u"CUSTOMER_IN_USE"_s, u"El cliente tiene facturas emitidas."_s));
  QTest::mouseClick(confirmation->findChild<QPushButton*>(u"DeleteCustomerButton"_s), Qt::LeftButton);
  ASSERT_TRUE(waitFor([&] { return error->isVisible(); }));
  EXPECT_EQ(error->findChildren<QLabel*>().back()->text(), u"El cliente tiene facturas emitidas."_s);
  EXPECT_FALSE(deleted);
  // The button has to be usable again after a refusal, or the second try below could not be made.
  EXPECT_TRUE(confirmation->findChild<QPushButton*>(u"DeleteCustomerButton"_s)->isEnabled());
  shoot(root.get(), u"delete-dialog-error"_s);
  QTest::mouseClick(confirmation->findChild<QPushButton*>(u"DeleteCustomerButton"_s), Qt::LeftButton);
  ASSERT_TRUE(waitFor([&] { return deleted; }));
  EXPECT_FALSE(error->isVisible());

  // The final consumer's confirmation never opens.
  EXPECT_EQ(awaitTask(CustomerDeletePresenter::show(root.get(), state().customers.front())), std::nullopt);
}

// The point of sale looks customers up in the same list: its search never
// filters this page, which shows (and searches again) only its own.
TEST_F(CustomerScreensTest, ThePageShowsItsOwnSearchNotThePointOfSales) {
  // The container hands out one shared list, so a search made through it changes the state the
  // page reads.
  const auto list = container->read(customersProvider);
  auto posSearch = list->search(u"9999999999999"_s);  // what the point of sale does
  clock.advance(CustomersNotifier::kSearchDelay);
  awaitTask(std::move(posSearch));
  ASSERT_EQ(state().search, u"9999999999999"_s);
  auto* page = new CustomersPage;
  root->layout()->addWidget(page);
  root->show();
  // The search is cleared before its rows arrive, so the empty text alone is not enough: the load
  // must have ended and the table must hold a full page.
  ASSERT_TRUE(waitFor([&] {
    return page->desktopView() && state().search.isEmpty() && !state().isLoadInProgress() &&
           page->desktopView()->table()->rowCount() == 25;
  }));
  EXPECT_TRUE(page->desktopView()->searchField()->text().isEmpty());

  // The page's own search survives a visit to the point of sale.
  // The field sits in the title bar, which this window has not: its edit is reported as typing would.
  emit page->desktopView()->searchField()->changed(u"Mora"_s);
  clock.advance(CustomersNotifier::kSearchDelay);
  ASSERT_TRUE(waitFor([&] { return state().search == u"Mora"_s && !state().isLoadInProgress(); }));
  // Hidden, as when another screen is in front, the page has to leave the other search alone; it
  // takes its own up again when shown.
  page->hide();
  auto otherSearch = list->search(u"0912345678"_s);
  clock.advance(CustomersNotifier::kSearchDelay);
  awaitTask(std::move(otherSearch));
  page->show();
  clock.advance(CustomersNotifier::kSearchDelay);
  // The shared state held 0912345678 a moment ago. Both the text Mora and the end of its load are
  // awaited, as the page has to fetch its own rows again.
  ASSERT_TRUE(waitFor([&] { return state().search == u"Mora"_s && !state().isLoadInProgress(); }));
  EXPECT_EQ(page->desktopView()->searchField()->text(), u"Mora"_s);

  // Narrow, the bar shows the page's search.
  root->resize(600, 760);
  // The narrow view is built when the new width is laid out, so it is null until then.
  ASSERT_TRUE(waitFor([&] { return page->mobileView() != nullptr; }));
  AppMobileAppBar* bar = page->findChild<AppMobileAppBar*>();
  ASSERT_TRUE(bar);
  EXPECT_EQ(bar->searchField()->text(), u"Mora"_s);
}

// The tiles take the colours of the theme they are shown in, though the list
// is built before it joins the window, and follow a switch of theme.
TEST_F(CustomerScreensTest, TheNarrowListsTilesFollowTheTheme) {
  // The dark theme is set on the root first, so a tile that kept the colours it was built with
  // would show up as light.
  AppTheme::apply(root.get(), AppTheme::dark());
  auto* page = new CustomersPage;
  root->layout()->addWidget(page);
  root->resize(420, 760);
  root->show();
  ASSERT_TRUE(waitFor([&] { return page->mobileView() && page->mobileView()->tiles().size() == 25; }));
  CustomerMobileTile* tile = page->mobileView()->tiles().at(1);
  // Takes a fresh picture of the tile at each call and reads a point 4 pixels from the top and 60
  // from the right edge.
  const auto background = [&] { return tile->grab().toImage().pixelColor(tile->width() - 60, 4); };
  EXPECT_LT(background().lightness(), 80);
  AppTheme::apply(root.get(), AppTheme::light());
  EXPECT_TRUE(waitFor([&] { return background().lightness() > 200; }));
  // The tiles are recoloured in place: the same object is still at index 1, not a new one from a
  // rebuilt list.
  EXPECT_EQ(page->mobileView()->tiles().at(1), tile);
}

// Checks the gestures on two tiles first, then the change of width, then the pager, all on one
// page so that its state has to last from step to step.
TEST_F(CustomerScreensTest, TheNarrowListOffersNoActionsOnTheFinalConsumerAndKeepsItsStateAcrossWidths) {
  auto* page = new CustomersPage;
  root->layout()->addWidget(page);
  root->resize(600, 760);
  root->show();
  ASSERT_TRUE(waitFor([&] { return page->mobileView() && page->mobileView()->tiles().size() == 25; }));
  EXPECT_EQ(page->desktopView(), nullptr);
  CustomersMobileView* view = page->mobileView();
  // 57 customers in pages of 25 make three pages, the last with 7. The narrow bar writes this
  // shorter than the desktop one.
  EXPECT_EQ(view->pagination()->pageText(), u"1 / 3"_s);
  EXPECT_TRUE(page->createButton()->isVisible());
  EXPECT_EQ(page->createButton()->text(), u"Nuevo cliente"_s);

  // The final consumer: no pane, no drag, the "Final" badge.
  CustomerMobileTile* finalConsumer = view->tiles().front();
  EXPECT_TRUE(finalConsumer->customer().isFinalConsumer());
  EXPECT_EQ(finalConsumer->actions(), nullptr);
  EXPECT_NE(finalConsumer->findChild<QLabel*>(u"CustomerFinalBadge"_s), nullptr);
  const QPoint middle = finalConsumer->rect().center();
  // A full drag of 120 pixels to the left in two moves, farther than the one that opens an
  // ordinary tile below. The reveal has to stay 0, where 0 is closed and 1 is fully open.
  QTest::mousePress(finalConsumer, Qt::LeftButton, {}, middle);
  QTest::mouseMove(finalConsumer, middle - QPoint(40, 0));
  QTest::mouseMove(finalConsumer, middle - QPoint(120, 0));
  QTest::mouseRelease(finalConsumer, Qt::LeftButton, {}, middle - QPoint(120, 0));
  EXPECT_EQ(finalConsumer->reveal(), 0);

  // Any other customer: "Editar" then "Eliminar", revealed by dragging the
  // tile to the left.
  CustomerMobileTile* tile = view->tiles().at(1);
  ASSERT_NE(tile->actions(), nullptr);
  const auto buttons = tile->actions()->findChildren<QPushButton*>();
  ASSERT_EQ(buttons.size(), 2);
  EXPECT_EQ(buttons[0]->accessibleName(), u"Editar"_s);
  EXPECT_EQ(buttons[1]->accessibleName(), u"Eliminar"_s);
  const QPoint start = tile->rect().center();
  QTest::mousePress(tile, Qt::LeftButton, {}, start);
  QTest::mouseMove(tile, start - QPoint(20, 0));
  QTest::mouseMove(tile, start - QPoint(90, 0));
  QTest::mouseRelease(tile, Qt::LeftButton, {}, start - QPoint(90, 0));
  // Let go 90 pixels in, the tile has to settle fully open. The value is polled because it need
  // not be there at the release.
  ASSERT_TRUE(waitFor([&] { return tile->reveal() == 1; }));
  // A tap on the open tile closes it.
  QTest::mouseClick(tile, Qt::LeftButton, {}, QPoint(10, start.y()));
  ASSERT_TRUE(waitFor([&] { return tile->reveal() == 0; }));
  shoot(root.get(), u"narrow"_s);

  // Widening swaps in the table without another request, and back.
  const int requests = listRequests();
  root->resize(1280, 800);
  // One view exists at a time, so the swap is complete when the new one is there and the old one
  // is gone.
  ASSERT_TRUE(waitFor([&] { return page->desktopView() && page->mobileView() == nullptr; }));
  EXPECT_EQ(page->desktopView()->table()->rowCount(), 25);
  EXPECT_FALSE(page->createButton()->isVisible());
  root->resize(600, 760);
  ASSERT_TRUE(waitFor([&] { return page->mobileView() && page->desktopView() == nullptr; }));
  EXPECT_EQ(page->mobileView()->tiles().size(), 25);
  // Both swaps filled the new view from the state already loaded.
  EXPECT_EQ(listRequests(), requests);

  // The narrow pager turns the page.
  QTest::mouseClick(page->mobileView()->pagination()->findChildren<QPushButton*>().back(), Qt::LeftButton);
  ASSERT_TRUE(waitFor([&] { return state().page == 1 && !state().isLoadInProgress(); }));
  EXPECT_EQ(page->mobileView()->pagination()->pageText(), u"2 / 3"_s);
}

// Every column shows its caption and cells whole; the width beyond that is
// shared out, and the actions keep their 104.
TEST_F(CustomerScreensTest, TheTableShowsEveryColumnWholeAndSharesTheRest) {
  auto* page = new CustomersPage;
  root->layout()->addWidget(page);
  root->show();
  ASSERT_TRUE(waitFor([&] { return page->desktopView() && page->desktopView()->table()->rowCount() == 25; }));
  QTableWidget* table = page->desktopView()->table();
  int total = 0;
  for (int column = 0; column < 5; ++column) {
    EXPECT_FALSE(table->isColumnHidden(column)) << column;
    // columnNeeds gives the width at which the caption and the cells fit whole; a column may be
    // wider than that, never narrower.
    EXPECT_GE(table->columnWidth(column), columnNeeds(table, column)) << column;
    total += table->columnWidth(column);
  }
  EXPECT_EQ(table->columnWidth(5), 104);
  // The six columns fill the viewport to the pixel: no gap is left at the right and nothing has to
  // be scrolled sideways.
  EXPECT_EQ(total + 104, table->viewport()->width());
  // The row under the pointer is highlighted.
  QMouseEvent move(QEvent::MouseMove, QPointF(40, table->rowViewportPosition(2) + 10), QPointF(), Qt::NoButton,
                   Qt::NoButton, Qt::NoModifier);
  // An item view gets its mouse events on the viewport, so the move is sent there, without a
  // button held. Its height is the top of row 2 plus 10 pixels.
  QCoreApplication::sendEvent(table->viewport(), &move);
  EXPECT_EQ(page->desktopView()->hoveredRow(), 2);
  // The highlight is a brush on the items of the hovered row, while the row above keeps no brush
  // at all.
  EXPECT_NE(table->item(2, 3)->background().style(), Qt::NoBrush);
  EXPECT_EQ(table->item(1, 3)->background().style(), Qt::NoBrush);
}

TEST_F(CustomerScreensTest, ATapOutsideTheDeleteDialogDismissesIt) {
  awaitTask(notifier()->loadInitial());
  root->show();
  const Customer customer = state().customers.at(3);
  bool tapped = false;
  // The await further down does not return while the dialog is open, so the taps are queued
  // beforehand and run from its event loop. A failed ASSERT leaves the lambda and not the test,
  // which is why tapped records that it got to its end.
  QTimer::singleShot(0, root.get(), [&] {
    auto* dialog = root->findChild<BarrierDialog*>();
    ASSERT_NE(dialog, nullptr);
    // The dialog covers the whole root and the panel is a part of it, which is what makes a tap
    // beside the panel land on the dialog.
    EXPECT_EQ(dialog->size(), root->size());
    EXPECT_EQ(dialog->panel()->width(), 480);
    shoot(dialog, u"delete-dialog-barrier"_s);
    // The panel's geometry is in the dialog's coordinates, so this point is inside the panel and
    // must not close it. The point 5, 5 is outside and does.
    QTest::mouseClick(dialog, Qt::LeftButton, {}, dialog->panel()->geometry().center());
    EXPECT_TRUE(dialog->isVisible());
    QTest::mouseClick(dialog, Qt::LeftButton, {}, QPoint(5, 5));
    tapped = true;
  });
  // Dismissing gives no value, the same as when nothing was deleted, and no DELETE may have been
  // sent.
  EXPECT_EQ(awaitTask(CustomerDeletePresenter::show(root.get(), customer)), std::nullopt);
  EXPECT_TRUE(tapped);
  EXPECT_EQ(hits(u"DELETE /customers/"_s + customer.id), 0);
}

}  // namespace
}  // namespace tallora
