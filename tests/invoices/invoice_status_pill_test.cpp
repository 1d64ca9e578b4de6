#include "features/billing/invoice/domain/entities/invoice_detail.h"
#include "features/billing/invoice/presentation/widgets/invoice_header_card.h"
#include "presentation/theme/app_theme.h"
#include "presentation/theme/theme_roles.h"

#include <QApplication>
#include <QLabel>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

namespace tallora {
namespace {

QColor textOf(const QLabel* label) { return label->palette().color(QPalette::WindowText); }

// The header's pill writes each status class in its state's colour, and a
// theme switch while the invoice is open recolours it: a pill left in the
// light theme's dark green would not read on the dark card.
TEST(InvoiceStatusPill, TakesTheStateColourAndFollowsAThemeSwitch) {
  const struct {
    const char* status;
    ColorRole role;
  } cases[] = {
      {"AUTORIZADO", ColorRole::authorized},
      {"NO AUTORIZADO", ColorRole::error},
      {"XML_GENERADO", ColorRole::accentText},
      {"PENDIENTE", ColorRole::pending},
  };
  QWidget window;
  AppTheme::apply(&window, AppTheme::light());
  auto* column = new QVBoxLayout(&window);
  InvoiceDetail detail;
  auto* card = new InvoiceHeaderCard(detail, &window);
  column->addWidget(card);
  window.resize(480, 160);
  window.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
  for (const auto& c : cases) {
    SCOPED_TRACE(c.status);
    AppTheme::apply(&window, AppTheme::light());
    card->setStatus(QString::fromUtf8(c.status));
    QApplication::processEvents();
    EXPECT_EQ(textOf(card->statusPill()).rgb(), roleColor(c.role, AppTheme::light()).rgb());
    AppTheme::apply(&window, AppTheme::dark());
    QApplication::processEvents();
    EXPECT_EQ(textOf(card->statusPill()).rgb(), roleColor(c.role, AppTheme::dark()).rgb());
  }
}

}  // namespace
}  // namespace tallora
