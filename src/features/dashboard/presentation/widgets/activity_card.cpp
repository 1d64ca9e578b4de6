/*
 * Builds the recent activity card in one pass, with its content fixed at construction. Two static
 * mappers reduce invoices and movements to the same row content, so one row class shows both
 * kinds. The rows are first collected in rows_, invoices before movements, and only then laid out,
 * which lets the dividers and the empty message depend on the final list. Clicks on the rows and
 * on the header button open other screens through DashboardUi.
 */
#include "features/dashboard/presentation/widgets/activity_card.h"

#include "features/billing/invoice/domain/entities/invoice_number.h"
#include "features/dashboard/presentation/state/dashboard_format.h"
#include "features/dashboard/presentation/widgets/dashboard_ui.h"
#include "presentation/theme/material_icons.h"
#include "presentation/theme/text_style.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace tallora {
namespace {

constexpr ColorRole kInvoiceColor = ColorRole::accentText;
constexpr ColorRole kMovementColor = ColorRole::authorized;
// Dividers between rows start under the row texts.
constexpr int kRowTextIndent = 16 + 40 + 12;

}  // namespace

ActivityRow::Content ActivityCard::invoiceRow(const DashboardInvoice& invoice) {
  // The values are matched by position: icon, colour, title, subtitle, amount, badge and date.
  // Several are texts, so two of them swapped would still compile and show in the wrong place.
  return {MaterialIcons::receipt,
          kInvoiceColor,
          QStringLiteral("Factura ") + InvoiceNumber::display(invoice.sequential, invoice.accessKey),
          invoice.customerName,
          DashboardFormat::money(invoice.total),
          QStringLiteral("Factura"),
          invoice.emissionDate};
}

ActivityRow::Content ActivityCard::movementRow(const DashboardMovement& movement) {
  return {MaterialIcons::inventory2,
          kMovementColor,
          movement.productName,
          DashboardFormat::movementLabel(movement.movementType),
          DashboardFormat::quantity(movement.quantity),
          QStringLiteral("Inventario"),
          movement.createdAt};
}

ActivityCard::ActivityCard(const DashboardData& data, bool narrow, QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("ActivityCard"));
  auto* outer = new QVBoxLayout(this);
  outer->setContentsMargins(0, 0, 0, 0);
  QFrame* card = DashboardUi::card(this);
  outer->addWidget(card);
  auto* column = new QVBoxLayout(card);
  // No side margins, so the dividers and the rows' hover wash can reach the card's edges; the
  // header and the rows bring their own.
  column->setContentsMargins(0, 6, 0, 6);
  column->setSpacing(0);

  auto* header = new QHBoxLayout;
  header->setContentsMargins(16, 10, 10, 10);
  header->setSpacing(10);
  header->addWidget(DashboardUi::iconSquare(MaterialIcons::history, ColorRole::onSurfaceVariant, 36, card));
  auto* titles = new QVBoxLayout;
  titles->setSpacing(1);
  titles->addWidget(textLabel(QStringLiteral("Actividad reciente"),
                              {.style = TextStyle::emphasis, .weight = TextWeight::bold}, card));
  QLabel* subtitle = textLabel(QStringLiteral("Últimos movimientos de la empresa"),
                               {.style = TextStyle::caption, .color = ColorRole::onSurfaceVariant}, card);
  // With its width ignored, the subtitle can be narrower than its text and doesn't force the card
  // to stay wide.
  subtitle->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
  titles->addWidget(subtitle);
  header->addLayout(titles, 1);
  // The two forms use different button classes, so the common base holds the result and the name,
  // cursor and click are set once for both.
  QAbstractButton* all = nullptr;
  if (narrow) {
    auto* button = new QToolButton(card);
    button->setProperty("variant", "icon");
    button->setIcon(MaterialIcons::icon(MaterialIcons::arrowForward, ColorRole::accentText));
    button->setToolTip(QStringLiteral("Ver facturas"));
    all = button;
  } else {
    auto* button = new QPushButton(QStringLiteral("Ver facturas"), card);
    button->setProperty("variant", "text");
    // Right to left places the arrow after the text instead of before it.
    button->setLayoutDirection(Qt::RightToLeft);
    button->setIcon(MaterialIcons::icon(MaterialIcons::arrowForward, ColorRole::accentText));
    all = button;
  }
  all->setObjectName(QStringLiteral("SeeInvoices"));
  all->setCursor(Qt::PointingHandCursor);
  connect(all, &QAbstractButton::clicked, this, [this] { DashboardUi::push(this, QStringLiteral("invoices")); });
  header->addWidget(all);
  column->addLayout(header);
  column->addWidget(DashboardUi::divider(0, card));

  // mid() stops at the end of the list, so two invoices give two rows and an empty list none.
  for (const DashboardInvoice& invoice : data.recentInvoices.mid(0, kInvoiceRows)) {
    auto* row = new ActivityRow(invoiceRow(invoice), narrow, card);
    // The id is copied into the handler, because the invoice belongs to the caller's data, which
    // may be gone by the time of the click.
    connect(row, &QAbstractButton::clicked, this, [this, id = invoice.id] {
      DashboardUi::push(this, QStringLiteral("invoice-detail"), {{QStringLiteral("invoiceId"), id}});
    });
    rows_ << row;
  }
  for (const DashboardMovement& movement : data.movements.mid(0, kMovementRows)) {
    auto* row = new ActivityRow(movementRow(movement), narrow, card);
    connect(row, &QAbstractButton::clicked, this, [this] { DashboardUi::push(this, QStringLiteral("products")); });
    rows_ << row;
  }
  for (qsizetype i = 0; i < rows_.size(); ++i) {
    // A divider goes before each row but the first, so eight rows get seven. The indent is 16 + 40
    // + 12 = 68: the left margin, icon size and spacing that ActivityRow sets for itself, so a
    // change there must be repeated in kRowTextIndent.
    if (i > 0) column->addWidget(DashboardUi::divider(kRowTextIndent, card));
    column->addWidget(rows_[i]);
  }
  // Reached with no rows of either kind; a card with movements alone doesn't show this message.
  if (rows_.isEmpty()) {
    QLabel* empty = textLabel(QStringLiteral("Aún no hay actividad en producción"),
                              {.style = TextStyle::note, .color = ColorRole::onSurfaceVariant}, card);
    empty->setObjectName(QStringLiteral("ActivityEmpty"));
    empty->setAlignment(Qt::AlignCenter);
    empty->setMinimumHeight(72);
    column->addWidget(empty);
  }
}

}  // namespace tallora
