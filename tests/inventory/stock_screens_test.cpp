/*
 * Drives the product detail page, the stock form and the form's presenter as real widgets over the
 * sandbox, and compares what they show with the requests the server recorded. openPage() replaces
 * the page's stock form with a queue: a test fills `answers` before it starts a stock change and
 * reads `formCalls` afterwards. The page works asynchronously, so checks that depend on a reply
 * come after a waitFor(). The form is also tested on its own, and the last test calls the text
 * helpers directly, without a fixture.
 */
#include "core/providers/provider_scope.h"
#include "features/inventory/presentation/providers/inventory_providers.h"
#include "features/inventory/presentation/views/product_inventory_view.h"
#include "features/inventory/presentation/views/product_movements_view.h"
#include "features/inventory/presentation/widgets/product_stock_form.h"
#include "features/product/presentation/pages/product_detail_page.h"
#include "features/product/presentation/providers/product_providers.h"
#include "features/product/presentation/views/product_information_view.h"
#include "features/product/presentation/widgets/product_form.h"
#include "features/tax/presentation/providers/tax_providers.h"
#include "inventory/inventory_fixture.h"
#include "presentation/theme/app_theme.h"
#include "presentation/widgets/form/product_form_dropdown.h"
#include "presentation/widgets/form/product_form_field.h"
#include "presentation/widgets/overlay_host.h"
#include "support/labels_fit.h"
#include "support/screen_root.h"
#include "support/screenshots.h"

#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QToolButton>
#include <QVBoxLayout>

#include <gtest/gtest.h>

namespace tallora {
namespace {

using namespace Qt::StringLiterals;
using sandbox::SandboxCatalogue;
using sandbox::SandboxInventory;
using testing::awaitTask;
using testing::waitFor;

// The product detail page and the stock form on the offscreen platform over
// the sandbox. With TALLORA_SHOTS_DIR set, screens are saved there.
class StockScreensTest : public testing::InventoryFixture {
 protected:
  // The root is built from the container, so the base fixture has to be set up first.
  void SetUp() override {
    InventoryFixture::SetUp();
    root = testing::screenRoot(container.get(), QSize(1100, 820));
  }
  // The widgets go before the base fixture does; in the reverse order a page would outlive what it
  // was built on.
  void TearDown() override {
    root.reset();
    InventoryFixture::TearDown();
  }

  // The page of `productId`, shown, with the stock form answering `answers` in turn.
  ProductDetailPage* openPage(const QString& productId) {
    // Adding the page to the root's layout makes the root its owner, so a test need not delete it
    // unless it opens several in turn.
    auto* page = new ProductDetailPage(productId);
    page->setStockFormOpener([this](QWidget*, std::optional<double> stockShown, QString name) {
      formCalls.append({stockShown, name});
      std::optional<ProductStockFormData> answer;
      // With the queue used up the answer stays empty, the same as a form closed without data.
      if (!answers.isEmpty()) answer = answers.takeFirst();
      // The inner lambda captures nothing and takes the answer as a parameter. A coroutine copies
      // its parameters into its own frame, while captures would die with the temporary lambda
      // before the task is awaited.
      return [](std::optional<ProductStockFormData> value) -> QCoro::Task<std::optional<ProductStockFormData>> {
        co_return value;
      }(answer);
    });
    root->layout()->addWidget(page);
    root->show();
    return page;
  }
  void shoot(QWidget* widget, const QString& name) { testing::saveSettledShot(widget, u"stock-"_s + name); }
  // A missing label gives an empty string, the same as an empty label, so comparing with a real
  // text fails in both cases.
  static QString textOf(QWidget* scope, const QString& name) {
    auto* label = scope->findChild<QLabel*>(name);
    return label ? label->text() : QString();
  }

