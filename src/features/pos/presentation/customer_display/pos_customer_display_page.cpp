#include "features/pos/presentation/customer_display/pos_customer_display_page.h"

#include "core/providers/provider_scope.h"
#include "features/pos/presentation/customer_display/pos_customer_display_view.h"
#include "presentation/theme/app_theme.h"
#include "presentation/theme/theme_cross_fade.h"

#include <QEvent>
#include <QVBoxLayout>

namespace tallora {

PosCustomerDisplayPage::PosCustomerDisplayPage(ProviderContainer* container, QWidget* parent)
    : QWidget(parent), container_(container) {
  setObjectName(QStringLiteral("PosCustomerDisplayPage"));
  setWindowTitle(QString::fromUtf8(kTitle));
  if (container_) ProviderScope::bind(this, container_);
  view_ = new PosCustomerDisplayView(this);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(view_);
  applyTheme();
}

void PosCustomerDisplayPage::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  window()->setWindowTitle(QString::fromUtf8(kTitle));
}

void PosCustomerDisplayPage::changeEvent(QEvent* event) {
  // The desktop switched between light and dark: the display follows it.
  if (event->type() == QEvent::ApplicationPaletteChange) applyTheme();
  QWidget::changeEvent(event);
}

void PosCustomerDisplayPage::applyTheme() {
  const AppThemeData& theme = AppTheme::forMode(ThemeMode::system);
  if (appliedDark_ == theme.dark) return;
  // The old look fades out over the new one.
  if (appliedDark_ && isVisible()) crossFadeFromCurrentLook(this, kThemeFadeMs);
  appliedDark_ = theme.dark;
  AppTheme::apply(this, theme);
}

}  // namespace tallora
