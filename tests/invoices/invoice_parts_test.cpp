// The invoice screens' parts on their own, in a window of each theme: the
// narrow list's tile, the detail's products and totals, and the document
// panel's states.
#include "features/billing/invoice/domain/entities/invoice_detail.h"
#include "features/billing/invoice/presentation/widgets/invoice_document_panel.h"
#include "features/billing/invoice/presentation/widgets/invoice_products_card.h"
#include "features/billing/invoice/presentation/widgets/invoice_tile.h"
#include "features/billing/invoice/presentation/widgets/invoice_totals_card.h"
#include "core/money/money_text.h"
#include "presentation/theme/app_theme.h"
#include "presentation/theme/theme_cross_fade.h"
#include "presentation/theme/theme_roles.h"
#include "presentation/widgets/elided_label.h"
#include "presentation/widgets/load_state_view.h"
#include "support/interface_motion.h"
#include "support/screenshots.h"
#include "support/wait_for.h"

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QProgressBar>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <memory>

namespace tallora::testing {
namespace {

std::unique_ptr<QWidget> themedWindow(const AppThemeData& theme, QSize size) {
  auto window = std::make_unique<QWidget>();
  AppTheme::apply(window.get(), theme);
  auto* column = new QVBoxLayout(window.get());
  column->setContentsMargins(12, 12, 12, 12);
  window->resize(size);
  return window;
}

bool shows(QWidget* widget) { return widget && widget->isVisible(); }

// A tile names the customer in bold (the final consumer when none), the
// number (or "pendiente"), the total and the hour of an invoice of today or
// the day of another; the status's avatar leads until invoices are picked,
// then the invoice's checkbox, whose change asks for a toggle.
TEST(InvoiceTile, ShowsCustomerNumberTotalDateAndStatusOrItsCheckbox) {
  const QDateTime now = QDateTime::currentDateTime();
  const QDateTime earlier = now.addDays(-3);
  struct Case {
    InvoiceSummary row;
    QString name, number, date, status;
  } cases[] = {
      {{.id = "a", .sequential = "001-001-000000123", .customerName = QStringLiteral("Ana Pérez"),
        .status = "RIDE_GENERADO", .emissionDate = now, .totalValue = 12.5},
       "Ana Pérez", "Factura 001-001-000000123", now.toString("HH:mm"), "Estado: AUTORIZADO"},
      {{.id = "b", .customerName = QStringLiteral("  "), .status = "NO_AUTORIZADO", .emissionDate = earlier,
        .totalValue = 3},
       "Consumidor final", "Factura pendiente", QLocale(QStringLiteral("es_EC")).toString(earlier, "dd MMM HH:mm"),
       "Estado: NO AUTORIZADO"},
  };
  for (const AppThemeData* theme : {&AppTheme::light(), &AppTheme::dark()}) {
    auto window = themedWindow(*theme, {420, 200});
    QList<InvoiceTile*> tiles;
    for (const Case& c : cases) {
      tiles << new InvoiceTile(c.row, std::nullopt, window.get());
      window->layout()->addWidget(tiles.last());
    }
    tiles.first()->setDivided(true);
    window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    for (int i = 0; i < tiles.size(); ++i) {
      SCOPED_TRACE(cases[i].name.toStdString());
      InvoiceTile* tile = tiles[i];
      EXPECT_EQ(tile->nameLabel()->fullText(), cases[i].name);
      EXPECT_TRUE(tile->nameLabel()->font().bold());
      EXPECT_EQ(tile->numberLabel()->fullText(), cases[i].number);
      EXPECT_EQ(tile->totalLabel()->text(), MoneyText::format(cases[i].row.totalValue));
      EXPECT_EQ(tile->dateLabel()->text(), cases[i].date);
      ASSERT_TRUE(shows(tile->avatar()));
      EXPECT_EQ(tile->avatar()->accessibleName(), cases[i].status);
      EXPECT_EQ(tile->checkBox(), nullptr);
      // The total and the date sit at the right, past the customer.
      EXPECT_GT(tile->totalLabel()->geometry().left(), tile->nameLabel()->geometry().right());
    }
    // The status's dot in the avatar's lower right: the status's colour, not the tint.
    const QImage avatar = tiles[1]->avatar()->grab().toImage();
    const int at = qRound((InvoiceStatusAvatar::kDiameter - InvoiceStatusAvatar::kDot / 2) * avatar.devicePixelRatio());
    EXPECT_EQ(avatar.pixelColor(at, at).rgb(),
              roleColor(ColorRole::error, *theme).rgb());
    saveShot(window.get(), QStringLiteral("invoice-tiles-") + (theme->dark ? "dark" : "light"));
  }

  // While invoices are picked the checkbox leads; changing it asks to toggle.
  auto window = themedWindow(AppTheme::light(), {420, 200});
  auto* picked = new InvoiceTile(cases[0].row, true, window.get());
  auto* other = new InvoiceTile(cases[1].row, false, window.get());
  window->layout()->addWidget(picked);
  window->layout()->addWidget(other);
  window->show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
  ASSERT_TRUE(shows(picked->checkBox()) && shows(other->checkBox()));
  EXPECT_TRUE(picked->checkBox()->isChecked());
  EXPECT_FALSE(other->checkBox()->isChecked());
  EXPECT_EQ(picked->avatar(), nullptr);
  QSignalSpy toggles(other, &InvoiceTile::toggleRequested);
  QTest::mouseClick(other->checkBox(), Qt::LeftButton, {}, other->checkBox()->rect().center());
  ASSERT_EQ(toggles.size(), 1);
  EXPECT_EQ(toggles.first().first().toString(), "b");
}

InvoiceDetail detailWith(int items) {
  InvoiceDetail detail;
  detail.totalWithoutTaxes = 10;
  detail.iva = 1.5;
  detail.totalValue = 11.5;
  for (int i = 0; i < items; ++i) {
    detail.items << InvoiceDetailItem{.code = QStringLiteral("P%1").arg(i), .name = QStringLiteral("Producto %1").arg(i),
                                      .quantity = 1, .unitPrice = 5, .subtotal = 5};
  }
  return detail;
}

// Every product row leads with its box, and the total stands in a band of
// its own colour on the card, in both themes.
TEST(InvoiceDetailCards, ProductRowsCarryTheirBoxAndTheTotalSitsInABand) {
  for (const AppThemeData* theme : {&AppTheme::light(), &AppTheme::dark()}) {
    SCOPED_TRACE(theme->dark ? "dark" : "light");
    auto window = themedWindow(*theme, {520, 560});
    const InvoiceDetail detail = detailWith(3);
    auto* products = new InvoiceProductsCard(detail, window.get());
    auto* totals = new InvoiceTotalsCard(detail, window.get());
    window->layout()->addWidget(products);
    window->layout()->addWidget(totals);
    window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    const QList<QLabel*> boxes = products->findChildren<QLabel*>(QStringLiteral("InvoiceProductIcon"));
    ASSERT_EQ(boxes.size(), 3);
    for (QLabel* box : boxes) EXPECT_TRUE(box->isVisible());

    auto* band = totals->findChild<QFrame*>(QStringLiteral("InvoiceTotalBand"));
    ASSERT_TRUE(shows(band));
    auto* value = band->findChild<QLabel*>(QStringLiteral("InvoiceTotalBandValue"));
    ASSERT_TRUE(value);
    EXPECT_EQ(value->text(), MoneyText::format(11.5));
    const QImage shot = window->grab().toImage();
    const qreal ratio = shot.devicePixelRatio();
    const QPoint inBand = band->mapTo(window.get(), QPoint(6, band->height() / 2));
    const QPoint onCard = totals->mapTo(window.get(), QPoint(totals->width() / 2, 4));
    EXPECT_NE(shot.pixelColor(inBand * ratio).rgb(), shot.pixelColor(onCard * ratio).rgb());
    saveShot(shot, QStringLiteral("invoice-detail-cards-") + (theme->dark ? "dark" : "light"));
  }
}

// The total without taxes comes net of the discount: the card's subtotal is
// the amount the discount is taken from, so its rows add up to the total.
TEST(InvoiceDetailCards, TheSubtotalIsTheAmountTheDiscountIsTakenFrom) {
  struct Case {
    double withoutTaxes, discount, iva, irbpnr, total;
  };
  for (const Case& c : {Case{2.50, 2.06, 0, 0, 2.50}, Case{5.50, 17.60, 0.45, 0.06, 6.01}, Case{10, 0, 1.5, 0, 11.5}}) {
    InvoiceDetail detail;
    detail.totalWithoutTaxes = c.withoutTaxes;
    detail.totalDiscount = c.discount;
    detail.iva = c.iva;
    detail.irbpnr = c.irbpnr;
    detail.totalValue = c.total;
    InvoiceTotalsCard card(detail, nullptr);
    QStringList rows;
    for (QLabel* label : card.findChildren<QLabel*>()) rows << label->text();
    const QString expectedSubtotal = MoneyText::format((qRound64(c.withoutTaxes * 100) + qRound64(c.discount * 100)) / 100.0);
    ASSERT_GE(rows.indexOf(QStringLiteral("Subtotal")), 0);
    EXPECT_EQ(rows.at(rows.indexOf(QStringLiteral("Subtotal")) + 1), expectedSubtotal) << c.withoutTaxes;
    if (c.discount > 0) {
      ASSERT_GE(rows.indexOf(QStringLiteral("Descuento")), 0);
      EXPECT_EQ(rows.at(rows.indexOf(QStringLiteral("Descuento")) + 1), u'-' + MoneyText::format(c.discount));
    }
  }
}

// The panel's body: an activity indicator over "Cargando documento…" while
// the document downloads, a small one while none is there yet, and every
// change of state cross-fades; the same state again changes in place.
TEST(InvoiceDocumentPanelBody, ShowsItsActivityAndCrossFadesBetweenStates) {
  InterfaceMotion motion(true);
  auto window = themedWindow(AppTheme::light(), {640, 520});
  auto* panel = new InvoiceDocumentPanel(window.get());
  window->layout()->addWidget(panel);
  window->show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
  const auto busyIn = [&](const char* name) {
    auto* state = panel->findChild<LoadStateView*>(QLatin1String(name));
    return state && state->isVisible() && state->busyBar()->isVisible() ? state : nullptr;
  };

  panel->render(QStringLiteral("XML"), false, std::nullopt, std::nullopt);
  EXPECT_EQ(panel->body(), "waiting");
  EXPECT_TRUE(busyIn("InvoiceViewerWaiting"));

  panel->render(QStringLiteral("XML"), true, std::nullopt, std::nullopt);
  EXPECT_EQ(panel->body(), "loading");
  EXPECT_TRUE(isCrossFading(panel->bodyStack()));
  LoadStateView* loading = busyIn("InvoiceViewerLoading");
  ASSERT_TRUE(loading);
  EXPECT_EQ(loading->findChild<QLabel*>(QStringLiteral("LoadStateLoadingText"))->text(), "Cargando documento…");
  ASSERT_TRUE(waitFor([&] { return !isCrossFading(panel->bodyStack()); }));

  // Loading again is the same state: no fade.
  panel->render(QStringLiteral("XML"), true, std::nullopt, std::nullopt);
  EXPECT_FALSE(isCrossFading(panel->bodyStack()));

  panel->render(QStringLiteral("XML"), false, std::nullopt, QByteArray("<factura/>"));
  EXPECT_EQ(panel->body(), "xml");
  EXPECT_TRUE(isCrossFading(panel->bodyStack()));
  panel->render(QStringLiteral("XML"), false, QStringLiteral("Documento no generado"), std::nullopt);
  EXPECT_EQ(panel->body(), "error");
  EXPECT_TRUE(isCrossFading(panel->bodyStack()));
}

}  // namespace
}  // namespace tallora::testing