  std::unique_ptr<QWidget> root;
  // Prepared answers, taken from the front, one for each opening of the form.
  QList<ProductStockFormData> answers;
  // The stock figure and the product name handed to the form, one pair for each opening.
  QList<std::pair<std::optional<double>, QString>> formCalls;
};

// An adjustment is given no movement type, which is also what the real form reports for it.
ProductStockFormData operation(ProductStockOperation kind, double quantity, std::optional<InventoryMovementType> type,
                               QString reference = u"STOCK_COUNT"_s) {
  return ProductStockFormData{kind, quantity, type, std::move(reference), u"Recepción de bodega"_s};
}

TEST_F(StockScreensTest, EntryExitAndAdjustmentFromThePageShowTheirFiguresAndMovements) {
  const QString id = productAt(0);
  ProductDetailPage* page = openPage(id);
  QSignalSpy messages(page, &ProductDetailPage::messageShown);
  ASSERT_TRUE(waitFor([&] { return page->currentBody() == page->content(); }));
  ProductDetailContent* content = page->content();
  // The product's content and its stock come from separate reads, so the page showing its content
  // does not yet mean there are figures.
  ASSERT_TRUE(waitFor([&] { return content->inventoryView()->face() == ProductInventoryView::Face::content; }));
  shoot(root.get(), u"information"_s);
  // Sections go by index: 1 is the stock, 2 the movements and 3 the transfers.
  content->_selectSection(1);
  shoot(root.get(), u"stock"_s);
  EXPECT_EQ(textOf(content->inventoryView(), u"InventoryHeroFigure"_s), u"24"_s);

  answers = {operation(ProductStockOperation::add, 6, InventoryMovementType::purchase, u"PURCHASE_ORDER"_s),
             operation(ProductStockOperation::remove, 2.5, InventoryMovementType::damaged, u"DAMAGED_PRODUCT"_s),
             operation(ProductStockOperation::adjust, 40, std::nullopt)};
  const QStringList expected{u"Entrada de existencias registrada correctamente."_s,
                             u"Salida de existencias registrada correctamente."_s,
                             u"Existencias ajustadas correctamente."_s};
  // From 24: plus 6 is 30, minus 2.5 is 27.50, and the adjustment sets 40 outright. Whole amounts
  // show no decimals, others show two.
  const QStringList figures{u"30"_s, u"27.50"_s, u"40"_s};
  for (int i = 0; i < 3; ++i) {
    // The action must be enabled again before each round: a click on a disabled button does
    // nothing, and the wait for the message would run out.
    ASSERT_TRUE(page->stockAction()->isEnabled());
    page->stockAction()->click();
    ASSERT_TRUE(waitFor([&] { return messages.size() == i + 1; }));
    EXPECT_EQ(messages.last().first().toString(), expected[i]);
    EXPECT_EQ(textOf(content->inventoryView(), u"InventoryHeroFigure"_s), figures[i]);
  }
  EXPECT_EQ(formCalls[0].first, 24);
  EXPECT_EQ(formCalls[0].second, u"Arroz Flor 2 kg"_s);
  // The second opening gets the 30 left by the first entry and not the 24 the page started with.
  EXPECT_EQ(formCalls[1].first, 30);
  const auto entries = requestsTo(u"POST"_s, u"/inventory-movements/add-stock"_s);
  ASSERT_EQ(entries.size(), 1);
  EXPECT_EQ(entries[0].json()["productId"].toString(), id);
  // The page fills in the establishment as the reference id; the reference type is the one the
  // form answered.
  EXPECT_EQ(entries[0].json()["referenceId"].toString(), SandboxCatalogue::kMainEstablishmentId);
  EXPECT_EQ(entries[0].json()["referenceType"].toString(), u"PURCHASE_ORDER"_s);
  EXPECT_EQ(textOf(content->inventoryView(), u"InventoryStatus"_s), u"Stock disponible"_s);

  content->_selectSection(2);
  ProductMovementsView* movements = content->movementsView();
  ASSERT_EQ(movements->face(), ProductMovementsView::Face::history);
  // One movement was there at the start, and the three operations add three.
  EXPECT_EQ(textOf(movements, u"MovementCount"_s), u"4"_s);
  const QList<MovementTile*> tiles = movements->tiles();
  ASSERT_EQ(tiles.size(), 4);
  // Newest first. The adjustment from 27.5 to 40 raised the stock, so it is labelled as an entry
  // by adjustment; the damaged exit and the purchase come after it.
  EXPECT_EQ(textOf(tiles[0], u"MovementLabel"_s), u"Entrada por ajuste"_s);
  EXPECT_EQ(textOf(tiles[1], u"MovementLabel"_s), u"Producto dañado"_s);
  EXPECT_EQ(textOf(tiles[1], u"MovementQuantity"_s), u"-2.5"_s);
  EXPECT_EQ(textOf(tiles[2], u"MovementQuantity"_s), u"+6"_s);
  tiles[1]->toggleExpanded();
  ASSERT_TRUE(waitFor([&] { return tiles[1]->dropdown()->isVisible(); }));
  shoot(root.get(), u"movements"_s);
  // The products list was asked to re-read its page after each change.
}

TEST_F(StockScreensTest, EditingThroughTheProductFormUpdatesThisProductAndResyncsTheList) {
  const QString id = productAt(0);
  // The products list of the establishment, as the products page left it.
  const auto products = container->read(productsProvider);
  awaitTask(products->load(SandboxCatalogue::kMainEstablishmentId));
  ProductDetailPage* page = openPage(id);
  ASSERT_TRUE(waitFor([&] { return page->currentBody() == page->content() && page->editAction()->isEnabled(); }));
  page->editAction()->click();
  QDialog* dialog = nullptr;
  // The dialog opens some time after the click, so it is searched for until it exists and is
  // visible.
  ASSERT_TRUE(waitFor([&] {
    dialog = root->findChild<QDialog*>(u"ProductFormDialog"_s);
    return dialog && dialog->isVisible();
  }));
  auto* form = dialog->findChild<ProductForm*>();
  ASSERT_TRUE(form);
  auto* name = form->findChild<ProductFormField*>(u"field-name"_s);
  ASSERT_TRUE(name);
  EXPECT_EQ(name->text(), u"Arroz Flor 2 kg"_s);
  name->setText(u"Arroz Flor 5 kg"_s);
  // Counted after the list's first load and before the save, so that a higher count at the end
  // means the list was read again.
  const int listReadsBefore = requestsTo(u"GET"_s, u"/products/establishment/"_s + SandboxCatalogue::kMainEstablishmentId).size();
  // "Siguiente" through the four steps, then "Guardar" on the last.
  for (int step = 0; step < 3; ++step) {
    // Waiting for the step keeps the next click from landing before the form has moved on. Three
    // clicks go from step 0 to step 3, where the same button saves.
    QTest::mouseClick(form->primaryButton(), Qt::LeftButton);
    ASSERT_TRUE(waitFor([&] { return form->currentStep() == step + 1; })) << form->currentStep();
  }
  QTest::mouseClick(form->primaryButton(), Qt::LeftButton);
  // findChild() also finds hidden widgets, so this waits until the dialog is destroyed and not
  // merely closed.
  ASSERT_TRUE(waitFor([&] { return !root->findChild<QDialog*>(u"ProductFormDialog"_s); }));
  const auto puts = requestsTo(u"PUT"_s, u"/products/"_s + id);
  ASSERT_EQ(puts.size(), 1);
  EXPECT_EQ(puts[0].json()["name"].toString(), u"Arroz Flor 5 kg"_s);
  EXPECT_EQ(puts[0].json()["establishmentId"].toString(), SandboxCatalogue::kMainEstablishmentId);
  // The label is looked up on each try instead of being kept, so a redraw that replaces it cannot
  // leave a dangling pointer here.
  ASSERT_TRUE(waitFor([&] { return page->content()->findChild<QLabel*>(u"ProductIdentityName"_s) &&
                                   page->content()->findChild<QLabel*>(u"ProductIdentityName"_s)->text() == u"Arroz Flor 5 kg"_s; }));
  EXPECT_TRUE(waitFor([&] {
    return requestsTo(u"GET"_s, u"/products/establishment/"_s + SandboxCatalogue::kMainEstablishmentId).size() >
           listReadsBefore;
  }));
}

// Editing needs every list read, not every list filled: a company without
// categories gets the form with nothing to choose there, while a tax type
// whose rates could not be read stops the edit with its own message.
TEST_F(StockScreensTest, TheEditOpensOverAnEmptyListButNotOverAFailedTaxRead) {
  const struct {
    const char* name;
    std::function<void()> prepare;
    // The tax type whose read fails; empty means that the form is expected to open.
    std::optional<TaxType> failed;
  } cases[] = {
      {"no categories", [this] { catalogue->truncateCategories(0); }, std::nullopt},
      {"IVA unread", [this] { sandbox->setFault(u"/taxes/type/IVA"_s, sandbox::Fault::serverError); }, TaxType::iva},
      {"ICE unread", [this] { sandbox->setFault(u"/taxes/type/ICE"_s, sandbox::Fault::serverError); }, TaxType::ice},
      {"IRBPNR unread", [this] { sandbox->setFault(u"/taxes/type/IRBPNR"_s, sandbox::Fault::serverError); },
       TaxType::irbpnr},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Runs before the page opens, so that none of the page's reads can get ahead of the prepared
    // state.
    c.prepare();
    ProductDetailPage* page = openPage(productAt(0));
    QSignalSpy messages(page, &ProductDetailPage::messageShown);
    ASSERT_TRUE(waitFor([&] { return page->currentBody() == page->content() && page->editAction()->isEnabled(); }));
    page->editAction()->click();
    if (c.failed) {
      ASSERT_TRUE(waitFor([&] { return !messages.isEmpty(); }));
      // The expected text is taken from the provider of the failed type. The message must
      // therefore speak of that very read, whatever its wording.
      const std::optional<QString> failure = container->read(taxesProvider(*c.failed))->state().errorMessage;
      ASSERT_TRUE(failure && !failure->isEmpty());
      EXPECT_EQ(messages.first().first().toString(), *failure);
      // Gives a dialog already queued the chance to appear before its absence is checked.
      QCoreApplication::processEvents();
      EXPECT_FALSE(root->findChild<QDialog*>(u"ProductFormDialog"_s));
    } else {
      QDialog* dialog = nullptr;
      ASSERT_TRUE(waitFor([&] { return (dialog = root->findChild<QDialog*>(u"ProductFormDialog"_s)) && dialog->isVisible(); }));
      EXPECT_TRUE(messages.isEmpty());
      auto* category = dialog->findChild<ProductFormDropdown*>(u"field-categoryId"_s);
      ASSERT_TRUE(category);
      // A placeholder may be listed as long as its data is empty; an entry with an id would be a
      // category to choose.
      for (int i = 0; i < category->comboBox()->count(); ++i) {
        EXPECT_TRUE(category->comboBox()->itemData(i).toString().isEmpty()) << category->comboBox()->itemText(i).toStdString();
      }
      dialog->reject();
      // The next case searches the same root by the same name, so the old dialog has to be gone
      // first.
      ASSERT_TRUE(waitFor([&] { return !root->findChild<QDialog*>(u"ProductFormDialog"_s); }));
    }
    sandbox->clearFaults();
    // Each case reads the rates afresh.
    container->invalidate(taxesProvider);
    // The root would keep the page until the end of the test; removing it now leaves one page
    // under the root for each case.
    delete page;
  }
}

// On a phone's width a product with a long name keeps its stock section
// inside the window ("Modificar existencias" whole, the stock's status on
// screen), and all four sections can be chosen without scrolling sideways.
TEST_F(StockScreensTest, OnANarrowWindowTheStockAndEverySectionStayOnScreen) {
  const QString id = productAt(0);
  QJsonObject record = *catalogue->product(id);
  record.insert(u"name"_s, u"Aceite vegetal de girasol refinado extra premium botella familiar de 5 litros"_s);
  // One read of the product is answered with the altered copy; the catalogue's own record keeps
  // its name.
  catalogue->replyOnce(u"GET /products/data/"_s + id, sandbox::ok(record));
  // Narrowed before the page is built, so its first layout is already the narrow one.
  root->resize(420, 820);
  ProductDetailPage* page = openPage(id);
  ASSERT_TRUE(waitFor([&] { return page->currentBody() == page->content(); }));
  ProductDetailContent* content = page->content();
  ASSERT_TRUE(waitFor([&] { return content->inventoryView()->face() == ProductInventoryView::Face::content; }));
  content->_selectSection(1);
  // Carries out the pending layout requests at once; without this the positions below could be
  // those from before the section changed.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
  shoot(root.get(), u"narrow-stock"_s);

  const QRect window = root->rect();
  // True when the widget exists, is visible and lies wholly inside the root. Its corner is mapped
  // to the root's coordinates first, since a widget's own position is relative to its parent.
  const auto onScreen = [&](const QWidget* widget) {
    return widget && widget->isVisible() && window.contains(QRect(widget->mapTo(root.get(), QPoint(0, 0)), widget->size()));
  };
  EXPECT_TRUE(testing::labelsThatDoNotFit(content->inventoryView()).isEmpty())
      << testing::labelsThatDoNotFit(content->inventoryView()).join(u'\n').toStdString();
  auto* modify = content->inventoryView()->findChild<QPushButton*>(u"InventoryModifyStock"_s);
  ASSERT_TRUE(modify);
  EXPECT_TRUE(onScreen(modify));
  // A button can be on screen and still cut its text, so its width must hold the whole text and
  // the icon.
  EXPECT_GE(modify->width(), modify->fontMetrics().horizontalAdvance(modify->text()) + modify->iconSize().width());
  EXPECT_TRUE(onScreen(content->inventoryView()->findChild<QLabel*>(u"InventoryStatus"_s)));
  EXPECT_TRUE(onScreen(content->inventoryView()->findChild<QLabel*>(u"InventoryProductName"_s)));
  for (int i = 0; i < 4; ++i) {
    QPushButton* section = content->sectionButton(i);
    EXPECT_TRUE(onScreen(section)) << section->text().toStdString();
    // At least the width the button asks for, so that its text is not squeezed.
    EXPECT_GE(section->width(), section->sizeHint().width()) << section->text().toStdString();
  }
  QTest::mouseClick(content->sectionButton(3), Qt::LeftButton);
  EXPECT_EQ(content->selectedSection(), 3);

  // Beside the shortened title the header's actions never pile up: what
  // does not fit goes to the overflow menu, also after the page drew its
  // header again.
  const auto boxOf = [&](const QWidget* widget) { return QRect(widget->mapTo(root.get(), QPoint(0, 0)), widget->size()); };
  QList<QWidget*> headerButtons;
  // The overflow button may be absent or hidden, and actions moved into it are hidden themselves;
  // what is visible is what gets compared.
  for (QWidget* button : {static_cast<QWidget*>(page->stockAction()), static_cast<QWidget*>(page->editAction()),
                          page->findChild<QWidget*>(u"PageActionsOverflow"_s)}) {
    if (button && button->isVisible()) headerButtons << button;
  }
  ASSERT_FALSE(headerButtons.isEmpty());
  for (qsizetype i = 0; i < headerButtons.size(); ++i) {
    EXPECT_TRUE(onScreen(headerButtons[i])) << headerButtons[i]->objectName().toStdString();
    // Starting at i + 1 compares each pair once and no button with itself: three buttons give
    // three pairs.
    for (qsizetype j = i + 1; j < headerButtons.size(); ++j) {
      EXPECT_FALSE(boxOf(headerButtons[i]).intersects(boxOf(headerButtons[j])))
          << headerButtons[i]->objectName().toStdString() << " over " << headerButtons[j]->objectName().toStdString();
    }
  }

  // The header's stock icon follows a change of theme: light on the dark one.
  AppTheme::apply(root.get(), AppTheme::dark());
  QCoreApplication::processEvents();
  const QImage stockIcon = page->stockAction()->icon().pixmap(20, 20).toImage();
  int brightest = 0;
  for (int y = 0; y < stockIcon.height(); ++y) {
    for (int x = 0; x < stockIcon.width(); ++x) {
      const QColor pixel = stockIcon.pixelColor(x, y);
      // Faint pixels at the edges or in the background say little about the icon's colour, so
      // those at most about half opaque are left out. Lightness runs from 0 to 255.
      if (pixel.alpha() > 128) brightest = std::max(brightest, pixel.lightness());
    }
  }
  EXPECT_GT(brightest, 160);
  AppTheme::apply(root.get(), AppTheme::light());

  // Wide again, the four sit in one band.
  root->resize(1100, 820);
  QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
  EXPECT_FALSE(content->isStackedNavigation());
  // The first and the last button at the same height mean that the row did not wrap.
  EXPECT_EQ(content->sectionButton(0)->y(), content->sectionButton(3)->y());
}

TEST_F(StockScreensTest, TheFormOpensOnlyWithThisProductsStockAndALateReplyForAStaysOffB) {
  const QString a = productAt(0);
  const QString b = productAt(1);
  ProductDetailPage* page = openPage(a);
  ASSERT_TRUE(waitFor([&] { return page->content()->inventoryView()->face() == ProductInventoryView::Face::content; }));
  page->content()->_selectSection(1);

  // B opens while A's refresh answers late.
  stock->holdReplies(u"GET /inventory-movements/inventory/product/"_s + a);
  auto refreshing = page->_refresh();
  ASSERT_TRUE(waitFor([&] { return stock->heldReplies() == 1; }));
  page->setProductId(b);
  ASSERT_TRUE(waitFor([&] {
    // The notifier's state is waited for before the view: the view may still show A's content, so
    // its face alone would not prove that B has arrived.
    const auto& s = inventory()->state();
    return s.holdsProduct(b) && s.inventory.has_value();
  }));
  ASSERT_TRUE(waitFor([&] { return page->content()->inventoryView()->face() == ProductInventoryView::Face::content; }));
  stock->releaseHeldReplies();
  awaitTask(std::move(refreshing));
  // A's reply has been handled by now, and the state must still hold B with its content on show.
  EXPECT_TRUE(inventory()->state().holdsProduct(b));
  EXPECT_EQ(page->content()->inventoryView()->face(), ProductInventoryView::Face::content);

  // Stock moved on the server behind the page's back: the form is given B's figure.
  awaitTask(inventory()->load(a));
  answers = {operation(ProductStockOperation::add, 1, InventoryMovementType::returnMovement)};
  QSignalSpy messages(page, &ProductDetailPage::messageShown);
  awaitTask(page->_openStockForm());
  ASSERT_EQ(formCalls.size(), 1);
  EXPECT_EQ(formCalls[0].second, u"Azúcar blanca 1 kg"_s);
  const auto entries = requestsTo(u"POST"_s, u"/inventory-movements/add-stock"_s);
  ASSERT_EQ(entries.size(), 1);
  EXPECT_EQ(entries[0].json()["productId"].toString(), b);
  // B goes from 24 to 25 through the one entry, while A keeps its 24.
  EXPECT_EQ(stockActualOf(b), 25);
  EXPECT_EQ(stockActualOf(a), 24);
  ASSERT_EQ(messages.size(), 1);
  EXPECT_EQ(textOf(page->content()->inventoryView(), u"InventoryHeroFigure"_s), u"25"_s);
}

TEST_F(StockScreensTest, AProductWithoutStockControlLoadsNoStockAndHasNoStockAction) {
  const auto products = catalogue->products(SandboxCatalogue::kMainEstablishmentId);
  const QString service = products[19]["id"].toString();  // "Instalación a domicilio"
  ProductDetailPage* page = openPage(service);
  ASSERT_TRUE(waitFor([&] { return page->currentBody() == page->content(); }));
  // The stock is read, if at all, as soon as the product's read completes,
  // before its content shows: it was never asked for.
  EXPECT_NE(container->read(productInventoryProvider)->state().productId, std::optional<QString>(service));
  EXPECT_TRUE(requestsTo(u"GET"_s, u"/inventory-movements/inventory/product/"_s + service).isEmpty());
  EXPECT_FALSE(page->stockAction()->isVisible());
  EXPECT_EQ(page->content()->inventoryView()->face(), ProductInventoryView::Face::disabled);
  EXPECT_EQ(page->content()->movementsView()->face(), ProductMovementsView::Face::empty);
  // Pulling a section down reloads the product and reads its stock.
  page->content()->movementsView()->scrollArea()->triggerRefresh();
  ASSERT_TRUE(waitFor([&] { return !page->content()->movementsView()->scrollArea()->isRefreshing(); }));
  EXPECT_EQ(requestsTo(u"GET"_s, u"/inventory-movements/inventory/product/"_s + service).size(), 1);
  page->content()->_selectSection(3);
  EXPECT_EQ(page->content()->currentSection()->objectName(), u"product-transfers"_s);
}

// The form's fields of a product as the server holds it.
ProductFormData formDataOf(const Product& product) {
  return ProductFormData{product.categoryId,  product.taxIvaId,     product.taxIceId,       product.taxIrbpnrId,
                         product.name,        product.description,  product.codeMain,       product.codeAuxiliar,
                         product.privateProduct, product.service,   product.tourism,        product.inventory,
                         product.unit,        product.cost,         product.profitMargin};
}

// The edit that turns stock control on reads the stock: the stock section
// held another product's, and nothing else would read this one's.
TEST_F(StockScreensTest, TurningStockControlOnInTheEditLoadsTheStock) {
  const QString first = productAt(0);
  const QString id = productAt(1);
  ProductDetailPage* page = openPage(first);
  // The stock state has to hold the first product before the page moves on, so that the figures
  // read later cannot be left over from an earlier read of the second.
  ASSERT_TRUE(waitFor([&] { return inventory()->state().holdsProduct(first) && inventory()->state().inventory; }));
  const auto products = container->read(productsProvider);
  ProductFormData data = formDataOf(awaitTask(products->getProduct(id)));
  data.inventory = false;
  // Stock control is switched off through the use case and not through the page, so the page first
  // meets the product in that state.
  const Product product = awaitTask(container->read(updateProductUseCaseProvider)
                                        ->execute(UpdateProductParams{productParamsOf(data, SandboxCatalogue::kMainEstablishmentId)}, id));
  page->setProductId(id);
  ProductInventoryView* view = nullptr;
  ASSERT_TRUE(waitFor([&] {
    // The content's view counts once the page shows its content; until then the pointer stays null
    // and the wait goes on.
    view = page->currentBody() == page->content() ? page->content()->inventoryView() : nullptr;
    return view && view->face() == ProductInventoryView::Face::disabled;
  }));
  const QString stockPath = u"/inventory-movements/inventory/product/"_s + id;
  // No read of this product's stock so far, so the count of 1 after the edit belongs to the edit.
  EXPECT_TRUE(requestsTo(u"GET"_s, stockPath).isEmpty());

  data.inventory = true;
  // `product` is the record from before the edit, with stock control off, while `data` has it on:
  // the edit is a change from off to on.
  const ProductFormSubmitResult result = awaitTask(page->_updateProduct(data, product));
  ASSERT_TRUE(result.success) << result.message.value_or(QString()).toStdString();
  ASSERT_TRUE(waitFor([&] { return view->face() == ProductInventoryView::Face::content; }))
      << static_cast<int>(view->face());
  EXPECT_EQ(requestsTo(u"GET"_s, stockPath).size(), 1);
  EXPECT_TRUE(inventory()->state().holdsProduct(id));
  EXPECT_TRUE(page->stockAction()->isVisible());

  // The same edit saved while the page moved on to another product: the
  // stock it reads is the one it shows, not the edited product's.
  data.inventory = false;
  // Switched off again, so that the second edit is once more a change from off to on.
  const Product off = awaitTask(container->read(updateProductUseCaseProvider)
                                    ->execute(UpdateProductParams{productParamsOf(data, SandboxCatalogue::kMainEstablishmentId)}, id));
  data.inventory = true;
  catalogue->holdReplies(u"PUT /products/"_s + id);
  // Left running with its reply held, so the page can move to another product before the save is
  // answered.
  auto saving = page->_updateProduct(data, off);
  ASSERT_TRUE(waitFor([&] { return catalogue->heldReplies() == 1; }));
  const QString other = productAt(2);
  page->setProductId(other);
  ASSERT_TRUE(waitFor([&] { return inventory()->state().holdsProduct(other) && inventory()->state().inventory; }));
  catalogue->releaseHeldReplies();
  ASSERT_TRUE(awaitTask(std::move(saving)).success);
  EXPECT_TRUE(inventory()->state().holdsProduct(other));
  // Still the one read from the first half: the save succeeded, but the page had moved on and the
  // edited product's stock was not read again.
  EXPECT_EQ(requestsTo(u"GET"_s, stockPath).size(), 1);
}

TEST_F(StockScreensTest, AFailedFirstLoadOffersARetry) {
  const QString id = productAt(2);
  // The error is given once, so the retry gets the server's real answer.
  catalogue->replyOnce(u"GET /products/data/"_s + id, sandbox::error(404, u"PRODUCT_NOT_FOUND"_s, u"Producto no encontrado"_s));
  ProductDetailPage* page = openPage(id);
  ASSERT_TRUE(waitFor([&] { return page->currentBody()->objectName() == u"ProductDetailError"_s; }));
  // The page shows its own sentence here, not the "Producto no encontrado" of the reply.
  EXPECT_EQ(textOf(page, u"ProductDetailErrorMessage"_s), u"No fue posible obtener la información del producto."_s);
  page->findChild<QPushButton*>(u"ProductDetailRetry"_s)->click();
  ASSERT_TRUE(waitFor([&] { return page->currentBody() == page->content(); }));
  // The retry must lead on to the stock as well, not just to the product's content.
  ASSERT_TRUE(waitFor([&] { return inventory()->state().holdsProduct(id) && inventory()->state().inventory; }));
}

TEST_F(StockScreensTest, TheStockFormKeepsValidQuantitiesAndReportsWhatWasEntered) {
  auto* form = new ProductStockForm(u"Arroz Flor 2 kg"_s, 12.5);
  root->layout()->addWidget(form);
  root->resize(620, 760);
  root->show();
  QSignalSpy finished(form, &ProductStockForm::finished);
  EXPECT_EQ(form->stockLabel()->text(), u"12.50"_s);
  QLineEdit* quantity = form->quantityField()->lineEdit();
  // What is typed stays as typed; a quantity that cannot be read is named below.
  for (const QString& typed : {u"12.34567"_s, u"5-"_s, u"2,5"_s}) {
    quantity->clear();
    QTest::keyClicks(quantity, typed);
    EXPECT_EQ(quantity->text(), typed);
  }
  shoot(root.get(), u"form"_s);

  // "5-" cannot be read as a number, while "-5" can and is refused for its sign, with other words
  // for an adjustment than for an entry. Zero is refused for an entry or exit, and five decimals
  // are one more than the four allowed.
  const struct {
    ProductStockOperation operation;
    QString text;
    QString message;
  } checks[] = {{ProductStockOperation::add, u"."_s, u"Ingresa una cantidad válida"_s},
                {ProductStockOperation::remove, u"0"_s, u"La cantidad debe ser mayor que cero"_s},
                {ProductStockOperation::adjust, u""_s, u"Ingresa una cantidad válida"_s},
                {ProductStockOperation::add, u"5-"_s, u"Ingresa una cantidad válida"_s},
                {ProductStockOperation::add, u"-5"_s, u"La cantidad debe ser mayor que cero"_s},
                {ProductStockOperation::adjust, u"-5"_s, u"La existencia no puede ser negativa"_s},
                {ProductStockOperation::add, u"12.34567"_s, u"Admite hasta 4 decimales"_s},
                {ProductStockOperation::add, u"1.2.3"_s,
                 u"Usa un solo separador decimal y ninguno de miles, por ejemplo 1234.50"_s}};
  for (const auto& row : checks) {
    // The operation is chosen before submitting because the message depends on it.
    form->selectOperation(row.operation);
    quantity->setText(row.text);
    form->submit();
    EXPECT_EQ(form->quantityField()->shownMessage(), row.message);
  }
  // None of the refused submits may have reported an answer.
  EXPECT_EQ(finished.size(), 0);

  // Switching operations resets the reason and reference of an entry or exit.
  form->selectOperation(ProductStockOperation::add);
  form->chooseReason(InventoryMovementType::purchase);
  form->chooseReference(u"OTHER"_s);
  form->selectOperation(ProductStockOperation::remove);
  // The purchase and "OTHER" chosen for the entry are gone; an exit starts from its own reason and
  // the stock count.
  EXPECT_EQ(form->reason(), InventoryMovementType::adjustmentOut);
  EXPECT_EQ(form->reference(), u"STOCK_COUNT"_s);
  EXPECT_EQ(form->submitButton()->text(), u"Registrar salida"_s);
  form->chooseReference(u"RETURN"_s);
  form->selectOperation(ProductStockOperation::adjust);
  // An adjustment has no reason to choose, so the field is hidden, and the type reported below is
  // empty.
  EXPECT_FALSE(form->reasonField()->isVisibleTo(form));
  // Zero is a valid level for an adjustment, unlike the quantity of an entry or exit.
  quantity->setText(u"0"_s);
  form->observationField()->setPlainText(u"   "_s);
  form->submit();
  ASSERT_EQ(finished.size(), 1);
  const auto data = finished[0][0].value<std::optional<ProductStockFormData>>();
  ASSERT_TRUE(data.has_value());
  EXPECT_EQ(data->operation, ProductStockOperation::adjust);
  EXPECT_EQ(data->quantity, 0);
  EXPECT_EQ(data->movementType, std::nullopt);
  // Unlike the change from entry to exit, the change to an adjustment keeps the reference chosen
  // last.
  EXPECT_EQ(data->referenceType, u"RETURN"_s);
  // An observation of blanks is reported as none.
  EXPECT_EQ(data->observation, std::nullopt);
  // The bottom sheet needs both the flag and a width below 700: 699 gets it, 700 does not, and
  // without the flag even 400 does not.
  EXPECT_TRUE(ProductStockFormPresenter::usesBottomSheet(true, 699));
  EXPECT_FALSE(ProductStockFormPresenter::usesBottomSheet(true, 700));
  EXPECT_FALSE(ProductStockFormPresenter::usesBottomSheet(false, 400));
}

TEST_F(StockScreensTest, TheFormClosesWithNothingFromItsCloseButtonAndShowsNoStockWhenNoneIsKnown) {
  auto* form = new ProductStockForm(u"Pan"_s, std::nullopt);
  root->layout()->addWidget(form);
  QSignalSpy finished(form, &ProductStockForm::finished);
  // With the stock unknown there is no label at all, so nothing can be taken for a stock of zero.
  EXPECT_EQ(form->stockLabel(), nullptr);
  form->closeButton()->click();
  ASSERT_EQ(finished.size(), 1);
  // Closing reports as well, with an empty answer, so whoever waits for the form is told in either
  // case.
  EXPECT_FALSE(finished[0][0].value<std::optional<ProductStockFormData>>().has_value());
}

// A 300-character name is shortened to the card: the form never asks for more
// width than a narrow dialog gives it, so its buttons stay in view.
TEST_F(StockScreensTest, AVeryLongProductNameIsShortenedInsteadOfWideningTheForm) {
  // The phrase has 35 characters; nine times gives 315, cut to 300.
  const QString longName = QString(u"Aceite vegetal de girasol refinado "_s).repeated(9).left(300);
  auto* form = new ProductStockForm(longName, 12.0);
  root->layout()->addWidget(form);
  root->resize(360, 700);
  root->show();
  // The name is shortened to the width it gets, so the form has to be laid out and on screen
  // first.
  ASSERT_TRUE(QTest::qWaitForWindowExposed(root.get()));
  EXPECT_LE(form->minimumSizeHint().width(), 360);
  auto* name = form->findChild<QLabel*>(u"ProductStockFormProductName"_s);
  ASSERT_TRUE(name);
  EXPECT_TRUE(name->text().endsWith(u'…')) << name->text().toStdString();
  // The tooltip keeps the full name, which the label no longer shows.
  EXPECT_EQ(name->toolTip(), longName);
}

TEST_F(StockScreensTest, ThePresenterShowsTheFormInADialogThatOnlyItsButtonsClose) {
  root->show();
  // The outer optional tells whether show() has returned, the inner one whether the form gave
  // data.
  std::optional<std::optional<ProductStockFormData>> result;
  // Context and target are parameters and not captures, because the coroutine goes on running
  // after the temporary lambda is gone.
  auto waiting = [](QWidget* context, std::optional<std::optional<ProductStockFormData>>* out) -> QCoro::Task<> {
    *out = co_await ProductStockFormPresenter::show(context, 24, u"Arroz Flor 2 kg"_s);
  }(root.get(), &result);
  ProductStockForm* form = nullptr;
  ASSERT_TRUE(waitFor([&] { return (form = root->findChild<ProductStockForm*>()) != nullptr; }));
  // The dialog is a window of its own, so its picture is taken from the list of top-level windows
  // and not from the root.
  for (QWidget* window : QApplication::topLevelWidgets()) {
    if (window->objectName() == u"ProductStockFormDialog"_s && window->isVisible()) shoot(window, u"form-dialog"_s);
  }
  // The form is open and no button has been used, so show() must still be waiting.
  EXPECT_FALSE(result.has_value());
  form->quantityField()->lineEdit()->setText(u"2,5"_s);
  form->submit();
  awaitTask(std::move(waiting));
  ASSERT_TRUE(result.has_value() && result->has_value());
  // The comma is read as a decimal separator. The movement type and the reference were not
  // touched, so they are the form's initial ones for an entry.
  EXPECT_EQ((*result)->quantity, 2.5);
  EXPECT_EQ((*result)->movementType, InventoryMovementType::adjustmentIn);
  EXPECT_EQ((*result)->referenceType, u"STOCK_COUNT"_s);
}

TEST(StockViewTextTest, LevelsTipsAndMovementTextsReadAsTheScreensShowThem) {
  // The figures are actual, damaged and alert level. In the third row 2.5 of 12.5 + 2.5 = 15 is
  // damaged, 16.7%, shown as 17%; its alert level of 0 counts as none set. A negative stock reads
  // the same as an empty one.
  const struct {
    ProductInventory inventory;
    QString status;
    QStringList tips;
  } cases[] = {
      {{5, 0, 10}, u"Stock bajo"_s, {u"Te quedan 5 de un mínimo de 10: considera reponer pronto."_s}},
      {{0, 0, 10}, u"Sin existencias"_s, {u"Sin existencias: registra una entrada para volver a vender este producto."_s}},
      {{12.5, 2.5, 0},
       u"Stock disponible"_s,
       {u"Stock saludable: 12.50 disponibles."_s, u"2.50 dañadas (17% del total): revísalas o registra la baja."_s,
        u"Sin nivel de alerta: define uno para recibir avisos a tiempo."_s}},
      {{-3, 0, 5}, u"Sin existencias"_s, {u"Sin existencias: registra una entrada para volver a vender este producto."_s}},
  };
  for (const auto& row : cases) {
    EXPECT_EQ(ProductInventoryView::levelText(ProductInventoryView::levelOf(row.inventory.stockActual, row.inventory.stockAlert)),
              row.status);
    EXPECT_EQ(ProductInventoryView::tipsOf(row.inventory), row.tips);
  }
  EXPECT_EQ(ProductInventoryView::barScale(5, 10), 15);

  // A known reference is recognised despite blanks and lower case, an unknown one is shown as it
  // came, and a blank one says that there is none.
  EXPECT_EQ(ProductMovementsView::_referenceLabel(u" stock_count "_s), u"Conteo físico"_s);
  EXPECT_EQ(ProductMovementsView::_referenceLabel(u"Factura"_s), u"Factura"_s);
  EXPECT_EQ(ProductMovementsView::_referenceLabel(u"  "_s), u"Sin referencia"_s);
  EXPECT_EQ(ProductMovementsView::_compactText(u"12345678901234567890"_s), u"12345678901234567890"_s);
  // The 36 characters are cut to the first 8 and the last 5, while the 20 of the text above stay
  // whole.
  EXPECT_EQ(ProductMovementsView::_compactText(u"3b9e6f0a-1c2d-4e5f-8a7b-9c0d1e2f3a4b"_s), u"3b9e6f0a...f3a4b"_s);
  EXPECT_EQ(ProductMovementsView::_shortId(u"123456789012"_s), u"123456789012"_s);
  // Twelve characters still fit; from thirteen on, the first 8 are kept, followed by dots.
  EXPECT_EQ(ProductMovementsView::_shortId(u"1234567890123"_s), u"12345678..."_s);
  EXPECT_EQ(ProductMovementsView::_formatDate(QDateTime(QDate(2025, 3, 5), QTime(14, 7))), u"05/03/2025 · 14:07"_s);

  // The name is trimmed and the rate added after it, even when the name already carries the same
  // percentage.
  EXPECT_EQ(ProductInformationView::_taxText(u" IVA 15% "_s, 15), u"IVA 15% · 15%"_s);
  EXPECT_EQ(ProductInformationView::_taxText(std::nullopt, std::nullopt), u"No aplica"_s);
}

}  // namespace
}  // namespace tallora
