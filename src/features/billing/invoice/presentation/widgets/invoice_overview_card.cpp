/*
 * Builds the card that names the customer: a round avatar, then the name over the identification
 * and e-mail, then the total at the right. The texts are set once in the constructor. What changes
 * later is the total's visibility: setTotalShown hides or shows it as one block, and the
 * customer's column, the one item with a stretch, takes up the room.
 */
#include "features/billing/invoice/presentation/widgets/invoice_overview_card.h"

#include "features/billing/invoice/domain/entities/invoice_detail.h"
#include "features/billing/invoice/presentation/widgets/invoice_card_parts.h"
#include "presentation/theme/app_theme.h"
#include "presentation/theme/material_icons.h"
#include "presentation/theme/text_style.h"
#include "presentation/widgets/elided_label.h"
#include "presentation/widgets/divider_line.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace tallora {
namespace {

constexpr char16_t kPersonIcon = 0xe7fd;

}  // namespace

using namespace invoice_card;

InvoiceOverviewCard::InvoiceOverviewCard(const InvoiceDetail& d, QWidget* parent) : QFrame(parent) {
  styleCard(this);
  setObjectName(QStringLiteral("InvoiceOverview"));
  auto* overviewRow = new QHBoxLayout(this);
  overviewRow->setSpacing(12);
  // The customer's round avatar, on a card tinted from the accent into the surface.
  AppTheme::setThemedStyleSheet(this, QStringLiteral("QFrame#InvoiceOverview { background: qlineargradient(x1: 0, y1: 0,"
                                                     " x2: 1, y2: 0, stop: 0 @accentFaint, stop: 0.6 @surfaceLowest); }"));
  QLabel* avatar = icon(kPersonIcon, ColorRole::accentText, this, 24);
  avatar->setObjectName(QStringLiteral("InvoiceCustomerAvatar"));
  avatar->setAlignment(Qt::AlignCenter);
  // The radius of 22 below is half of this 44, which makes the square a circle; the two change
  // together.
  avatar->setFixedSize(44, 44);
  AppTheme::setThemedStyleSheet(avatar, QStringLiteral("color: @accentText; background: @accentSoft; border-radius: 22px;"));
  overviewRow->addWidget(avatar, 0, Qt::AlignTop);
  auto* who = new QVBoxLayout;
  // A name of nothing but spaces counts as missing. The trim is for the test alone: a real name is
  // shown as it came.
  auto* name = new ElidedLabel(d.customerName.trimmed().isEmpty() ? QStringLiteral("Consumidor final") : d.customerName,
                               this);
  name->setProperty("textRole", "title");
  QFont nameFont = name->font();
  nameFont.setBold(true);
  name->setFont(nameFont);
  who->addWidget(name);
  // The separator belongs to the e-mail, so without one the line ends at the identification.
  auto* identity = new ElidedLabel(
      d.customerIdentification + (d.customerEmail.isEmpty() ? QString() : QStringLiteral(" · ") + d.customerEmail), this);
  identity->setProperty("textRole", "muted");
  who->addWidget(identity);
  overviewRow->addLayout(who, 1);
  // Rule, amount, caption and icon all have this widget as parent, so hiding it hides them
  // together.
  totalBlock_ = new QWidget(this);
  auto* totalRow = new QHBoxLayout(totalBlock_);
  totalRow->setContentsMargins(0, 0, 0, 0);
  QFrame* rule = dividerLine(totalBlock_, Qt::Vertical);
  totalRow->addWidget(rule);
  auto* total = new QVBoxLayout;
  total_ = selectable(textLabel(dollars(d.totalValue), kTotal, totalBlock_));
  total_->setObjectName(QStringLiteral("InvoiceTotal"));
  total_->setWordWrap(false);
  total->addWidget(total_, 0, Qt::AlignRight);
  total->addWidget(selectable(textLabel(QStringLiteral("Total"), kMuted, totalBlock_)), 0, Qt::AlignRight);
  totalRow->addLayout(total);
  totalRow->addWidget(icon(MaterialIcons::attachMoney, kGreen, totalBlock_, 24));
  overviewRow->addWidget(totalBlock_);
}

void InvoiceOverviewCard::setTotalShown(bool shown) { totalBlock_->setVisible(shown); }

}  // namespace tallora
