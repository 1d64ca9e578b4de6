/*
 * Checks the customer-facing display at three levels: text helpers and the choice of step as plain
 * functions, step widgets built from a hand-made state, and a whole page driven through its
 * provider. Widgets are read back through labels found by object name, first as constructed and
 * then after setState, so both ways of filling a step are covered. The page test steps the
 * animations itself and grabs frames while one step fades into the next.
 */
#include "features/pos/presentation/customer_display/pos_customer_display_look.h"
#include "features/pos/presentation/customer_display/pos_completed_step.h"
#include "features/pos/presentation/customer_display/pos_customer_display_view.h"
#include "features/pos/presentation/customer_display/pos_display_customer_step.h"
#include "features/pos/presentation/customer_display/pos_display_products_step.h"
#include "features/pos/presentation/customer_display/pos_customer_display_page.h"
#include "features/pos/presentation/customer_display/pos_processing_step.h"
#include "features/pos/presentation/notifiers/pos_customer_display_notifier.h"
#include "features/pos/presentation/providers/pos_customer_display_providers.h"
#include "platform/dotenv/dot_env.h"
#include "presentation/theme/app_theme.h"
#include "customer_display/sale_lines.h"
#include "support/app_container.h"
#include "support/screenshots.h"
#include "support/stepped_animations.h"

#include <QLabel>

#include <QTest>

#include <gtest/gtest.h>

