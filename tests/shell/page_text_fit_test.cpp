// Every main page of the signed-in app, in one window taken through the
// desktop's widths down to a phone's, in each theme: no text a user reads is
// cut ("Produ…", a lone "…" for a title, a name the code shortened itself),
// no label, button, check box, combo box or tab runs out of the room it is
// shown in, no icon sits on a text, and no page scrolls sideways. Each page
// shows its data (never still loading or failed) with its texts and icons
// readable, and each combo box's list, opened, reads whole and in the theme. The shell's own parts (the side menu's "Disponibilidad de
// emisión" card, the narrow bottom bar) are on every page.
#include "core/async/detached.h"
#include "features/billing/invoice/presentation/pages/invoice_detail_page.h"
#include "features/customer/presentation/pages/customers_page.h"
#include "features/customer/presentation/widgets/customer_form.h"
#include "features/dashboard/presentation/providers/dashboard_providers.h"
#include "features/documents/application/document_form_model.h"
#include "features/documents/presentation/widgets/document_form.h"
#include "features/documents/presentation/widgets/invoice_document_actions.h"
#include "features/pdf_signature/presentation/pages/pdf_signature_page.h"
#include "features/pos/presentation/customer_display/pos_customer_display_action.h"
#include "features/pos/presentation/customer_display/pos_customer_display_page.h"
#include "features/pos/presentation/pages/pos_page.h"
#include "features/pos/presentation/providers/pos_providers.h"
#include "features/pos/presentation/views/pos_confirmation_step.h"
#include "features/pos/presentation/views/pos_customer_panel.h"
#include "features/pos/presentation/widgets/pos_confirmation_presenter.h"
#include "features/product/presentation/providers/product_providers.h"
#include "features/product/presentation/pages/products_page.h"
#include "features/taxpayer/presentation/pages/taxpayer_company_page.h"
#include "features/taxpayer/presentation/widgets/taxpayer_environment_badge.h"
#include "pdf_signature/pdf_fixture.h"
#include "core/providers/provider_scope.h"
#include "platform/file_picker/file_picker.h"
#include "presentation/navigation/sidebar/sidebar_tree.h"
#include "presentation/theme/theme_mode_notifier.h"
#include "presentation/title_bar/title_bar_action.h"
#include "presentation/widgets/app_bottom_sheet.h"
#include "presentation/widgets/barrier_dialog.h"
#include "presentation/widgets/file_picker_provider.h"
#include "presentation/widgets/form/product_form_field.h"
#include "presentation/window/screen_blending.h"
#include "sandbox_api/company_routes.h"
#include "sandbox_api/customer_routes.h"
#include "sandbox_api/document_routes.h"
#include "sandbox_api/sandbox_auth.h"
#include "support/await_task.h"
#include "support/running_app_fixture.h"
#include "support/screenshots.h"
#include "support/texts_fit.h"
#include "shell/themed_app_fit_fixture.h"

#include <QAbstractItemView>
#include <QCompleter>
#include <QFile>
#include <QFileDialog>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLayout>
#include <QMenu>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QPainter>
#include <QPointer>
#include <QScrollArea>
#include <QScrollBar>
#include <QSet>
#include <QTableView>
#include <QTemporaryDir>

#include <algorithm>
#include <functional>

