// The company screens on the real app against the sandbox: a company that
// still needs its signature and logo is held on "/configuration" until the
// server's configuration event lets it go to the dashboard; a configured
// company creates an emission point from the company page.
#include "app/app.h"
#include "app/router/app_router.h"
#include "core/auth/session_providers.h"
#include "features/taxpayer/presentation/pages/taxpayer_company_page.h"
#include "features/taxpayer/presentation/pages/taxpayer_configuration_page.h"
#include "features/taxpayer/presentation/providers/establishment_providers.h"
#include "features/taxpayer/presentation/providers/taxpayer_providers.h"
#include "features/taxpayer/presentation/widgets/create_emission_point_form.h"
#include "features/taxpayer/presentation/widgets/establishment_emission_points.h"
#include "presentation/theme/material_icons.h"
#include "presentation/widgets/file_picker_provider.h"
#include "sandbox_api/company_routes.h"
#include "sandbox_api/stomp_endpoint.h"
#include "sandbox_api/taxpayer_routes.h"
#include "signin/signin_fixture.h"
#include "signin/widget_helpers.h"
#include "support/app_container.h"
#include "support/pkcs12_file.h"
#include "support/sandbox_sessions.h"
#include "support/screenshots.h"
#include "support/wait_for.h"

#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <algorithm>

#include <gtest/gtest.h>

#include <deque>

namespace tallora {
namespace {

using testing::waitFor;
using sandbox::SandboxCompany;
using sandbox::SandboxTaxpayers;
using testing::awaitTask;

// Hands in the next queued file instead of opening a dialog.
class HandedFilePicker final : public FilePicker {
 public:
  // The extensions are recorded before the queue is looked at, so a call that hands in nothing is
  // recorded too. An empty queue answers like a dialog the user cancelled.
  QCoro::Task<std::optional<PickedFile>> pickFile(QWidget*, QString, QStringList extensions) override {
    offered.append(extensions);
    if (files.empty()) co_return std::nullopt;
    PickedFile file = files.front();
    files.pop_front();
    co_return file;
  }
  // Answers like a cancelled dialog, so nothing is written to disk.
  QCoro::Task<std::optional<QString>> saveFile(QWidget*, QString, QString, QStringList) override {
    co_return std::nullopt;
  }
  // Taken from the front, one for each pick; a test queues its file before it clicks the button.
  std::deque<PickedFile> files;
  // One entry for each pickFile() call, in call order.
  QList<QStringList> offered;
};

// Takes the size from the bytes, so the two cannot disagree.
PickedFile fileOf(const QString& name, const QByteArray& bytes) { return PickedFile{name, bytes.size(), bytes}; }

// Runs the real App on the sandbox from the sign-in fixture. A test first shapes the company on
// the server side, then calls startSignedIn(), and from there works through visible widgets and
// checks the outcome in the router, the providers and the sandbox.
class CompanyAppTest : public testing::SigninFixture {
 protected:
  // The sandbox has to exist before its taxpayers can be looked up, so the base runs first.
  void SetUp() override {
    SigninFixture::SetUp();
    companies = SandboxTaxpayers::of(*sandbox);
  }
  // The order matters: the app holds a plain pointer to the container and must go before it.
  // Widgets waiting for deleteLater() are then deleted here, while the sign-in fixture is still
  // standing.
  void TearDown() override {
    app.reset();
    container.reset();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    SigninFixture::TearDown();
  }

  // Call it before startSignedIn(), so the app's first look at the company already finds the
  // signature and the logo and goes to the dashboard instead of "/configuration".
  void configureCompany() {
    const QString tenant = SandboxTaxpayers::kDemoTenantId;
    companies->setTaxpayerField(tenant, QStringLiteral("hasSignature"), true);
    companies->setTaxpayerField(tenant, QStringLiteral("hasLogo"), true);
    companies->setTaxpayerField(tenant, QStringLiteral("configurate"), false);
  }