namespace tallora::testing {
namespace {

TEST(CustomerDisplayTexts, MoneyQuantitiesLabelsAndInitials) {
  EXPECT_EQ(pos_display::money(1234.5), "$1234.50");
  EXPECT_EQ(pos_display::money(0), "$0.00");
  // Three decimals survive and trailing zeros go: 0.125 stays whole, while 2.0004 loses its fourth
  // decimal and reads "2".
  const std::pair<double, const char*> quantities[] = {{2.0, "2"}, {1.5, "1.5"}, {0.125, "0.125"}, {2.0004, "2"}, {0.5, "0.5"}};
  for (const auto& [value, text] : quantities) EXPECT_EQ(pos_display::quantity(value), text) << value;
  EXPECT_EQ(pos_display::productsLabel(1), "1 producto agregado");
  EXPECT_EQ(pos_display::productsLabel(3), "3 productos agregados");
  // The first two words give the initials, so a third name is ignored and repeated spaces produce
  // no empty word. A blank or empty name falls back to "C", and accented letters keep their accent
  // when raised.
  const std::pair<const char*, const char*> names[] = {
      {"ana", "A"}, {"ana  maría   pérez", "AM"}, {"   ", "C"}, {"", "C"}, {"élida ñusta", "ÉÑ"}};
  for (const auto& [name, initials] : names) {
    EXPECT_EQ(pos_display::initials(QString::fromUtf8(name)), QString::fromUtf8(initials)) << name;
  }
}

TEST(CustomerDisplayView, StepFollowsTheFlagsThenTheLines) {
  using Step = PosCustomerDisplayView::Step;
  // The rows fix the priority: completed wins over processing even with both flags set, and lines
  // count once both flags are off. With no flag and no line the customer step remains.
  const struct {
    bool completed;
    bool processing;
    bool lines;
    Step step;
  } cases[] = {
      {true, true, true, Step::completed},   {false, true, false, Step::processing},
      {false, false, true, Step::products},  {false, false, false, Step::customer},
  };
  for (const auto& c : cases) {
    PosCustomerDisplayState state;
    // Success is set on the rows that expect another step too, so a resolver that followed the
    // status would fail there.
    state.status = PosCustomerDisplayStatus::success;  // never consulted
    state.isCompleted = c.completed;
    state.isProcessing = c.processing;
    if (c.lines) state.items = kTwoLines;
    EXPECT_EQ(PosCustomerDisplayView::_resolveStep(state), c.step);
  }
}

// The marker for a missing label keeps "row not built" apart from "row built with empty text",
// which would both read as empty otherwise.
QString textOf(const QWidget& step, const char* name) {
  const auto* label = step.findChild<QLabel*>(QString::fromLatin1(name));
  return label ? label->text() : QStringLiteral("<none>");
}

TEST(CustomerDisplaySteps, AmountsFallBackAsTheCustomerShouldSeeThem) {
  for (const bool dark : {false, true}) {
    SCOPED_TRACE(dark ? "dark" : "light");
    // Declared before the steps, which are stack objects parented to it. They are destroyed first
    // and detach themselves; in the reverse order the root would delete them as its children.
    QWidget root;
    AppTheme::apply(&root, dark ? AppTheme::dark() : AppTheme::light());
    root.resize(1280, 800);

    PosCustomerDisplayState state;
    // The two lines would add up to 2 × 1.5 + 0.5 × 4.8929 = 5.44645, a figure that must not
    // appear while the state has no quote. The second line has no code, so its detail starts at
    // the quantity.
    state.items = {{"p1", "Arroz", QStringLiteral("A1"), std::nullopt, 2.0, 1.5},
                   {"p2", "Queso", std::nullopt, std::nullopt, 0.5, 4.8929}};
    PosDisplayProductsStep products(state, &root);
    EXPECT_EQ(textOf(products, "productsLabel"), "2 productos agregados");
    // Not quoted yet: no sums (the lines' own sum is not what is paid).
    EXPECT_EQ(textOf(products, "summarySubtotal"), "<none>");
    EXPECT_EQ(textOf(products, "summaryIva"), "<none>");
    EXPECT_EQ(textOf(products, "summaryTotal"), "Calculando…");
    EXPECT_EQ(textOf(products, "summaryDiscount"), "<none>");
    EXPECT_EQ(textOf(products, "summaryCustomer"), "<none>");
    const QList<QLabel*> details = products.findChildren<QLabel*>("lineDetail");
    // Asserted rather than expected, because the next checks index both entries.
    ASSERT_EQ(details.size(), 2);
    EXPECT_EQ(details[0]->text(), "A1  ·  2 × $1.50");
    // A price with its own decimals, as the line is worked from it.
    EXPECT_EQ(details[1]->text(), "0.5 × $4.8929");

    // The figures agree with each other: 10 - 0.25 + 1.5 = 11.25. The IRBPNR charge is still
    // unset, so its row must stay out even though the other sums are present.
    state.subtotal = 10;
    state.iva = 1.5;
    state.discount = 0.25;
    state.total = 11.25;
    state.hasCustomer = true;
    state.customerName = QStringLiteral("Ana");
    products.setState(state);
    EXPECT_EQ(textOf(products, "summarySubtotal"), "$10.00");
    EXPECT_EQ(textOf(products, "summaryDiscount"), "-$0.25");
    EXPECT_EQ(textOf(products, "summaryIrbpnr"), "<none>");
    EXPECT_EQ(textOf(products, "summaryTotal"), "$11.25");
    // A charge besides IVA on a row of its own.
    state.irbpnr = 0.06;
    // The earlier 11.25 plus the 0.06 charge.
    state.total = 11.31;
    products.setState(state);
    EXPECT_EQ(textOf(products, "summaryIrbpnr"), "$0.06");
    EXPECT_EQ(textOf(products, "summaryTotal"), "$11.31");
    EXPECT_EQ(textOf(products, "summaryCustomer"), "Ana");

    // Processing and thanks show the quote's total, or no amount at all:
    // neither $0.00 nor a subtotal is what the customer pays.
    PosCustomerDisplayState bare;
    PosProcessingStep processing(bare, &root);
    EXPECT_EQ(textOf(processing, "processingTotal"), "<none>");
    // A subtotal without a total: the completed step must not use it as a substitute.
    bare.subtotal = 1234.5;
    PosCompletedStep completed(bare, &root);
    EXPECT_EQ(textOf(completed, "completedTotal"), "<none>");
    bare.total = 1270.25;
    processing.setState(bare);
    completed.setState(bare);
    EXPECT_EQ(textOf(processing, "processingTotal"), "$1270.25");
    EXPECT_EQ(textOf(completed, "completedTotal"), "$1270.25");
    EXPECT_EQ(textOf(completed, "invoiceSequential"), "<none>");
    bare.invoiceSequential = QStringLiteral("001-002-000000152");
    completed.setState(bare);
    EXPECT_EQ(textOf(completed, "invoiceSequential"), "Comprobante 001-002-000000152");

    // Without an identification the greeting has no information card.
    PosCustomerDisplayState greeted;
    greeted.hasCustomer = true;
    greeted.customerName = QStringLiteral("ana maría");
    PosDisplayCustomerStep customer(greeted, &root);
    EXPECT_EQ(textOf(customer, "customerAvatar"), "AM");
    EXPECT_EQ(customer.findChild<QWidget*>("customerInformation"), nullptr);
    greeted.customerIdentification = QStringLiteral("1710015838");
    // Given in lower case; the card raises it, accent included.
    greeted.customerIdentificationType = QStringLiteral("cédula");
    customer.setState(greeted);
    EXPECT_EQ(textOf(customer, "identificationType"), "CÉDULA");
    EXPECT_EQ(customer.findChild<QWidget*>("waitingCustomer"), nullptr);
    customer.setState(PosCustomerDisplayState{});
    EXPECT_NE(customer.findChild<QWidget*>("waitingCustomer"), nullptr);
  }
}

// Kept at namespace level because a Qt message handler is a plain function pointer, so the lambda
// installed below cannot capture a local list.
QStringList gQtWarnings;

// A change of step cross-fades: mid-way the old step shows through the new,
// every frame is drawn whole (an opacity effect drawn inside another is not:
// Qt leaves the inner one out and says so), and once done the new step stands
// alone, drawn without any effect. A sale sold, then the next one begun.
TEST(CustomerDisplayView, AChangeOfStepCrossFadesEveryFrameWholeAndEndsOnTheNewStepAlone) {
  using Step = PosCustomerDisplayView::Step;
  DotEnv::loadFromString(QStringLiteral("API_BASE_URL=http://127.0.0.1:9\n"));
  auto container = appContainer();
  const auto show = [&](const PosCustomerDisplayState& state) {
    // The state makes the round trip through JSON instead of being set directly, so a field lost
    // in serialising would show up on the page.
    container->read(posCustomerDisplayProvider)->updateFromJson(toVariantMap(state.toJson()));
  };
  PosCustomerDisplayState sale{.status = PosCustomerDisplayStatus::sale, .items = kTwoLines, .total = 7.5, .hasQuote = true};
  // Published before the page exists, so the page opens on the products step and the first fade
  // starts from there.
  show(sale);
  PosCustomerDisplayPage page(container.get());
  page.resize(1000, 700);
  page.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&page));
  auto* view = page.findChild<PosCustomerDisplayView*>();
  ASSERT_NE(view, nullptr);
  ASSERT_EQ(view->step(), Step::products);

