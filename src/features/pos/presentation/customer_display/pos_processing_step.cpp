/*
 * Lays out the waiting screen once per rebuild: a header with the step count, then a centred
 * column with a large ring, the message, the total and the customer. The last two depend on the
 * state, so a new state can add or remove them.
 */
#include "features/pos/presentation/customer_display/pos_processing_step.h"

#include "presentation/theme/colors.h"
#include "presentation/widgets/amount_label.h"
#include "presentation/widgets/progress_ring.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace tallora {

PosProcessingStep::PosProcessingStep(PosCustomerDisplayState state, QWidget* parent)
    : PosDisplayStep(QStringLiteral("processing"), std::move(state), parent) {
  // build() is virtual, so the first build waits until the base part is complete.
  rebuild();
}

void PosProcessingStep::build(QVBoxLayout* layout, const PosDisplayColors& colors) {
  const PosCustomerDisplayState& current = state();
  layout->setContentsMargins(48, 48, 48, 48);
  layout->setSpacing(0);
  // One translucent accent serves both circles, stronger on a dark theme, where a faint tint would
  // hardly show.
  QColor tint = colors.accent;
  tint.setAlphaF(colors.dark ? 0.22 : 0.12);

  auto* header = new QHBoxLayout;
  header->setSpacing(12);
  auto* badge = new QLabel;
  badge->setFixedSize(36, 36);
  // A radius of 18 on a side of 36 makes a full circle; the large one below does the same with 60
  // on 120.
  badge->setStyleSheet(QStringLiteral("background: %1; border-radius: 18px;").arg(cssColor(tint)));
  auto* badgeLayout = new QHBoxLayout(badge);
  badgeLayout->setContentsMargins(0, 0, 0, 0);
  badgeLayout->addWidget(new ProgressRing(18, colors.accent), 0, Qt::AlignCenter);
  header->addWidget(badge);
  header->addWidget(pos_display::label(QStringLiteral("Finalizando compra"), 20, colors.text, true));
  header->addStretch(1);
  header->addWidget(pos_display::label(QStringLiteral("3 de 3"), 15, colors.muted, true));
  layout->addLayout(header);

  auto* column = new QWidget;
  // Caps the column's width while the header above still spans the window.
  column->setMaximumWidth(700);
  auto* content = new QVBoxLayout(column);
  content->setSpacing(14);
  auto* big = new QLabel;
  big->setFixedSize(120, 120);
  big->setStyleSheet(QStringLiteral("background: %1; border-radius: 60px;").arg(cssColor(tint)));
  auto* bigLayout = new QHBoxLayout(big);
  bigLayout->setContentsMargins(0, 0, 0, 0);
  bigLayout->addWidget(new ProgressRing(56, colors.accent), 0, Qt::AlignCenter);
  content->addWidget(big, 0, Qt::AlignHCenter);
  content->addSpacing(10);
  auto* title = pos_display::label(QStringLiteral("Procesando tu compra"), 36, colors.text, true);
  title->setAlignment(Qt::AlignCenter);
  content->addWidget(title);
  auto* text = pos_display::label(QStringLiteral("Estamos generando tu comprobante.\nEsto tomará solo un momento."), 18,
                                  colors.muted);
  text->setAlignment(Qt::AlignCenter);
  content->addWidget(text);
  content->addSpacing(16);
  // The quote's total while it is the cashier's; none while the sale is
  // quoted again, rather than a $0.00 the customer would read as the sum.
  if (current.total) {
    auto* caption = pos_display::label(QStringLiteral("TOTAL"), 14, colors.muted, true);
    caption->setAlignment(Qt::AlignCenter);
    content->addWidget(caption);
    // The dereference relies on the test above; without a total, the caption is left out too.
    auto* amount = pos_display::amount(pos_display::money(*current.total), 56, colors.accent);
    amount->setObjectName(QStringLiteral("processingTotal"));
    amount->setAlignment(Qt::AlignCenter);
    content->addWidget(amount);
  }
  if (current.hasCustomer) {
    // A customer without a name gives an empty label rather than a failed read.
    auto* name = pos_display::label(current.customerName.value_or(QString()), 18, colors.text);
    name->setObjectName(QStringLiteral("processingCustomer"));
    name->setAlignment(Qt::AlignCenter);
    content->addWidget(name);
  }
  // Equal stretches above and below keep the column centred in the height left under the header.
  layout->addStretch(1);
  layout->addWidget(column, 0, Qt::AlignHCenter);
  layout->addStretch(1);
}

}  // namespace tallora
