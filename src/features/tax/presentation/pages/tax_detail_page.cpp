#include "features/tax/presentation/pages/tax_detail_page.h"

#include "presentation/navigation/app_navigator.h"
#include "presentation/shell/app_mobile_app_bar.h"

namespace tallora {


TaxDetailPage::TaxDetailPage(const QString& taxId, QWidget* parent)
    : DetailStandInPage({.pageName = QStringLiteral("TaxDetailPage"),
                         .textName = QStringLiteral("TaxDetailText"),
                         .text = QStringLiteral("Detalle de impuesto: ") + taxId,
                         .location = QStringLiteral("/taxes/") + taxId},
                        [](QWidget* page, AppMobileAppBar::Settings& settings) {
                          // Both look up from the page passed in, not from a captured `this`.
                          settings.canPop = AppNavigator::canPopFrom(page);
                          settings.pop = AppNavigator::popFrom(page);
                        },
                        parent) {}

}  // namespace tallora