  SteppedAnimations clock;
  PosCustomerDisplayState sold = sale;
  sold.isCompleted = true;
  sold.hasInvoice = true;
  // No lines and no flags, which resolves to the customer step.
  const PosCustomerDisplayState next{.status = PosCustomerDisplayStatus::sale};
  for (const auto& [state, step] : {std::pair{sold, Step::completed}, std::pair{next, Step::customer}}) {
    SCOPED_TRACE(step == Step::completed ? "sold" : "next sale");
    // Lets animations still running from the previous step finish, so that "before" is a settled
    // picture.
    ASSERT_TRUE(clock.runWhile([&] { return animating(&page); }));
    const QImage before = page.grab().toImage();
    gQtWarnings.clear();
    const QtMessageHandler previous = qInstallMessageHandler([](QtMsgType type, const QMessageLogContext&, const QString& text) {
      if (type != QtDebugMsg && type != QtInfoMsg) gQtWarnings << text;
    });
    show(state);
    QList<QImage> frames;
    const bool ended = clock.runWhile([&] {
      // Grabbed before asking whether anything still moves, so the frame on which the animation
      // ends is recorded too.
      frames << page.grab().toImage();
      return animating(&page);
    });
    // Objects released with deleteLater wait for the event loop. Delivering those events now lets
    // the child list below show what really remains.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    const QImage after = page.grab().toImage();
    // Restored ahead of the assertions: a failing ASSERT returns at once and would otherwise leave
    // the handler installed for later tests.
    qInstallMessageHandler(previous);

    ASSERT_TRUE(ended);
    EXPECT_TRUE(gQtWarnings.isEmpty()) << gQtWarnings.join(u'\n').toStdString();
    // A quarter of the way in, counted in frames. With a transition of 320 ms and frames of 16 ms,
    // for example, 320 / 16 / 4 picks index 5.
    const QImage& midway = frames.at(PosCustomerDisplayView::kTransitionMs / SteppedAnimations::kFrameMs / 4);
    saveShot(midway, QStringLiteral("customer-display-crossfade-to-%1").arg(view->currentStep()->objectName()));
    EXPECT_NE(midway, before);
    EXPECT_NE(midway, after);
    EXPECT_EQ(view->step(), step);
    QStringList children;
    for (QWidget* child : view->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) children << child->objectName();
    // Direct children only, since the step has widgets of its own; a leftover old step would
    // appear as a second name.
    EXPECT_EQ(children, QStringList{view->currentStep()->objectName()});
    EXPECT_EQ(view->currentStep()->graphicsEffect(), nullptr);
  }
  DotEnv::clear();
}

}  // namespace
}  // namespace tallora::testing