  // The app over a secure store that already holds the demo owner's session.
  void startSignedIn() {
    container = testing::appContainer(storage);
    // Overridden before the App exists, so its screens get this picker and no native dialog can
    // block the test. It hands out the fixture's own object, the one on which the tests queue
    // their files.
    container->overrideProvider(filePickerProvider, [this](Ref&) -> std::shared_ptr<FilePicker> { return picker; });
    // Awaited before the App is built, so the session is already stored when the app starts.
    awaitTask(container->read(sessionServiceProvider)
                  ->saveSession(testing::sandboxSession(*sandbox, demo().userId, demo().tenantId, demo().fullName)));
    app = std::make_unique<App>(container.get());
    app->resize(1280, 860);
    app->show();
    // Showing a window does not by itself make it the active one, and the focus check and modal
    // dialogs below rely on an active window.
    QApplication::setActiveWindow(app.get());
  }

  QString location() const { return app->router()->currentLocation(); }

  // Saves a picture of the window when TALLORA_SHOTS_DIR names a folder.
  void shot(const QString& name, QWidget* only = nullptr) {
    // Leaves before the wait below, so ordinary runs do not spend 150 ms on each picture.
    if (testing::shotsFolder().isEmpty()) return;
    QTest::qWait(150);
    // The widget asked for comes first, then an open modal dialog, then the whole app.
    QWidget* target = only                                ? only
                      : QApplication::activeModalWidget() ? QApplication::activeModalWidget()
                                                          : app.get();
    testing::saveShot(target, name);
  }

  // Skips hidden matches, since a page or a step that is not showing may still be in the widget
  // tree. Gives null when nothing visible matches, which lets the tests poll it inside waitFor().
  // Without a name, any object name will do.
  template <class T>
  T* findVisible(const QString& name = QString()) const {
    for (T* candidate : app->findChildren<T*>(name)) {
      if (candidate->isVisible()) return candidate;
    }
    return nullptr;
  }

  QPushButton* buttonWithText(QWidget* root, const QString& text) const {
    for (QPushButton* button : root->findChildren<QPushButton*>()) {
      if (button->isVisible() && button->text().contains(text)) return button;
    }
    return nullptr;
  }

  // The label is the button's text, drawn in the text font, and the part of
  // the button on screen (not clipped by the step that holds it) has room for
  // all of it once the new step is laid out: a fresh button and its parents
  // keep a default size until their layouts run.
  static void expectWholeLabel(QPushButton* button, const QString& label) {
    EXPECT_EQ(button->text(), label);
    EXPECT_FALSE(button->font().families().contains(MaterialIcons::fontFamily()));
    EXPECT_FALSE(button->icon().isNull());
    // Text plus icon, without padding or spacing, so this is the least width that can show the
    // whole label.
    const int needed = button->fontMetrics().horizontalAdvance(label) + button->iconSize().width();
    // visibleRegion() leaves out what the parents clip, which width() would not show. A hidden
    // button counts as an empty rectangle.
    const auto shown = [button] { return button->isVisible() ? button->visibleRegion().boundingRect() : QRect(); };
    // Polled, because the new step is laid out on the event loop. The height must match in full,
    // so a button cut at the bottom fails as well.
    EXPECT_TRUE(waitFor([&] { return shown().width() >= needed && shown().height() == button->height(); }))
        << shown().width() << " < " << needed;
  }

