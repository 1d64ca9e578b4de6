/*
 * Runs the customer display as a real second window and follows a sale into it. The flow changes
 * the sale in the main container, the sync sends the resulting state over a window channel, and
 * the display keeps it in a container of its own, which the tests read through shown(). Delivery
 * is asynchronous, so the tests wait for the expected state, and often for an idle sync, before
 * comparing. The later tests host the app's shell to check the title bar actions, and end with the
 * rule that enables voice invoicing.
 */
#include "app/bootstrap.h"
#include "app/router/app_router.h"
#include "app/router/app_routes.h"
#include "core/auth/session_providers.h"
#include "core/money/money_text.h"
#include "core/permissions/role_visibility.h"
#include "core/providers/provider_scope.h"
#include "features/pos/presentation/customer_display/pos_completed_step.h"
#include "features/pos/presentation/customer_display/pos_customer_display_action.h"
#include "features/pos/presentation/customer_display/pos_customer_display_page.h"
#include "features/pos/presentation/customer_display/pos_customer_display_view.h"
#include "features/pos/application/pos_customer_display_presenter.h"
#include "features/pos/presentation/providers/pos_customer_display_providers.h"
#include "features/pos/presentation/pages/pos_page.h"
#include "features/pos/presentation/widgets/pos_invoice_voice_action.h"
#include "platform/engine/engine_windows.h"
#include "pos/pos_fixture.h"
#include "pos/real_display_windows.h"
#include "presentation/shell/adaptive_app_shell.h"
#include "presentation/shell/desktop_app_layout.h"
#include "presentation/theme/app_theme.h"
#include "presentation/title_bar/app_title_bar.h"
#include "shell/shell_test_support.h"
#include "support/log_capture.h"
#include "support/stored_tokens_session.h"

#include <QLabel>
#include <QTemporaryDir>
#include <QTest>
#include <QVBoxLayout>

namespace tallora::testing {
namespace {

// The process's windows, counting the calls made on their channels.
class CountingWindows final : public MultiWindowService {
 public:
  // Shares ownership of the windows it wraps, so windows opened before the wrapper is installed
  // can still be reached through it.
  explicit CountingWindows(std::shared_ptr<EngineWindows> windows) : windows_(std::move(windows)) {}

  QCoro::Task<qint64> createWindow(WindowConfiguration configuration) override {
    return windows_->createWindow(std::move(configuration));
  }
  QCoro::Task<QList<WindowController>> allWindows() override { return windows_->allWindows(); }
  QCoro::Task<> show(qint64 windowId) override { return windows_->show(windowId); }
  QCoro::Task<QVariant> invokeMethod(QString channel, QString method, QVariant argument) override {
    // Counted before forwarding, so a call that ends in an error counts as well.
    ++calls;
    return windows_->invokeMethod(std::move(channel), std::move(method), std::move(argument));
  }
  void setHandler(const QString& channel, QObject* owner, Handler handler) override {
    windows_->setHandler(channel, owner, std::move(handler));
  }
  void clearHandler(const QString& channel, const QObject* owner) override { windows_->clearHandler(channel, owner); }

  int calls = 0;

 private:
  std::shared_ptr<EngineWindows> windows_;
};

// The main window's point of sale over the sandbox, with real display windows.
class CustomerDisplayWindowTest : public RealDisplayWindows<PosFixture> {
 protected:
  // Counts deliveries at the receiving end by the wording of its log line; changing that message
  // means changing this filter.
  static int updatesReceived(const LogCapture& log) {
    return static_cast<int>(log.lines().filter("[CUSTOMER DISPLAY] Mensaje recibido: update").size());
  }

  // The sale on "Caja 1" with a named customer and two lines.
  void startSale() {
    // The flow has to finish initializing before it is given a customer and products. A failed
    // ASSERT here returns from this helper, not from the calling test.
    ASSERT_TRUE(awaitTask(flow()->initialize()));
    flow()->selectCustomer(customerRecord(0));
    flow()->addProduct(product(1), 2);
    flow()->addProduct(product(5), 3);
  }

