/*
 * Lists what was invoiced in one column: a header with the box icon, the title and the count, then
 * a row per item with its icon, its texts and its line total. Everything is built in the
 * constructor from the detail and nothing is updated later. With no items the card still shows its
 * header, a count of 0 and the divider.
 */
#include "features/billing/invoice/presentation/widgets/invoice_products_card.h"

#include "core/money/money_text.h"
#include "features/billing/invoice/domain/entities/invoice_detail.h"
#include "features/billing/invoice/presentation/widgets/invoice_card_parts.h"
#include "presentation/theme/app_theme.h"
#include "presentation/theme/text_style.h"
#include "presentation/widgets/elided_label.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace tallora {
namespace {

constexpr char16_t kBoxIcon = 0xe1a1;
constexpr int kCardInset = 16;
constexpr int kRowIcon = 40;
constexpr int kRowGap = 12;

// Whole quantities go through qint64 so they print in full: QString::number on a double keeps six
// significant digits, which would turn 1000000 into 1e+06. So 3.0 gives "3", and 2.5 takes the
// other branch and gives "2.5".
QString quantity(double value) {
  return value == static_cast<qint64>(value) ? QString::number(static_cast<qint64>(value)) : QString::number(value);
}

// Each line leads with the box on the products' tint, so the rows line up
// under the card's own box.
QLabel* rowIcon(QWidget* parent) {
  QLabel* box = invoice_card::icon(kBoxIcon, invoice_card::kOrange, parent, 22);
  box->setObjectName(QStringLiteral("InvoiceProductIcon"));
  box->setAlignment(Qt::AlignCenter);
  box->setFixedSize(kRowIcon, kRowIcon);
  AppTheme::setThemedStyleSheet(box, QStringLiteral("color: %1; background: %2; border-radius: 10px;")
                                         .arg(roleName(invoice_card::kOrange), roleName(softRoleOf(invoice_card::kOrange))));
  return box;
}

}  // namespace

using namespace invoice_card;

InvoiceProductsCard::InvoiceProductsCard(const InvoiceDetail& d, QWidget* parent) : QFrame(parent) {
  styleCard(this);
  setObjectName(QStringLiteral("InvoiceProducts"));
  auto* productColumn = new QVBoxLayout(this);
  productColumn->setContentsMargins(kCardInset, 14, kCardInset, 14);
  productColumn->setSpacing(12);
  auto* productsHeader = new QHBoxLayout;
  productsHeader->addWidget(icon(kBoxIcon, kOrange, this));
  productsHeader->addWidget(selectable(textLabel(QStringLiteral("Productos"), kStrong, this)), 1);
  QLabel* count = selectable(textLabel(QString::number(d.items.size()), kStrong, this));
  count->setObjectName(QStringLiteral("InvoiceProductsCount"));
  count->setWordWrap(false);
  count->setAlignment(Qt::AlignCenter);
  count->setMinimumWidth(24);
  AppTheme::setThemedStyleSheet(count, QStringLiteral("QLabel { background: @surfaceLow; border-radius: 11px; padding: 2px 8px; }"));
  productsHeader->addWidget(count);
  productColumn->addLayout(productsHeader);
  productColumn->addWidget(divider(this));
  for (qsizetype i = 0; i < d.items.size(); ++i) {
    const InvoiceDetailItem& item = d.items[i];
    // Dividers stand between rows, so the first row has none above it. The inset is 40 + 12 = 52,
    // the icon's width plus the gap, which is where the row's texts begin.
    if (i > 0) productColumn->addWidget(divider(this, kRowIcon + kRowGap));
    auto* line = new QHBoxLayout;
    line->setSpacing(kRowGap);
    line->addWidget(rowIcon(this), 0, Qt::AlignTop);
    auto* what = new QVBoxLayout;
    auto* name = new ElidedLabel(item.name, this);
    name->setMaximumLines(2);
    what->addWidget(name);
    // The code brings its own separator, so an item without one ends at the unit price.
    what->addWidget(selectable(textLabel(quantity(item.quantity) + QStringLiteral(" × ") + MoneyText::unitPrice(item.unitPrice) +
                                             (item.code.isEmpty() ? QString() : QStringLiteral("  ·  ") + item.code),
                                         kMuted, this)));
    line->addLayout(what, 1);
    QLabel* lineTotal = selectable(textLabel(dollars(item.total()), kStrong, this));
    // Without wrapping the amount stays on one line beside a long name.
    lineTotal->setWordWrap(false);
    line->addWidget(lineTotal, 0, Qt::AlignTop);
    productColumn->addLayout(line);
  }
}

}  // namespace tallora