namespace tallora::testing {
namespace {

// A PDF handed to the signing page as if the user had chosen it.
class ChosenPdf final : public FilePicker {
 public:
  QCoro::Task<std::optional<PickedFile>> pickFile(QWidget*, QString, QStringList) override {
    co_return PickedFile{QStringLiteral("Contrato de arrendamiento.pdf"), 0, fixturePdf({{595, 842, 0}, {595, 842, 0}})};
  }
  QCoro::Task<std::optional<QString>> saveFile(QWidget*, QString, QString, QStringList) override {
    co_return std::nullopt;
  }
};

// The file dialog opened once, as a page opens it; `closed` once it has.
QCoro::Task<> pickOnce(std::shared_ptr<FilePicker> picker, QWidget* parent, std::shared_ptr<bool> closed) {
  QCoro::Task<std::optional<PickedFile>> picking =
      picker->pickFile(parent, QStringLiteral("Certificado de firma electrónica"), {QStringLiteral("p12")});
  co_await std::move(picking);
  *closed = true;
}

QRgb commonestColour(const QImage& image) {
  QHash<QRgb, int> counts;
  for (int y = 0; y < image.height(); ++y) {
    for (int x = 0; x < image.width(); ++x) ++counts[image.pixel(x, y)];
  }
  QRgb commonest = 0;
  for (auto it = counts.constBegin(); it != counts.constEnd(); ++it) {
    if (it.value() > counts.value(commonest)) commonest = it.key();
  }
  return commonest;
}

// What is seen of `part` in `window` that another widget covers: its
// corners and centre, each where it is drawn.
QStringList partsCovered(QWidget* window, QWidget* part) {
  const QRect seen = part->visibleRegion().boundingRect();
  if (seen.isEmpty()) return {};
  QStringList covered;
  const QRect inner = seen.adjusted(2, 2, -2, -2);
  for (const QPoint point : {inner.topLeft(), inner.topRight(), inner.center(), inner.bottomLeft(), inner.bottomRight()}) {
    QWidget* top = window->childAt(part->mapTo(window, point));
    if (top && top != part && !part->isAncestorOf(top)) covered << QStringLiteral("under %1 at %2,%3").arg(placeOf(top)).arg(point.x()).arg(point.y());
  }
  return covered;
}

// The hairlines of `window` (a frame one pixel thick) drawn in the other
// theme's colours: a light line on the dark theme, a dark one on the light.
QStringList hairlinesOffTheme(QWidget* window, bool dark) {
  const QImage image = window->grab().toImage().convertToFormat(QImage::Format_RGB32);
  const qreal scale = image.devicePixelRatio();
  QStringList faults;
  for (QFrame* line : window->findChildren<QFrame*>()) {
    if (!line->isVisible() || (line->height() != 1 && line->width() != 1) || line->visibleRegion().isEmpty()) continue;
    const QPoint middle = line->mapTo(window, line->rect().center()) * scale;
    if (!image.rect().contains(middle)) continue;
    const double luminance = relativeLuminance(image.pixel(middle));
    if (dark ? luminance > 0.25 : luminance < 0.05) {
      faults << QStringLiteral("hairline %1 drawn %2").arg(placeOf(line), QColor(image.pixel(middle)).name());
    }
  }
  return faults;
}

// The strips their pages' design scrolls sideways on a narrow window: the
// company's establishments and the analytics' key figures.
const QStringList kSidewaysStrips{QStringLiteral("EstablishmentTabsStrip"), QStringLiteral("KpiStrip")};

// The documents lists' own paths: each is shown with rows (a long party, a
// large total), as a company that has issued some sees it.
const QHash<QString, QString> kDocumentLists{{"/credit-notes", "/billing/credit-notes"},
                                             {"/debit-notes", "/billing/debit-notes"},
                                             {"/withholdings", "/billing/retentions"},
                                             {"/purchase-settlements", "/billing/purchase-liquidations"},
                                             {"/remission-guides", "/billing/remission-guides"}};

sandbox::SandboxResponse documentRows() {
  QJsonArray rows;
  for (int n = 1; n <= 3; ++n) {
    rows.append(QJsonObject{{"id", QStringLiteral("doc-%1").arg(n)},
                            {"invoiceId", "inv-1"},
                            {"establishmentCode", "001"},
                            {"emissionPointCode", "001"},
                            {"sequential", QStringLiteral("%1").arg(n, 9, 10, QLatin1Char('0'))},
                            {"emissionDate", "2026-03-05"},
                            {"partyName", QStringLiteral("Comercial Andina S.A.")},
                            {"partyIdentification", "1790012345001"},
                            {"status", n % 2 ? "AUTORIZADO" : "DEVUELTA"},
                            {"totalValue", "128456.75"}});
  }
  return sandbox::ok(QJsonObject{{"content", rows}, {"totalPages", 1}, {"totalElements", rows.size()}});
}

// A main page, and what a user does on it before reading it.
struct MainPage {
  QString route;
  std::function<void()> prepare;
};

// The pages are gone through in five shares, each its own case, so that no
// case runs long.
constexpr int kShares = 5;

// A theme, and which share of the pages.
class PageTextFitTest : public RunningAppTest, public ::testing::WithParamInterface<std::tuple<ThemeMode, int>> {};

TEST_P(PageTextFitTest, NoMainPageCutsItsTextAtAnyWidth) {
  const QString invoiceId = recordSale();
  ASSERT_FALSE(invoiceId.isEmpty());
  signIn();
  ProviderContainer& container = ProviderScope::of(app());
  container.overrideProvider(filePickerProvider, [](Ref&) -> std::shared_ptr<FilePicker> {
    return std::make_shared<ChosenPdf>();
  });
  const auto [mode, share] = GetParam();
  awaitTask(container.read(themeModeProvider)->setMode(mode));
  ASSERT_EQ(app()->themeMode(), mode);
  // As the host's window, which a layout's least width does not hold back.
  QWidget* window = started->window.get();
  window->layout()->setSizeConstraint(QLayout::SetNoConstraint);
  window->setMinimumSize(0, 0);

  // The five slowest to go through first, one in each share.
  const QList<MainPage> pages{
      {"/dashboard", {}},
      {"/analytics", {}},
      {"/notifications", {}},
      {"/menu", {}},
      {"/my-company",
       [this] {
         auto* page = app()->findChild<TaxpayerCompanyPage*>();
         ASSERT_TRUE(page);
         page->_selectTab(TaxpayerCompanyTab::establishments);
       }},
      {"/products", {}},
      {"/categories", {}},
      {"/taxes", {}},
      {"/customers", {}},
      {"/invoices", {}},
      {"/invoices/" + invoiceId, {}},
      {"/invoices/new", {}},
      {"/credit-notes", {}},
      {"/debit-notes", {}},
      {"/purchase-settlements", {}},
      {"/remission-guides", {}},
      {"/withholdings", {}},
      {"/pdf-signature",
       [this] {
         auto* page = app()->findChild<PdfSignaturePage*>();
         ASSERT_TRUE(page);
         QTest::mouseClick(page->pickButton(), Qt::LeftButton);
         ASSERT_TRUE(waitFor([&] { return page->viewer() != nullptr; }));
       }},
      {"/reports", {}},
      {"/administration/users", {}},
      {"/settings", {}},
  };

  // The widths a desktop window is commonly given, and a phone's.
  const QList<int> widths{1366, 1240, 1100, 960, 820, 700, 560, 420};
  const QString theme = QString::fromLatin1(mode == ThemeMode::dark ? "dark" : "light");
  QStringList cut;
  for (qsizetype i = share; i < pages.size(); i += kShares) {
    const MainPage& page = pages.at(i);
    SCOPED_TRACE(page.route.toStdString());
    window->resize(widths.first(), 860);
    if (kDocumentLists.contains(page.route)) {
      sandbox::SandboxDocuments::of(*sandbox)->replyOnce("GET " + kDocumentLists.value(page.route), documentRows());
    }
    app()->router()->go(page.route);
    if (!waitFor([&] { return location() == page.route; })) {
      ADD_FAILURE() << "not reached: " << location().toStdString();
      continue;
    }
    // Pages load their data, then fade it in.
    settledPicture(window, 300, 6000);
    if (page.prepare) page.prepare();
    for (const QString& fault : dataNotShown(window)) cut << QStringLiteral("%1: %2").arg(page.route, fault);
    for (const QString& fault : comboPopupFaults(window) + unreadableTexts(window)) cut << QStringLiteral("%1: %2").arg(page.route, fault);
    for (const int width : widths) {
      window->resize(width, 860);
      const QImage picture = settledPicture(window, 200, 4000);
      saveShot(picture, QStringLiteral("fit-%1-%2%3").arg(theme).arg(width).arg(QString(page.route).replace('/', '-')));
      for (const QString& fault : textsThatDoNotFit(window, kSidewaysStrips) + iconsOverTexts(window)) {
        cut << QStringLiteral("%1 at %2 px: %3").arg(page.route).arg(width).arg(fault);
      }
    }
  }
  cut.removeDuplicates();
  EXPECT_TRUE(cut.isEmpty()) << cut.join(u'\n').toStdString();
}

// The places a page opens over itself, and the window at the sizes where they
// once read wrong, each its own case, in each theme.
class PlaceTextFitTest : public ThemedAppFitTest {
 protected:
  // What `root` shows cut, unreadable or under an icon, noted under `where`.
  void look(QWidget* root, const QString& where) {
    QWidget* shown = root->window();
    saveShot(settledPicture(shown, 200, 4000), QStringLiteral("place-fit-%1-%2").arg(theme(), QString(where).replace(u' ', u'-')));
    for (const QString& fault : textsThatDoNotFit(root) + unreadableTexts(shown) + iconsOverTexts(root)) {
      faults << QStringLiteral("%1: %2").arg(where, fault);
    }
  }