  // Quantity times unit price over the draft, with no taxes or discounts. It is what the quoted
  // subtotal is compared with.
  double localSum() const {
    double sum = 0;
    for (const PosItem& item : pos()->state().draft->items) sum += item.quantity * item.unitPrice;
    return sum;
  }
  std::shared_ptr<PosNotifier> pos() const { return container->read(posProvider); }
};

TEST_F(CustomerDisplayWindowTest, OpenedDisplayFollowsTheSale) {
  openDisplay();
  ASSERT_NE(page(), nullptr);
  EXPECT_EQ(page()->window()->windowTitle(), "Tallora · Cliente");
  EXPECT_TRUE(page()->isVisible());
  // Its own container, nothing shared with the main window's.
  EXPECT_NE(page()->container(), container.get());
  EXPECT_FALSE(page()->container()->exists(posProvider));

  startSale();
  // The line count alone could already hold while a newer state is on its way, so the sync must be
  // idle too.
  ASSERT_TRUE(waitFor([&] { return shown().items.size() == 2 && !sync->isSending(); }));
  const PosCustomerDisplayState state = shown();
  EXPECT_EQ(state.status, PosCustomerDisplayStatus::sale);
  EXPECT_EQ(state.version, 3);
  EXPECT_TRUE(state.hasCustomer);
  EXPECT_EQ(state.customerName, customerRecord(0).name.trimmed());
  // Not quoted yet: no sums, rather than the lines' prices as if they were the total.
  EXPECT_FALSE(state.subtotal);
  EXPECT_FALSE(state.iva);
  EXPECT_FALSE(state.total);
  EXPECT_FALSE(state.hasQuote);
  // Lines without a processing or completed flag lead to the products step.
  EXPECT_EQ(page()->view()->step(), PosCustomerDisplayView::Step::products);

  // Quoted: the cashier's figures, each charge on its own row, adding up to the total.
  const std::optional<InvoiceQuote> quote = awaitTask(pos()->quote());
  ASSERT_TRUE(quote);
  // Makes sure the quote really carries this charge; with zero the check on its separate row would
  // prove little.
  ASSERT_GT(quote->valueIrbpnr, 0);
  ASSERT_TRUE(waitFor([&] { return shown().hasQuote && !sync->isSending(); }));
  const PosCustomerDisplayState quoted = shown();
  // The display's subtotal is taken before the discount, while the quote's untaxed total is
  // already reduced by it, so the discount is added back. An untaxed total of 9.75 with a discount
  // of 0.25, for example, shows as 10.00.
  EXPECT_NEAR(*quoted.subtotal, quote->totalWithoutTaxes + quote->totalDiscount, 0.001);
  EXPECT_NEAR(*quoted.subtotal, localSum(), 0.001);  // the lines, before taxes
  EXPECT_DOUBLE_EQ(*quoted.iva, quote->valueIva);
  EXPECT_DOUBLE_EQ(*quoted.irbpnr, quote->valueIrbpnr);
  EXPECT_DOUBLE_EQ(*quoted.total, quote->totalValue);
  // Discount, ICE and tip may be absent and then count as zero. The tolerance absorbs
  // floating-point rounding in the sum.
  EXPECT_NEAR(*quoted.subtotal - quoted.discount.value_or(0) + *quoted.iva + quoted.ice.value_or(0) + *quoted.irbpnr +
                  quoted.tip.value_or(0),
              *quoted.total, 0.001);

  // A change drops the quote: the display drops its sums with it.
  flow()->setProductQuantity(draft().items.at(0).productId, 5);
  // The new quantity marks the arrival of the changed state; without it the checks below could
  // read the old one.
  ASSERT_TRUE(waitFor([&] { return shown().items.at(0).quantity == 5 && !sync->isSending(); }));
  EXPECT_FALSE(shown().total);
  EXPECT_FALSE(shown().hasQuote);
}

TEST_F(CustomerDisplayWindowTest, ChangesDuringADeliveryCollapseIntoOneFollowUp) {
  startSale();
  openDisplay();
  // The first delivery has to settle before the log capture starts, or it would be counted among
  // the updates below.
  ASSERT_TRUE(waitFor([&] { return shown().items.size() == 2 && !sync->isSending(); }));

  LogCapture log;
  const QString rice = draft().items.at(0).productId;
  flow()->setProductQuantity(rice, 3);  // starts a delivery
  ASSERT_TRUE(sync->isSending());
  // Ten more changes, 4 to 13, made without returning to the event loop, so the first delivery is
  // still under way for all of them. Of the eleven changes, the first and the last state are the
  // ones to arrive.
  for (int quantity = 4; quantity <= 13; ++quantity) flow()->setProductQuantity(rice, quantity);
  // Waits for at least two updates instead of exactly two, so a surplus one ends the wait and is
  // caught by the exact count below.
  ASSERT_TRUE(waitFor([&] { return !sync->isSending() && !sync->isPending() && updatesReceived(log) >= 2; }));
  // One more turn of the event loop gives an extra update the chance to arrive before counting.
  QCoreApplication::processEvents();
  EXPECT_EQ(updatesReceived(log), 2);
  EXPECT_EQ(shown().items.at(0).quantity, 13);
  EXPECT_FALSE(shown().total);
}

TEST_F(CustomerDisplayWindowTest, DisplayOpenedMidSaleShowsItAtOnce) {
  startSale();
  openDisplay();
  // No change after opening: the display still gets the running sale.
  ASSERT_TRUE(waitFor([&] { return shown().items.size() == 2; }));
  EXPECT_EQ(shown().status, PosCustomerDisplayStatus::sale);
  EXPECT_TRUE(shown().hasCustomer);
}

TEST_F(CustomerDisplayWindowTest, ClosedDisplayIsOpenedAgainFromTheAction) {
  startSale();
  PosCustomerDisplayAction action;
  // The action is a local of the test, so it is destroyed, and leaves its parent, before the
  // fixture's view goes away.
  action.setParent(&mainView);
  EXPECT_EQ(action.toolTip(), "Pantalla del cliente");
  EXPECT_EQ(action.size(), QSize(40, 40));

  action.click();
  // The start delay runs on the fixture's clock and passes only when advanced, so this comes
  // between the press and the wait for readiness.
  clock.advance(PosCustomerDisplayPresenter::kStartDelay);
  ASSERT_TRUE(waitFor([&] { return presenter()->isReady(); }));
  const qint64 first = *presenter()->rememberedWindow();
  ASSERT_TRUE(waitFor([&] { return shown().items.size() == 2; }));

  // A second press while it is open brings the same window back.
  action.click();
  // No clock advance this time: the window is already running, and keeping its id shows that no
  // second one was created.
  ASSERT_TRUE(waitFor([&] { return !presenter()->isOpening(); }));
  EXPECT_EQ(*presenter()->rememberedWindow(), first);

  // The customer closes it: the sale's changes stop going to it, and nothing
  // is logged for each of them, until it is opened again.
  LogCapture log;
  // Installed after the first window is up, so the count starts at zero with the closing and
  // leaves out the opening traffic.
  const auto counting = std::make_shared<CountingWindows>(windows);
  MultiWindowService::install(counting);
  const QPointer<QWidget> closed(windows->viewOf(first));
  closed->close();
  // The guarded pointer turns null when the view is destroyed, so this waits for the real end of
  // the window and not just for it to be hidden.
  ASSERT_TRUE(waitFor([&] { return closed.isNull(); }));
  for (int quantity = 5; quantity <= 9; ++quantity) {
    flow()->setProductQuantity(draft().items.at(0).productId, quantity);
    // Waiting after each change keeps the five from collapsing into one follow-up, which gives the
    // sync five separate occasions to call a closed window.
    ASSERT_TRUE(waitFor([&] { return !sync->isSending() && !sync->isPending(); }));
  }
  EXPECT_FALSE(presenter()->rememberedWindow());
  EXPECT_EQ(counting->calls, 0);
  EXPECT_FALSE(log.contains(WindowChannelError::kNoHandler)) << log.lines().join(u'\n').toStdString();

  action.click();
  clock.advance(PosCustomerDisplayPresenter::kStartDelay);
  ASSERT_TRUE(waitFor([&] { return presenter()->isReady(); }));
  const qint64 second = *presenter()->rememberedWindow();
  EXPECT_NE(second, first);
  ASSERT_TRUE(waitFor([&] { return shown().items.size() == 2; }));
  // The last quantity set while no display was open: a new window starts from the current sale,
  // not from what the old one last showed.
  EXPECT_EQ(shown().items.at(0).quantity, 9);
}

TEST_F(CustomerDisplayWindowTest, DisplayShowsProcessingThenThanks) {
  startSale();
  openDisplay();
  ASSERT_TRUE(waitFor([&] { return shown().items.size() == 2 && !sync->isSending(); }));
  // Paid before any quote: the sale is quoted on the way, and until then
  // the display names no amount rather than $0.00.
  ASSERT_FALSE(pos()->state().quote.has_value());
  // Looks in the current step only. A missing label gives an empty string, which differs from a
  // label reading "$0.00".
  const auto amountShown = [&](const char* name) {
    const auto* label = page()->view()->currentStep()->findChild<QLabel*>(QString::fromLatin1(name));
    return label ? label->text() : QString();
  };
  QStringList processingAmounts;
  // Started but not awaited yet, so the processing step can be observed while the checkout is
  // still under way. The task is awaited further down.
  auto checkingOut = checkout()->checkout();
  ASSERT_TRUE(waitFor([&] { return page()->view()->step() == PosCustomerDisplayView::Step::processing; }));
  processingAmounts << amountShown("processingTotal");
  ASSERT_TRUE(awaitTask(std::move(checkingOut)).has_value());
  ASSERT_TRUE(waitFor([&] { return page()->view()->step() == PosCustomerDisplayView::Step::completed; }));
  EXPECT_FALSE(processingAmounts.contains(QStringLiteral("$0.00")));
  EXPECT_EQ(shown().status, PosCustomerDisplayStatus::success);
  // The sale began without a quote, so the one read here was obtained during the checkout.
  EXPECT_DOUBLE_EQ(*shown().total, pos()->state().quote->totalValue);
  EXPECT_EQ(amountShown("completedTotal"), MoneyText::plain(pos()->state().invoice->totalValue));
  EXPECT_TRUE(qobject_cast<PosCompletedStep*>(page()->view()->currentStep()));

  // The next sale takes the display back to the customer step.
  checkout()->newSale();
  // The new sale has neither lines nor flags, which resolves to this step.
  ASSERT_TRUE(waitFor([&] { return page()->view()->step() == PosCustomerDisplayView::Step::customer; }));
}

TEST_F(CustomerDisplayWindowTest, DisplayChannelAnswersAndLogsNoPersonalData) {
  startSale();
  const Customer buyer = customerRecord(1);
  flow()->selectCustomer(buyer);
  // Capturing starts before the display opens, so the snapshot it receives on opening is among the
  // lines checked below.
  LogCapture log;
  openDisplay();
  ASSERT_TRUE(waitFor([&] { return shown().items.size() == 2; }));
  const WindowMethodChannel channel(PosCustomerDisplayPresenter::kChannel);
  EXPECT_EQ(shown().customerIdentification, buyer.identification.trimmed());
  // A plain string is not a state: the display answers false and leaves what it was showing
  // untouched.
  EXPECT_EQ(awaitTask(channel.invokeMethod("update", QStringLiteral("texto"))), false);
  EXPECT_EQ(shown().items.size(), 2);  // kept
  EXPECT_THROW(
      {
        try {
          // The inner catch checks the message and rethrows, so the surrounding EXPECT_THROW still
          // sees the error and its type.
          awaitTask(channel.invokeMethod("clear", QVariant()));
        } catch (const WindowChannelError& error) {
          EXPECT_EQ(error.message(), "Método no soportado por Customer Display: clear");
          throw;
        }
      },
      WindowChannelError);
  EXPECT_EQ(awaitTask(channel.invokeMethod("reset", QVariant())), true);
  // Unlike the refused update, a reset replaces the whole state, lines and customer included.
  EXPECT_EQ(shown(), PosCustomerDisplayState::initial());

  // Every line of the display's channel, on either side.
  const QString email = seeded(1).value("email").toString();
  // Every string contains the empty string, so an empty email would make each line checked below
  // look like a leak.
  ASSERT_FALSE(email.isEmpty());
  for (const QString& line : log.lines()) {
    // Lines from other parts of the app are skipped; the rule tested concerns the display's
    // messages alone.
    if (!line.contains("CUSTOMER DISPLAY") && !line.contains("Customer Display") &&
        !line.contains("PosCustomerDisplay")) {
      continue;
    }
    EXPECT_FALSE(line.contains(buyer.identification)) << line.toStdString();
    EXPECT_FALSE(line.contains(email)) << line.toStdString();
  }
  // Also proves that the loop had display lines to look at, since an empty log would have passed
  // it.
  EXPECT_TRUE(log.contains("[CUSTOMER DISPLAY] Snapshot recibido items=2 total="));
}

// The app's shell over the same container, signed in, as the root view hosts it.
class CustomerDisplayShellTest : public CustomerDisplayWindowTest {
 protected:
  void SetUp() override {
    CustomerDisplayWindowTest::SetUp();
    root = std::make_unique<QWidget>();
    // Bound before any child is added, so widgets created under the root can find the container
    // from the start.
    ProviderScope::bind(root.get(), container.get());
    AppTheme::apply(root.get(), AppTheme::light());
    context = signedOut();
    // The router asks for the context through this lambda, so assigning the member later changes
    // what it sees without building it again.
    router.reset(createAppRouter([this] { return context; }, &RoleVisibility::canAccessRoute));
    (new QVBoxLayout(root.get()))->setContentsMargins(0, 0, 0, 0);
    root->layout()->addWidget(router->view());
    root->resize(1366, 820);
    root->show();
    Session session;
    session.fullName = QStringLiteral("Carla Caja");
    session.role = QStringLiteral("OWNER");
    // Switched before the session is activated, so whatever reacts to the activation already finds
    // the signed-in context.
    context = signedIn(QStringLiteral("OWNER"));
    tallora::testing::activateWithStoredTokens(*container, session);
  }
  // Takes things down in reverse: the router, then the widget tree, and last the base fixture with
  // the container that the tree is bound to.
  void TearDown() override {
    router.reset();
    root.reset();
    CustomerDisplayWindowTest::TearDown();
  }
  // Needs the shell to be on screen; the lookup result is used without a null check.
  AppTitleBar* titleBar() const { return root->findChild<AdaptiveAppShell*>()->layout()->titleBar(); }
  PosPage* posPage() const { return root->findChild<PosPage*>(); }

