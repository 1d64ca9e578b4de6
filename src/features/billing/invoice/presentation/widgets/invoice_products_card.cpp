#include "features/billing/invoice/presentation/widgets/invoice_products_card.h"

#include "features/billing/invoice/domain/entities/invoice_detail.h"
#include "features/billing/invoice/presentation/widgets/invoice_card_parts.h"
#include "presentation/theme/app_theme.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace tallora {
namespace {

constexpr char16_t kBoxIcon = 0xe1a1;

QString quantity(double value) {
  return value == static_cast<qint64>(value) ? QString::number(static_cast<qint64>(value)) : QString::number(value);
}

}  // namespace

using namespace invoice_card;

InvoiceProductsCard::InvoiceProductsCard(const InvoiceDetail& d, QWidget* parent) : QFrame(parent) {
  styleCard(this);
  setObjectName(QStringLiteral("InvoiceProducts"));
  auto* productColumn = new QVBoxLayout(this);
  auto* productsHeader = new QHBoxLayout;
  productsHeader->addWidget(icon(kBoxIcon, kOrange, this));
  productsHeader->addWidget(text(QStringLiteral("Productos"), this, nullptr, true), 1);
  QLabel* count = text(QString::number(d.items.size()), this, nullptr, true);
  count->setObjectName(QStringLiteral("InvoiceProductsCount"));
  count->setWordWrap(false);
  count->setAlignment(Qt::AlignCenter);
  count->setMinimumWidth(24);
  AppTheme::setThemedStyleSheet(count, QStringLiteral("QLabel { background: @surfaceLow; border-radius: 11px; padding: 2px 8px; }"));
  productsHeader->addWidget(count);
  productColumn->addLayout(productsHeader);
  for (const InvoiceDetailItem& item : d.items) {
    auto* line = new QHBoxLayout;
    auto* what = new QVBoxLayout;
    what->addWidget(text(item.name, this));
    what->addWidget(text(quantity(item.quantity) + QStringLiteral(" × ") + dollars(item.unitPrice) +
                             (item.code.isEmpty() ? QString() : QStringLiteral("  ·  ") + item.code),
                         this, "muted"));
    line->addLayout(what, 1);
    QLabel* lineTotal = text(dollars(item.total()), this, nullptr, true);
    lineTotal->setWordWrap(false);
    line->addWidget(lineTotal, 0, Qt::AlignTop);
    productColumn->addLayout(line);
  }
}

}  // namespace tallora
