/*
 * Builds the customer window as one centred greeting. The layout and the label have this widget as
 * parent, so Qt deletes them with the page.
 */
#include "features/billing/invoice/presentation/customer_display/pos_customer_display_page.h"

#include <QLabel>
#include <QVBoxLayout>

namespace tallora {

PosCustomerDisplayPage::PosCustomerDisplayPage(ProviderContainer*, QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("PosCustomerDisplayPage"));
  setWindowTitle(QString::fromUtf8(kTitle));
  auto* layout = new QVBoxLayout(this);
  auto* label = new QLabel(QStringLiteral("Bienvenido"), this);
  label->setAlignment(Qt::AlignCenter);
  layout->addWidget(label);
}

}  // namespace tallora
