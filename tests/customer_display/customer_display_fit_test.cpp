// The customer display reads whole at every size its window can take: from
// its default down to the least the window allows, each step shows every
// word and amount, none drawn over another, and nothing scrolls sideways; a
// sale of three lines shows each line whole, none to scroll to.
#include "core/providers/provider_scope.h"
#include "customer_display/sale_lines.h"
#include "features/pos/presentation/customer_display/pos_customer_display_page.h"
#include "features/pos/presentation/notifiers/pos_customer_display_notifier.h"
#include "features/pos/presentation/providers/pos_customer_display_providers.h"
#include "platform/dotenv/dot_env.h"
#include "presentation/theme/app_theme.h"
#include "support/app_container.h"
#include "support/screenshots.h"
#include "support/texts_fit.h"

#include <QLabel>
#include <QTest>

#include <gtest/gtest.h>

namespace tallora::testing {
namespace {

// Pairs of visible labels of `root` whose texts are drawn over each other.
QStringList overlappingLabels(QWidget* root) {
  QList<QLabel*> labels;
  for (QLabel* label : root->findChildren<QLabel*>()) {
    if (label->isVisible() && !label->text().isEmpty()) labels << label;
  }
  QStringList faults;
  for (qsizetype i = 0; i < labels.size(); ++i) {
    // What is seen of each: a line scrolled out of its list is over nothing.
    const QRect a = labels[i]->visibleRegion().boundingRect().translated(labels[i]->mapTo(root, QPoint(0, 0)));
    for (qsizetype j = i + 1; j < labels.size(); ++j) {
      const QRect b = labels[j]->visibleRegion().boundingRect().translated(labels[j]->mapTo(root, QPoint(0, 0)));
      if (a.intersects(b)) faults << QStringLiteral("'%1' over '%2'").arg(labels[i]->text(), labels[j]->text());
    }
  }
  return faults;
}

// The sale's lines that are not seen whole in their list: a name cut
// mid-line, a line to scroll to.
QStringList linesNotWhole(QWidget* root) {
  QStringList faults;
  for (QWidget* line : root->findChildren<QWidget*>(QStringLiteral("displayLine"))) {
    if (!line->isVisible()) continue;
    const QRect seen = line->visibleRegion().boundingRect();
    if (seen == line->rect()) continue;
    auto* name = line->findChild<QLabel*>(QStringLiteral("lineName"));
    faults << QStringLiteral("line '%1' shows %2 of its %3 px").arg(name ? name->text() : QString()).arg(seen.height()).arg(line->height());
  }
  return faults;
}

PosCustomerDisplayState sale(bool completed) {
  QList<PosItem> lines = kTwoLines;
  lines << PosItem{"p3", "Aceite de girasol vegetal botella de vidrio 1 L", QStringLiteral("ACE-900"), std::nullopt, 1, 3.45};
  return PosCustomerDisplayState{.status = PosCustomerDisplayStatus::sale,
                                 .customerName = QStringLiteral("Consumidor Final"),
                                 .hasCustomer = true,
                                 .items = lines,
                                 .subtotal = 10.73,
                                 .iva = 1.29,
                                 .discount = 0.25,
                                 .total = 12.02,
                                 .tip = 0.25,
                                 .hasQuote = true,
                                 .isCompleted = completed,
                                 .hasInvoice = completed,
                                 .invoiceSequential = completed ? std::optional<QString>(QStringLiteral("001-001-000000152"))
                                                                : std::nullopt};
}

TEST(CustomerDisplayFit, EveryStepReadsWholeAtEverySizeTheWindowTakes) {
  DotEnv::loadFromString(QStringLiteral("API_BASE_URL=http://127.0.0.1:9\n"));
  auto container = appContainer();
  for (const bool dark : {false, true}) {
    PosCustomerDisplayPage page(container.get());
    AppTheme::apply(&page, dark ? AppTheme::dark() : AppTheme::light());
    page.resize(1280, 800);
    page.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&page));
    const QSize least = page.minimumSize();
    const QList<QSize> sizes{{1280, 800}, {1000, 700}, {800, 600}, {550, 700}, {550, 480}, {480, 480}, least};
    for (const bool completed : {false, true}) {
      container->read(posCustomerDisplayProvider)->updateFromJson(toVariantMap(sale(completed).toJson()));
      for (const QSize& size : sizes) {
        const QSize shown = size.expandedTo(least);
        SCOPED_TRACE(QStringLiteral("%1 %2x%3%4")
                         .arg(completed ? "completed" : "products")
                         .arg(shown.width())
                         .arg(shown.height())
                         .arg(dark ? " dark" : "")
                         .toStdString());
        page.resize(shown);
        const QImage picture = settledPicture(&page, 250, 3000);
        saveShot(picture, QStringLiteral("customer-display-%1-%2x%3%4")
                              .arg(completed ? "completed" : "products")
                              .arg(shown.width())
                              .arg(shown.height())
                              .arg(dark ? "-dark" : ""));
        EXPECT_EQ(page.size(), shown);
        const QStringList faults = textsThatDoNotFit(&page) + overlappingLabels(&page) + linesNotWhole(&page);
        EXPECT_TRUE(faults.isEmpty()) << faults.join(u'\n').toStdString();
      }
    }
  }
  DotEnv::clear();
}

}  // namespace
}  // namespace tallora::testing
