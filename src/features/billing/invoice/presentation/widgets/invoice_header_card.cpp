/*
 * Builds the card at the head of an invoice: an icon, a column with the number over the date that
 * takes the spare width, and a status pill at the right edge. Number and date are written once
 * from the detail, while the pill is created empty and filled by setStatus, so the first status
 * and any later one go through the same code.
 */
#include "features/billing/invoice/presentation/widgets/invoice_header_card.h"

#include "features/billing/invoice/domain/entities/invoice_detail.h"
#include "features/billing/invoice/domain/entities/invoice_number.h"
#include "features/billing/invoice/presentation/state/invoice_status.h"
#include "features/billing/invoice/presentation/widgets/invoice_card_parts.h"
#include "features/billing/invoice/presentation/widgets/invoice_status_colors.h"
#include "presentation/theme/app_theme.h"
#include "presentation/theme/material_icons.h"
#include "presentation/theme/text_style.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace tallora {

using namespace invoice_card;

InvoiceHeaderCard::InvoiceHeaderCard(const InvoiceDetail& d, QWidget* parent) : QFrame(parent) {
  styleCard(this);
  setObjectName(QStringLiteral("InvoiceHeader"));
  auto* headerRow = new QHBoxLayout(this);
  headerRow->addWidget(icon(MaterialIcons::description, ColorRole::accentText, this, 22), 0, Qt::AlignTop);
  auto* headerText = new QVBoxLayout;
  number_ =
      selectable(textLabel(QStringLiteral("Factura ") + InvoiceNumber::display(d.sequential, d.accessKey), kStrong, this));
  number_->setObjectName(QStringLiteral("InvoiceHeaderNumber"));
  headerText->addWidget(number_);
  // The instant the server sent, on this machine's clock.
  date_ =
      selectable(textLabel(d.emissionDate.toLocalTime().toString(QStringLiteral("dd/MM/yyyy · HH:mm")), kMuted, this));
  date_->setObjectName(QStringLiteral("InvoiceHeaderDate"));
  headerText->addWidget(date_);
  headerRow->addLayout(headerText, 1);
  pill_ = new QLabel(this);
  pill_->setObjectName(QStringLiteral("InvoiceStatusPill"));
  headerRow->addWidget(pill_, 0, Qt::AlignVCenter);
  // Comes last because setStatus writes to pill_, which has no initialiser in the class and must
  // exist by now.
  setStatus(d.status);
}

void InvoiceHeaderCard::setStatus(const QString& status) {
  pill_->setText(invoice_status::pillLabel(status));
  // One role gives both colours, itself for the text and its soft counterpart for the background,
  // so the two cannot drift apart when the tone changes.
  const ColorRole pillColour = invoiceStatusRole(invoice_status::pillTone(status));
  AppTheme::setThemedStyleSheet(
      pill_, QStringLiteral("color: %1; background: %2; border-radius: 12px; padding: 4px 12px; font-weight: 700;")
                 .arg(roleName(pillColour), roleName(softRoleOf(pillColour))));
}

}  // namespace tallora