  template <class T>
  T* shownWindowPart(const QString& name = QString()) const {
    T* found = nullptr;
    (void)waitFor([&] {
      for (QWidget* top : QApplication::topLevelWidgets()) {
        if (T* part = top->findChild<T*>(name); part && part->isVisible()) found = part;
        if (auto* self = qobject_cast<T*>(top); self && self->isVisible() && (name.isEmpty() || top->objectName() == name)) found = self;
      }
      return found != nullptr;
    });
    return found;
  }

  void expectNoFaults() {
    faults.removeDuplicates();
    EXPECT_TRUE(faults.isEmpty()) << faults.join(u'\n').toStdString();
  }

  QStringList faults;
};

// A phone's width: the new product's and the new customer's forms, their
// titles and subtitles whole.
TEST_P(PlaceTextFitTest, TheNewProductAndCustomerFormsReadWholeAtAPhonesWidth) {
  ASSERT_TRUE(open("/products", {420, 860}));
  auto* products = findVisible<ProductsPage>(window());
  ASSERT_TRUE(products);
  products->create();
  auto* productDialog = shownWindowPart<BarrierDialog>(QStringLiteral("ProductFormDialog"));
  ASSERT_TRUE(productDialog);
  look(productDialog->panel(), QStringLiteral("product form 420 px"));
  productDialog->reject();

  ASSERT_TRUE(open("/customers", {420, 860}));
  auto* customers = findVisible<CustomersPage>(window());
  ASSERT_TRUE(customers);
  customers->createCustomer();
  auto* customerForm = shownWindowPart<CustomerForm>();
  ASSERT_TRUE(customerForm);
  look(customerForm, QStringLiteral("customer form 420 px"));
  emit customerForm->finished(std::nullopt);
  expectNoFaults();
}

// The question before a PDF is signed opens in the theme of the window it
// covers, its words readable.
TEST_P(PlaceTextFitTest, TheSigningConfirmationOpensInTheTheme) {
  ProviderScope::of(app()).overrideProvider(filePickerProvider, [](Ref&) -> std::shared_ptr<FilePicker> {
    return std::make_shared<ChosenPdf>();
  });
  ASSERT_TRUE(open("/pdf-signature", {1100, 860}));
  auto* page = findVisible<PdfSignaturePage>(window());
  ASSERT_TRUE(page);
  QTest::mouseClick(page->pickButton(), Qt::LeftButton);
  ASSERT_TRUE(waitFor([&] { return page->viewer() != nullptr; }));
  page->handleConfirmSign();
  auto* dialog = shownWindowPart<BarrierDialog>(QStringLiteral("PdfSignConfirmDialog"));
  ASSERT_TRUE(dialog);
  look(dialog->panel(), QStringLiteral("signing confirmation"));
  const QImage panel = settledPicture(dialog->panel(), 200, 2000).convertToFormat(QImage::Format_RGB32);
  const bool darkPanel = relativeLuminance(commonestColour(panel)) < 0.18;
  EXPECT_EQ(darkPanel, dark()) << "the panel is " << (darkPanel ? "dark" : "light");
  dialog->reject();
  expectNoFaults();
}

// The file dialog's name field is found without focus: its edge stands out
// from the dialog around it.
TEST_P(PlaceTextFitTest, TheFileDialogsNameFieldShowsWithoutFocus) {
  ASSERT_TRUE(open("/settings", {1100, 860}));
  auto picker = std::make_shared<DialogFilePicker>();
  auto closed = std::make_shared<bool>(false);
  runDetached(pickOnce(picker, window(), closed));
  auto* dialog = shownWindowPart<QFileDialog>();
  ASSERT_TRUE(dialog);
  auto* name = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
  ASSERT_TRUE(name);
  name->clearFocus();
  QCoreApplication::processEvents();
  ASSERT_FALSE(name->hasFocus());
  const QImage picture = settledPicture(dialog, 200, 3000).convertToFormat(QImage::Format_RGB32);
  saveShot(picture, QStringLiteral("place-fit-%1-file-dialog").arg(theme()));
  EXPECT_GE(boundaryContrast(picture, name), 3.0);
  dialog->reject();
  EXPECT_TRUE(waitFor([&] { return *closed; }));
}

// The file dialog's name suggestions open in the theme of the dialog they
// complete, their rows readable, whatever theme another window of the app
// shows (the customer display follows the desktop's).
TEST_P(PlaceTextFitTest, TheFileDialogsNameSuggestionsOpenInTheTheme) {
  QWidget otherWindow;
  AppTheme::apply(&otherWindow, dark() ? AppTheme::light() : AppTheme::dark());
  QTemporaryDir folder;
  ASSERT_TRUE(folder.isValid());
  for (const char* name : {"firma-demo.p12", "firma-respaldo.p12"}) {
    QFile file(folder.filePath(QString::fromLatin1(name)));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("p12");
  }
  qputenv(DialogFilePicker::kOpenDialogFolderVariable, QFile::encodeName(folder.path()));
  ASSERT_TRUE(open("/settings", {1100, 860}));
  auto picker = std::make_shared<DialogFilePicker>();
  auto closed = std::make_shared<bool>(false);
  // Opened from a page, as the company's set-up opens it.
  runDetached(pickOnce(picker, findVisible<QWidget>(app(), QStringLiteral("SettingsHeaderCard")), closed));
  auto* dialog = shownWindowPart<QFileDialog>();
  qunsetenv(DialogFilePicker::kOpenDialogFolderVariable);
  ASSERT_TRUE(dialog);
  auto* files = dialog->findChild<QAbstractItemView*>(QStringLiteral("listView"));
  ASSERT_TRUE(files);
  // The folder is read in the background.
  ASSERT_TRUE(waitFor([&] { return files->model()->rowCount(files->rootIndex()) >= 2; }));
  auto* name = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
  ASSERT_TRUE(name && name->completer());
  dialog->activateWindow();
  name->setFocus();
  QTest::keyClicks(name, QStringLiteral("fir"));
  QAbstractItemView* suggestions = name->completer()->popup();
  ASSERT_TRUE(waitFor([&] { return suggestions->isVisible() && suggestions->model()->rowCount() >= 2; }));
  const QImage picture = settledPicture(suggestions->window(), 200, 2000).convertToFormat(QImage::Format_RGB32);
  saveShot(picture, QStringLiteral("place-fit-%1-file-suggestions").arg(theme()));
  const bool darkList = relativeLuminance(commonestColour(picture)) < 0.18;
  EXPECT_EQ(darkList, dark()) << "the suggestions are " << (darkList ? "dark" : "light");
  for (const QString& fault : listRowFaults(suggestions)) faults << QStringLiteral("file suggestions: ") + fault;
  suggestions->hide();
  dialog->reject();
  EXPECT_TRUE(waitFor([&] { return *closed; }));
  expectNoFaults();
}

// A window only 700 px tall, the side menu's groups open and scrolled to its
// end on the dashboard, its last entry chosen: the emission card comes in
// under the menu, and the chosen entry stays in view, never under the card.
TEST_P(PlaceTextFitTest, TheSideMenuKeepsItsEntriesClearOfTheCardBelowIt) {
  ASSERT_TRUE(open("/dashboard", {1366, 700}));
  for (const QString& group : {QStringLiteral("Inventario"), QStringLiteral("Facturación")}) openFromSidebar(group);
  auto* tree = findVisible<SidebarTree>(window());
  ASSERT_TRUE(tree);
  settledPicture(window(), 200, 2000);
  tree->verticalScrollBar()->setValue(tree->verticalScrollBar()->maximum());
  openFromSidebar(QStringLiteral("Usuarios y accesos"));
  ASSERT_TRUE(waitFor([&] { return location() == "/administration/users"; })) << location().toStdString();
  settledPicture(window(), 200, 3000);
  QWidget* chosen = nullptr;
  for (QWidget* tile : window()->findChildren<QWidget*>(QStringLiteral("SidebarNodeTile"))) {
    if (tile->isVisible() && tile->accessibleName() == QLatin1String("Usuarios y accesos")) chosen = tile;
  }
  ASSERT_TRUE(chosen);
  EXPECT_EQ(chosen->visibleRegion().boundingRect(), chosen->rect()) << "the chosen entry is not seen whole";
  int entries = 0;
  for (QWidget* tile : window()->findChildren<QWidget*>(QStringLiteral("SidebarNodeTile"))) {
    if (!tile->isVisible()) continue;
    ++entries;
    for (const QString& fault : partsCovered(window(), tile)) faults << tile->accessibleName() + QStringLiteral(": ") + fault;
  }
  EXPECT_GT(entries, 0);
  saveShot(window()->grab().toImage(), QStringLiteral("place-fit-%1-side-menu-700").arg(theme()));
  expectNoFaults();
}

// The withholding's and the remission guide's dates, filled in: each reads
// whole beside its calendar, at a desktop's width and a phone's.
TEST_P(PlaceTextFitTest, TheDocumentFormsDatesReadBesideTheirCalendars) {
  const QString invoiceId = recordSale();
  ASSERT_FALSE(invoiceId.isEmpty());
  for (const ElectronicDocumentKind kind : {ElectronicDocumentKind::retention, ElectronicDocumentKind::guide}) {
    for (const int width : {1100, 420}) {
      ASSERT_TRUE(open("/invoices/" + invoiceId, {width, 860}));
      auto* actions = window()->findChild<InvoiceDocumentActions*>();
      ASSERT_TRUE(actions);
      actions->kindMenu()->actions().at(static_cast<int>(kind))->trigger();
      DocumentForm* form = nullptr;
      ASSERT_TRUE(waitFor([&] { return (form = window()->findChild<DocumentForm*>()) && !form->model()->loading(); }));
      form->model()->goToStep(1);
      int dates = 0;
      for (ProductFormField* field : form->findChildren<ProductFormField*>()) {
        if (!field->isVisible() || !field->lineEdit()->isReadOnly()) continue;
        field->setText(QStringLiteral("2026-03-05"));
        // Scrolled to, as a user reaches it.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        for (QWidget* up = field->parentWidget(); up; up = up->parentWidget()) {
          if (auto* scroll = qobject_cast<QScrollArea*>(up)) scroll->ensureWidgetVisible(field, 0, 40);
        }
        look(form, QStringLiteral("%1 date %2 %3 px").arg(documentKindSingular(kind)).arg(++dates).arg(width));
      }
      EXPECT_GT(dates, 0);
      const QPointer<DocumentForm> closing(form);
      emit form->closed(std::nullopt);
      ASSERT_TRUE(waitFor([&] { return !closing; }));
    }
  }
  expectNoFaults();
}

// The point of sale at a desktop's widths and a phone's: its hairlines in the
// theme, the chosen customer's icons on their tiles, and the confirmation's
// hero with its icons readable.
TEST_P(PlaceTextFitTest, ThePointOfSaleReadsInTheTheme) {
  for (const int width : {1366, 1100, 420}) {
    ASSERT_TRUE(open("/invoices/new", {width, 860}));
    for (const QString& fault : hairlinesOffTheme(window(), dark())) faults << QStringLiteral("point of sale at %1 px: %2").arg(width).arg(fault);
  }
  // The customer's column beside the sale: a desktop wide enough for three columns.
  ASSERT_TRUE(open("/invoices/new", {1700, 860}));
  auto* panel = findVisible<PosCustomerPanel>(window());
  ASSERT_TRUE(panel);
  // The container of the company's screens, which the page reads from.
  ProviderContainer* company = ProviderScope::maybeOf(panel);
  ASSERT_TRUE(company);
  const auto flow = company->read(posFlowProvider);
  ASSERT_TRUE(waitFor([&] { return flow->state().isReady(); }));
  Customer customer;
  customer.id = QStringLiteral("e0000002-0000-4000-8000-000000000002");
  customer.name = QStringLiteral("Comercial Andina S.A.");
  customer.typeId = QStringLiteral("04");
  customer.identification = QStringLiteral("1790012345001");
  customer.address = QStringLiteral("Av. Amazonas N34-120, Quito");
  customer.email = QStringLiteral("compras@andina.ec");
  customer.phone = QStringLiteral("0991234567");
  flow->selectCustomer(customer);
  look(panel, QStringLiteral("point of sale customer 1700 px"));

  // A line in the sale: the confirmation shows its hero.
  flow->addProduct(awaitTask(company->read(productsProvider)->getProduct(QStringLiteral("b0000001-0000-4000-8000-000000000001"))), 2);
  ASSERT_TRUE(open("/invoices/new", {420, 860}));
  auto* page = findVisible<PosPage>(window());
  ASSERT_TRUE(page);
  runDetached(PosConfirmationPresenter::show(page));
  PosConfirmationStep* step = nullptr;
  ASSERT_TRUE(waitFor([&] { return (step = window()->findChild<PosConfirmationStep*>()) && step->isVisible(); }));
  look(step, QStringLiteral("point of sale confirmation 420 px"));
  emit step->closeRequested();
  expectNoFaults();
}

// A sale of twelve digits among the dashboard's recent activity, at a
// phone's width: its invoice number and its amount read whole.
TEST_P(PlaceTextFitTest, TheDashboardsRecentActivityReadsWholeBesideALargeAmount) {
  ASSERT_FALSE(recordSale(1000000, 123456.78).isEmpty());
  ASSERT_TRUE(open("/dashboard", {420, 860}));
  QWidget* activity = findVisible<QWidget>(window(), QStringLiteral("ActivityCard"));
  ASSERT_TRUE(activity);
  // Read again, as its pull to refresh does: the sign-in had loaded it before the sale.
  ProviderContainer* company = ProviderScope::maybeOf(activity);
  ASSERT_TRUE(company);
  (void)awaitTask(company->read(dashboardProvider)->refresh());
  ASSERT_TRUE(waitFor([&] {
    activity = findVisible<QWidget>(window(), QStringLiteral("ActivityCard"));
    return activity && activity->findChild<QWidget*>(QStringLiteral("ActivityRow")) &&
           activity->findChild<QWidget*>(QStringLiteral("ActivityRow"))->accessibleName().startsWith(QStringLiteral("Factura"));
  }));
  look(activity, QStringLiteral("dashboard activity 420 px"));
  expectNoFaults();
}

// The invoice list at a desktop's widths: its last column's caption and
// amounts keep room before the card's edge. On a phone, the invoice's sheet
// of related documents shows one drag handle, the sheet's own.
TEST_P(PlaceTextFitTest, TheInvoiceListsTotalsKeepClearOfTheCardsEdge) {
  const QString invoiceId = recordSale();
  ASSERT_FALSE(invoiceId.isEmpty());
  for (const int width : {1366, 1100}) {
    ASSERT_TRUE(open("/invoices", {width, 860}));
    auto* table = findVisible<QTableView>(window(), QStringLiteral("InvoiceTable"));
    ASSERT_TRUE(table);
    const QImage picture = table->grab().toImage().convertToFormat(QImage::Format_RGB32);
    // The card's own border is its last pixel; its rounded corners are left out.
    const int edge = table->width() - 2;
    int inkEnd = 0;
    for (int y = 16; y < picture.height() - 16; ++y) {
      // Each line's ground: its commonest colour near the edge.
      QHash<QRgb, int> counts;
      for (int x = edge - 30; x < edge; ++x) ++counts[picture.pixel(x, y)];
      QRgb ground = picture.pixel(edge - 1, y);
      for (auto it = counts.constBegin(); it != counts.constEnd(); ++it) {
        if (it.value() > counts.value(ground)) ground = it.key();
      }
      for (int x = edge - 30; x < edge; ++x) {
        if (contrastRatio(ground, picture.pixel(x, y)) > 2.0) inkEnd = std::max(inkEnd, x);
      }
    }
    EXPECT_GE(edge - inkEnd, 8) << width << " px: the last column's text ends " << edge - inkEnd << " px from the card's edge";
  }

  ASSERT_TRUE(open("/invoices/" + invoiceId, {420, 860}));
  auto* detail = findVisible<InvoiceDetailPage>(window());
  ASSERT_TRUE(detail);
  ASSERT_TRUE(waitFor([&] { return detail->relatedDocumentsButton()->isVisible(); }));
  emit detail->relatedDocumentsButton()->clicked();
  QWidget* sheet = nullptr;
  ASSERT_TRUE(waitFor([&] { return (sheet = findVisible<QWidget>(window(), QStringLiteral("RelatedDocumentsSheet"))) != nullptr; }));
  look(sheet, QStringLiteral("related documents 420 px"));
  int handles = 0;
  for (QFrame* frame : window()->findChildren<QFrame*>()) {
    // A drag handle: a short bar four pixels high at the top of a sheet.
    if (frame->isVisible() && frame->height() == 4 && frame->width() >= 24 && frame->width() <= 48) ++handles;
  }
  EXPECT_EQ(handles, 1);
  AppBottomSheet::close(sheet);
  expectNoFaults();
}

// The customer display follows the desktop's theme (light on the test
// display): opening it leaves the main window in its own, its icons readable
// on its pages and in its forms after it.
TEST_P(PlaceTextFitTest, TheWindowsIconsKeepItsThemeAfterTheCustomerDisplayOpened) {
  ASSERT_TRUE(open("/invoices/new", {1366, 860}));
  auto* action = findVisible<PosCustomerDisplayAction>(window());
  ASSERT_TRUE(action);
  QTest::mouseClick(action, Qt::LeftButton);
  QWidget* display = nullptr;
  ASSERT_TRUE(waitFor([&] {
    for (QWidget* top : QApplication::topLevelWidgets()) {
      if (top->isVisible() && top->findChild<PosCustomerDisplayPage*>()) display = top;
    }
    return display != nullptr;
  }));
  settledPicture(display, 200, 3000);
  ASSERT_TRUE(open("/administration/users", {1366, 860}));
  look(window(), QStringLiteral("users after the customer display"));
  ASSERT_TRUE(open("/products", {1366, 860}));
  auto* products = findVisible<ProductsPage>(window());
  ASSERT_TRUE(products);
  products->create();
  auto* productDialog = shownWindowPart<BarrierDialog>(QStringLiteral("ProductFormDialog"));
  ASSERT_TRUE(productDialog);
  look(productDialog->panel(), QStringLiteral("product form after the customer display"));
  productDialog->reject();
  display->close();
  expectNoFaults();
}

// What a screen that blends no windows shows of `area` (global): the visible
// windows over it, `bottom` first, each as its own picture; a see-through
// window's clear and half-clear pixels show black (its colour over black), a
// shaped one only within its shape.
QImage shownWithoutBlending(QWidget* bottom, const QRect& area) {
  QList<QWidget*> windows{bottom};
  for (QWidget* top : QApplication::topLevelWidgets()) {
    if (top != bottom && top->isVisible() && top->geometry().intersects(area)) windows << top;
  }
  QImage shown(area.size(), QImage::Format_RGB32);
  shown.fill(Qt::black);
  QPainter painter(&shown);
  for (QWidget* window : windows) {
    QImage picture = window->grab().toImage().convertToFormat(QImage::Format_ARGB32_Premultiplied);
    picture.setDevicePixelRatio(1);
    if (window->testAttribute(Qt::WA_TranslucentBackground)) {
      for (int y = 0; y < picture.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(picture.scanLine(y));
        for (int x = 0; x < picture.width(); ++x) line[x] = qRgb(qRed(line[x]), qGreen(line[x]), qBlue(line[x]));
      }
    }
    const QPoint at = window->geometry().topLeft() - area.topLeft();
    painter.save();
    if (!window->mask().isEmpty()) painter.setClipRegion(window->mask().translated(at));
    painter.drawImage(at, picture);
    painter.restore();
  }
  return shown;
}

// The share of `image`'s pixels in `box` that are black, and how many
// colours it holds, outside `hole`.
std::pair<double, int> blackAndColours(const QImage& image, const QRect& box, const QRect& hole = {}) {
  QSet<QRgb> colours;
  int black = 0;
  int all = 0;
  for (int y = box.top(); y <= box.bottom(); ++y) {
    for (int x = box.left(); x <= box.right(); ++x) {
      if (hole.contains(x, y) || !image.rect().contains(x, y)) continue;
      const QRgb pixel = image.pixel(x, y) | 0xFF000000u;
      ++all;
      black += pixel == qRgb(0, 0, 0);
      colours.insert(pixel);
    }
  }
  return {all ? double(black) / all : 1.0, int(colours.size())};
}

// The test display blends no windows, as an X11 desktop without a
// compositor: a modal form's backdrop dims the page rather than blacking it
// out, and a menu shows no black corners or frame around its surface.
TEST_P(PlaceTextFitTest, AModalFormAndAMenuShowNoBlackWhereTheScreenCannotBlend) {
  ASSERT_FALSE(ScreenBlending::available());
  ASSERT_TRUE(open("/products", {1366, 860}));
  auto* products = findVisible<ProductsPage>(window());
  ASSERT_TRUE(products);
  const QRect area(window()->mapToGlobal(QPoint(0, 0)), window()->size());
  const QImage bare = shownWithoutBlending(window(), area);
  products->create();
  auto* dialog = shownWindowPart<BarrierDialog>(QStringLiteral("ProductFormDialog"));
  ASSERT_TRUE(dialog);
  settledPicture(window(), 200, 3000);
  QImage shown = shownWithoutBlending(window(), area);
  saveShot(shown, QStringLiteral("place-fit-%1-modal-without-compositor").arg(theme()));
  const QRect panel(dialog->panel()->mapToGlobal(QPoint(0, 0)) - area.topLeft(), dialog->panel()->size());
  const auto [backdropBlack, backdropColours] = blackAndColours(shown, shown.rect(), panel);
  EXPECT_LT(backdropBlack, 0.01) << "the backdrop is black";
  EXPECT_GT(backdropColours, 20) << "the page does not show under the backdrop";
  // The side menu, beside the panel: dimmed, not as bright as without the dialog.
  const QRect beside(0, 0, std::min(panel.left(), 200), shown.height());
  const auto brightness = [&beside](const QImage& image) {
    double sum = 0;
    for (int y = beside.top(); y <= beside.bottom(); ++y) {
      for (int x = beside.left(); x <= beside.right(); ++x) sum += qGray(image.pixel(x, y));
    }
    return sum / (beside.width() * beside.height());
  };
  EXPECT_LT(brightness(shown), brightness(bare) * 0.75) << "the page is not dimmed";
  dialog->reject();

  ASSERT_TRUE(open("/dashboard", {1366, 860}));
  auto* badge = findVisible<TaxpayerEnvironmentBadge>(window());
  ASSERT_TRUE(badge);
  QTest::mouseClick(badge, Qt::LeftButton);
  QMenu* menu = nullptr;
  ASSERT_TRUE(waitFor([&] { return (menu = badge->openMenu()) && menu->isVisible(); }));
  settledPicture(menu, 200, 2000);
  shown = shownWithoutBlending(window(), menu->geometry());
  saveShot(shown, QStringLiteral("place-fit-%1-menu-without-compositor").arg(theme()));
  const auto [menuBlack, menuColours] = blackAndColours(shown, shown.rect());
  EXPECT_EQ(menuBlack, 0.0) << "black corners or frame around the menu";
  EXPECT_GT(menuColours, 2);
  menu->close();
}

INSTANTIATE_TEST_SUITE_P(BothThemes, PlaceTextFitTest, ::testing::Values(ThemeMode::light, ThemeMode::dark),
                         [](const auto& info) { return std::string(info.param == ThemeMode::dark ? "Dark" : "Light"); });

INSTANTIATE_TEST_SUITE_P(BothThemes, PageTextFitTest,
                         ::testing::Combine(::testing::Values(ThemeMode::light, ThemeMode::dark), ::testing::Range(0, kShares)),
                         [](const auto& info) {
                           return std::string(std::get<0>(info.param) == ThemeMode::dark ? "Dark" : "Light") +
                                  std::to_string(std::get<1>(info.param));
                         });

}  // namespace
}  // namespace tallora::testing
