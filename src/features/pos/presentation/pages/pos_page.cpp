#include "features/pos/presentation/pages/pos_page.h"

#include "core/async/detached.h"
#include "core/providers/provider_scope.h"
#include "features/pos/presentation/providers/pos_providers.h"
#include "features/pos/presentation/views/pos_desktop_view.h"
#include "features/pos/presentation/views/pos_invoice_details_panel.h"
#include "features/pos/presentation/widgets/pos_product_picker.h"

#include <QFrame>
#include <QLineEdit>
#include <QTimer>
#include <QVBoxLayout>

namespace tallora {

PosPage::PosPage(QWidget* parent) : QWidget(parent), desktop_(new PosDesktopView(this)) {
  setObjectName(QStringLiteral("PosPage"));
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, kTopInset, 0, 0);
  layout->setSpacing(0);
  auto* border = new QFrame(this);
  border->setFixedHeight(1);
  border->setStyleSheet(QStringLiteral("background: palette(midlight);"));
  layout->addWidget(border);
  layout->addWidget(desktop_, 1);
}

void PosPage::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  if (container_) return;
  container_ = ProviderScope::maybeOf(this);
  if (!container_) return;
  try {
    // Keeps the automatic quote alive while the page is open.
    quoteAuto_ = container_->watch(posQuoteAutoProvider);
  } catch (const std::exception& error) {
    qWarning("[POS] %s", error.what());
    return;
  }
  desktop_->detailsPanel()->picker()->field()->setFocus(Qt::OtherFocusReason);
  QTimer::singleShot(0, this, [self = QPointer<PosPage>(this)] {
    if (self) runDetached(initialize(self));
  });
}

QCoro::Task<> PosPage::initialize(QPointer<PosPage> self) {
  if (!self || !self->container_) co_return;
  const auto flow = self->container_->read(posFlowProvider);
  // A sale under way (the page opened again) keeps its establishment and point.
  if (flow->state().isReady()) co_return;
  co_await flow->initialize();
}

}  // namespace tallora