  // Not owned here; it belongs to the sandbox and is set in SetUp().
  sandbox::SandboxTaxpayers* companies = nullptr;
  // Shared with the provider override, so files queued by a test reach the screens.
  std::shared_ptr<HandedFilePicker> picker = std::make_shared<HandedFilePicker>();
  // Declared before the app that points to it, so that the app is destroyed first even without
  // TearDown().
  std::unique_ptr<ProviderContainer> container;
  std::unique_ptr<App> app;
};

// Walks the whole configuration in order: a refused file, a blank password, a wrong password, the
// right one, then the logo. The signature step has to disappear before the logo is sent, and the
// route has to hold until both are done.
TEST_F(CompanyAppTest, AnUnconfiguredCompanyUploadsItsSignatureAndLogoAndMovesOnWhenTheServerConfirms) {
  startSignedIn();
  ASSERT_TRUE(waitFor([&] { return location() == "/configuration"; })) << location().toStdString();
  auto* page = app->findChild<TaxpayerConfigurationPage*>();
  ASSERT_TRUE(page);
  // Neither the signature nor the logo is there yet, so both steps must show.
  ASSERT_TRUE(waitFor([&] { return page->signatureConfiguration() && page->logoConfiguration(); }));
  shot(QStringLiteral("configuration-both-steps"));
  // The page is live once the company's configuration topic is subscribed.
  ASSERT_TRUE(waitFor([&] {
    // Looks through the SUBSCRIBE frames the sandbox received for this company's topic. The steps
    // below go away on events sent to that topic, and an event sent before the subscription would
    // reach nobody.
    for (const auto& frame : sandbox::StompEndpoint::of(*sandbox)->received(QStringLiteral("SUBSCRIBE"))) {
      if (frame.header(QStringLiteral("destination")) == SandboxTaxpayers::configTopic(SandboxTaxpayers::kDemoRuc)) return true;
    }
    return false;
  }));

  // A file that is not a certificate is refused and nothing is selected.
  auto* signature = page->signatureConfiguration();
  picker->files.push_back(fileOf(QStringLiteral("firma.pfx"), "PKCS12"));
  QTest::mouseClick(signature->pickButton(), Qt::LeftButton);
  ASSERT_TRUE(waitFor([&] { return testing::toastText(app.get()) == "Selecciona un archivo de firma electrónica .p12."; }));
  // The toast alone would not prove it: the refused file must not be kept as the selection either.
  EXPECT_FALSE(signature->selectedFile().has_value());

  // A real PKCS#12 file, locked with the password given here, so that the sandbox can tell a wrong
  // password from the right one.
  const QByteArray signatureBytes = testing::pkcs12File(QStringLiteral("clave-segura"));
  ASSERT_FALSE(signatureBytes.isEmpty()) << "openssl could not make a signature file";
  // The extension is in capitals on purpose: it has to be accepted even though the picker is
  // offered "p12" in lower case.
  picker->files.push_back(fileOf(QStringLiteral("FIRMA.P12"), signatureBytes));
  QTest::mouseClick(signature->pickButton(), Qt::LeftButton);
  ASSERT_TRUE(waitFor([&] { return signature->uploadButton() != nullptr; }));
  EXPECT_EQ(picker->offered.last(), QStringList{"p12"});
  expectWholeLabel(signature->uploadButton(), QStringLiteral("Configurar firma"));
  // Blanks count as no password. The form catches this itself, so the sandbox has seen no upload
  // yet.
  signature->passwordField()->setText(QStringLiteral("   "));
  shot(QStringLiteral("configuration-signature-ready"));
  QTest::mouseClick(signature->uploadButton(), Qt::LeftButton);
  EXPECT_EQ(signature->passwordError(), "Ingresa la contraseña de la firma electrónica.");
  EXPECT_EQ(sandbox->hits("POST /taxpayer/signature"), 0);

  // The server's refusal of the password is named at the field, under it;
  // the company stays loaded and the page says nothing about loading it.
  signature->passwordField()->setText(QStringLiteral("clave-errada"));
  QTest::mouseClick(signature->uploadButton(), Qt::LeftButton);
  // Asks for the end of the upload as well as for a message, because an upload still under way has
  // no verdict yet.
  ASSERT_TRUE(waitFor([&] { return !signature->isUploading() && !signature->passwordError().isEmpty(); }));
  EXPECT_EQ(signature->passwordError(),
            "La contraseña no abre el certificado .p12 o el archivo no es una firma válida.");
  // Checks the label on screen and not just the accessor: there must be exactly one, visible, with
  // the same text.
  ASSERT_TRUE(waitFor([&] {
    const auto named = signature->findChildren<QLabel*>(QStringLiteral("PasswordError"));
    return named.size() == 1 && named.first()->isVisible() && named.first()->text() == signature->passwordError();
  }));
  // A refused upload is a matter for its field. It must neither raise the page's own error nor
  // drop the company already loaded.
  EXPECT_TRUE(page->findChildren<QWidget*>(QStringLiteral("TaxpayerConfigurationError")).isEmpty());
  EXPECT_TRUE(container->read(taxpayerProvider)->state().taxpayer.has_value());
  shot(QStringLiteral("configuration-signature-refused"));
  // Typing again clears the refusal and every key lands in the field.
  QLineEdit* field = signature->passwordField();
  field->clear();
  // The keys go to this one field while its error is being removed. If the step were rebuilt on
  // the first key, the rest of the password and the focus would be lost with the old field.
  field->setFocus();
  QTest::keyClicks(field, QStringLiteral("clave-segura"));
  EXPECT_TRUE(signature->passwordError().isEmpty());
  EXPECT_EQ(field->text(), "clave-segura");
  EXPECT_EQ(field->window()->focusWidget(), field);  // still where the user types
  // The label may be deleted or merely hidden; both count as gone.
  EXPECT_TRUE(waitFor([&] {
    const auto named = signature->findChildren<QLabel*>(QStringLiteral("PasswordError"));
    return std::none_of(named.begin(), named.end(), [](QLabel* label) { return label->isVisible(); });
  }));

  QTest::mouseClick(signature->uploadButton(), Qt::LeftButton);
  // Held through the rest of the test, so the state can still be read after the page has been
  // left.
  const auto taxpayer = container->read(taxpayerProvider);
  // The step goes only when the server's event sets the flag.
  ASSERT_TRUE(waitFor([&] { return taxpayer->state().taxpayer && taxpayer->state().taxpayer->hasSignature; }));
  // The page has dropped the signature step, so the pointer taken from it earlier must not be used
  // after this.
  ASSERT_TRUE(waitFor([&] { return page->signatureConfiguration() == nullptr; }));
  // The logo is still missing, so the company is not let through yet.
  EXPECT_EQ(location(), "/configuration");
  shot(QStringLiteral("configuration-logo-step"));

  auto* logo = page->logoConfiguration();
  ASSERT_TRUE(logo);
  // Again an extension in capitals. The bytes are not a real picture, which is enough here: the
  // test compares what the server stored with what was picked.
  picker->files.push_back(fileOf(QStringLiteral("logo.PNG"), "PNG-bytes"));
  QTest::mouseClick(logo->pickButton(), Qt::LeftButton);
  ASSERT_TRUE(waitFor([&] { return logo->uploadButton() != nullptr; }));
  expectWholeLabel(logo->uploadButton(), QStringLiteral("Subir logo"));
  QTest::mouseClick(logo->uploadButton(), Qt::LeftButton);

  // The server's configuration event ends the configuration without a restart.
  ASSERT_TRUE(waitFor([&] { return location() == "/dashboard"; })) << location().toStdString();
  // The state has to agree with the route, so that nothing sends the company back to
  // "/configuration".
  EXPECT_FALSE(taxpayer->state().requiresConfiguration());
  EXPECT_EQ(companies->logo(SandboxTaxpayers::kDemoRuc), QByteArray("PNG-bytes"));
  EXPECT_EQ(sandbox->hits("POST /taxpayer/signature"), 2);  // the refused password and the right one
}

// Starts from a configured company and goes through the page's tabs. The first form is refused
// locally and then saved; the second is refused by the server and closed. The counts at the end
// rely on that sequence.
TEST_F(CompanyAppTest, TheCompanyPageCreatesAnEmissionPointAndShowsTheServersFieldError) {
  // Comes before the sign-in, or the app would stop at "/configuration" and not reach the
  // dashboard.
  configureCompany();
  startSignedIn();
  ASSERT_TRUE(waitFor([&] { return location() == "/dashboard"; })) << location().toStdString();
  app->router()->go(QStringLiteral("/my-company"));
  ASSERT_TRUE(waitFor([&] { return findVisible<TaxpayerCompanyPage>() != nullptr; }));
  auto* page = findVisible<TaxpayerCompanyPage>();
  ASSERT_TRUE(waitFor([&] { return findVisible<QLabel>(QStringLiteral("CompanyName")) != nullptr; }));
  shot(QStringLiteral("company-information"));
  // A 420-pixel window folds the page: nothing runs past its right edge.
  app->resize(420, 860);
  // The page takes its new width first and its children may follow later, so the pending events
  // are processed before anything is measured.
  ASSERT_TRUE(waitFor([&] { return page->width() <= 420; }));
  QCoreApplication::processEvents();
  QStringList cut;
  for (QWidget* part : page->findChildren<QWidget*>()) {
    // Maps the right edge of the part into the page's coordinates, so nested widgets are measured
    // on the same scale. The names collected here tell a failing run what sticks out.
    if (part->isVisible() && part->mapTo(page, QPoint(part->width(), 0)).x() > page->width()) cut << part->objectName();
  }
  EXPECT_TRUE(cut.isEmpty()) << cut.join(u',').toStdString();
  // Back to the wide window, which the rest of the test uses.
  app->resize(1280, 860);

  page->_selectTab(TaxpayerCompanyTab::establishments);
  ASSERT_TRUE(waitFor([&] { return findVisible<QWidget>(QStringLiteral("EmissionPointsPanel")) != nullptr; }));
  auto* points = findVisible<EstablishmentEmissionPoints>();
  ASSERT_TRUE(points);
  // Looks the label up again on each call, so it stays right if the panel is rebuilt after a save.
  // Without a label it gives an empty text, which is no match for the waits below.
  const auto subtitle = [&] {
    QLabel* label = findVisible<QLabel>(QStringLiteral("EmissionPointsSubtitle"));
    return label ? label->text() : QString();
  };
  EXPECT_EQ(subtitle(), "2 puntos de emisión registrados");
  EXPECT_EQ(findVisible<QWidget>(QStringLiteral("LoadMoreEstablishmentsButton")) != nullptr, true);  // 23 listed over 2 pages
  shot(QStringLiteral("company-establishments"));
  // The first visible button, so a single card is expanded.
  auto* expand = findVisible<QPushButton>(QStringLiteral("ExpandEmissionPointButton"));
  ASSERT_TRUE(expand);
  QTest::mouseClick(expand, Qt::LeftButton);
  ASSERT_TRUE(waitFor([&] { return findVisible<QWidget>(QStringLiteral("EmissionPointSequences")) != nullptr; }));
  // Climbs from the sequences to the card around them, so that the picture shows the whole card.
  // The loop ends with null if no parent has that name, and the assertion below catches it.
  QWidget* expandedCard = findVisible<QWidget>(QStringLiteral("EmissionPointSequences"));
  while (expandedCard && expandedCard->objectName() != QLatin1String("EmissionPointCard")) expandedCard = expandedCard->parentWidget();
  ASSERT_TRUE(expandedCard);
  shot(QStringLiteral("emission-point-card-expanded"), expandedCard);
  shot(QStringLiteral("company-establishments-expanded-point"));

  // Create through the form: the new point stands at the end and the count rises.
  QTest::mouseClick(findVisible<QPushButton>(QStringLiteral("CreateEmissionPointButton")), Qt::LeftButton);
  // The dialog is modal but the click has already returned, so the test can go on working inside
  // it.
  ASSERT_TRUE(waitFor([&] { return QApplication::activeModalWidget() != nullptr; }));
  auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
  ASSERT_TRUE(dialog);
  auto* form = dialog->findChild<CreateEmissionPointForm*>();
  ASSERT_TRUE(form);
  // The sequences come filled in, which is why the test types just a name and a code.
  EXPECT_EQ(form->field("secInvoiceTest")->input()->text(), "001");
  QTest::keyClicks(form->field("name")->input(), QStringLiteral("Caja 3"));
  // Two digits are accepted while typing; it is the submit that asks for exactly three.
  QTest::keyClicks(form->field("code")->input(), QStringLiteral("03"));
  QTest::mouseClick(form->submitButton(), Qt::LeftButton);
  EXPECT_EQ(form->field("code")->errorText(), "Debe contener exactamente 3 dígitos.");
  // These keys are added to the "03" already there: the 3 makes "033", the "x" is refused as no
  // digit, and the 9 would be a fourth character.
  QTest::keyClicks(form->field("code")->input(), QStringLiteral("3x9"));
  EXPECT_EQ(form->field("code")->input()->text(), "033");  // three digits at most, digits only
  form->field("code")->input()->clear();
  QTest::keyClicks(form->field("code")->input(), QStringLiteral("003"));
  shot(QStringLiteral("emission-point-form"));
  QTest::mouseClick(form->submitButton(), Qt::LeftButton);
  // The dialog closes by itself once the point is saved.
  ASSERT_TRUE(waitFor([&] { return QApplication::activeModalWidget() == nullptr; }));
  ASSERT_TRUE(waitFor([&] { return subtitle() == "3 puntos de emisión registrados"; })) << subtitle().toStdString();
  // Reads the provider's state as well, so the new point is shown to be in the list and not merely
  // counted in the subtitle.
  const auto state = container->read(emissionPointsProvider(SandboxCompany::kFirstEstablishmentId))->state();
  ASSERT_EQ(state.emissionPoints.size(), 3);
  EXPECT_EQ(state.emissionPoints.last().code, "003");
  EXPECT_EQ(state.emissionPoints.last().name, "Caja 3");

  // A code the server already holds comes back under its field, without a banner.
  QTest::mouseClick(findVisible<QPushButton>(QStringLiteral("CreateEmissionPointButton")), Qt::LeftButton);
  ASSERT_TRUE(waitFor([&] { return QApplication::activeModalWidget() != nullptr; }));
  // This is a new dialog; the form pointer from the first one is of no use once that dialog has
  // closed.
  form = QApplication::activeModalWidget()->findChild<CreateEmissionPointForm*>();
  QTest::keyClicks(form->field("name")->input(), QStringLiteral("Caja repetida"));
  QTest::keyClicks(form->field("code")->input(), QStringLiteral("001"));
  QTest::mouseClick(form->submitButton(), Qt::LeftButton);
  // "001" has three digits, so the local check lets it through and the message has to come from
  // the server.
  ASSERT_TRUE(waitFor([&] { return !form->field("code")->errorText().isEmpty(); }));
  EXPECT_EQ(form->field("code")->errorText(), "Ya existe un punto de emisión con el código 001.");
  EXPECT_FALSE(form->banner()->isVisible());
  shot(QStringLiteral("emission-point-form-field-error"));
  // Typing in the field clears the server's message.
  QTest::keyClick(form->field("code")->input(), Qt::Key_Backspace);
  // With the last digit removed, the code goes from "00" to "009". The message must go on typing,
  // before another submit.
  QTest::keyClicks(form->field("code")->input(), QStringLiteral("9"));
  EXPECT_TRUE(form->field("code")->errorText().isEmpty());
  // Closes the form without saving, so the list must still hold the three points.
  QApplication::activeModalWidget()->findChild<QPushButton*>(QStringLiteral("CloseEmissionPointForm"))->click();
  ASSERT_TRUE(waitFor([&] { return QApplication::activeModalWidget() == nullptr; }));
  EXPECT_EQ(container->read(emissionPointsProvider(SandboxCompany::kFirstEstablishmentId))->state().emissionPoints.size(), 3);

  // The last tab shows the plan; its summary has to load for the signed-in company without further
  // action.
  page->_selectTab(TaxpayerCompanyTab::features);
  ASSERT_TRUE(waitFor([&] { return findVisible<QWidget>(QStringLiteral("PlanSummary")) != nullptr; }));
  shot(QStringLiteral("company-features"));
}

}  // namespace
}  // namespace tallora