  RedirectContext context;
  std::unique_ptr<QWidget> root;
  std::unique_ptr<AppRouter> router;
};

TEST_F(CustomerDisplayShellTest, TitleBarCarriesThePairOnThePointOfSaleOnly) {
  router->go("/invoices/new");
  // The order of the conditions matters: until the page exists the first one is false, and the
  // title bar is not touched.
  ASSERT_TRUE(waitFor([&] { return posPage() && flow()->state().isReady() && titleBar()->actions().size() == 2; }));
  const QList<QWidget*> actions = titleBar()->actions();
  auto* display = qobject_cast<PosCustomerDisplayAction*>(actions[0]);
  ASSERT_NE(display, nullptr);
  EXPECT_TRUE(display->isVisible());
  EXPECT_EQ(display->size(), QSize(40, 40));
  EXPECT_EQ(display->toolTip(), "Pantalla del cliente");
  // Voice invoicing follows, 8 px after the tile.
  EXPECT_TRUE(posPage()->invoiceVoiceAction()->isVisible());
  EXPECT_EQ(posPage()->invoiceVoiceAction()->size(), QSize(40, 40));
  // The action's origin measured inside the second title bar entry, so the 8 px gap belongs to
  // that entry and not to the space between the two.
  EXPECT_EQ(posPage()->invoiceVoiceAction()->mapTo(actions[1], QPoint()).x(), 8);

  QTest::mouseClick(display, Qt::LeftButton);
  clock.advance(PosCustomerDisplayPresenter::kStartDelay);
  ASSERT_TRUE(waitFor([&] { return presenter()->isReady() && page() && page()->isVisible(); }));

  router->go("/dashboard");
  // The page's actions leave the title bar along with the page.
  ASSERT_TRUE(waitFor([&] { return titleBar()->actions().isEmpty(); }));
}

// Starts from a combination that is allowed and then breaks one condition at a time. copyWith
// returns a changed copy, so "ready" and "sale" stay valid and no case carries over into the next.
TEST(PosInvoiceVoiceActionRule, EnabledOnlyWhileASaleCanTakeCommands) {
  PosFlowState ready;
  ready.establishment = Establishment{};
  ready.emissionPoint = EmissionPoint{};
  PosState sale;
  PosCheckoutState checkout;
  EXPECT_TRUE(PosInvoiceVoiceAction::isAvailable(ready, sale, checkout));
  // A default flow state has neither an establishment nor an emission point.
  EXPECT_FALSE(PosInvoiceVoiceAction::isAvailable(PosFlowState{}, sale, checkout));
  EXPECT_FALSE(PosInvoiceVoiceAction::isAvailable(ready.copyWith({.isInitializing = true}), sale, checkout));
  EXPECT_FALSE(PosInvoiceVoiceAction::isAvailable(ready, sale.copyWith({.isCreatingInvoice = true}), checkout));
  EXPECT_FALSE(PosInvoiceVoiceAction::isAvailable(ready, sale.copyWith({.invoice = Invoice{}}), checkout));
  EXPECT_FALSE(PosInvoiceVoiceAction::isAvailable(ready, sale, PosCheckoutState{.isProcessing = true}));
  // An invoice in the checkout state blocks the action just as one in the sale does, even when the
  // other state has none.
  EXPECT_FALSE(PosInvoiceVoiceAction::isAvailable(ready, sale, PosCheckoutState{.invoice = Invoice{}}));
}

}  // namespace
}  // namespace tallora::testing
