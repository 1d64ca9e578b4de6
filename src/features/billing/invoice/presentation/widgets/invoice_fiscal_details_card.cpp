/*
 * Lays out an invoice's fiscal data as label and value rows under a header that folds them away.
 * The constructor fills everything from the detail it is given and keeps pointers to just the
 * values that may change later. Afterwards setEmissionPoint and setAuthorisation rewrite those
 * labels in place, without rebuilding the card. Folding is handled by a HeightReveal around the
 * body, and the header's chevron follows it.
 */
#include "features/billing/invoice/presentation/widgets/invoice_fiscal_details_card.h"

#include "features/billing/invoice/domain/entities/invoice_detail.h"
#include "features/billing/invoice/domain/entities/invoice_number.h"
#include "features/billing/invoice/domain/entities/invoice_payment_method.h"
#include "features/billing/invoice/presentation/widgets/invoice_card_parts.h"
#include "presentation/theme/app_theme.h"
#include "presentation/theme/material_icons.h"
#include "presentation/theme/text_style.h"
#include "presentation/widgets/height_reveal.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QToolButton>
#include <QVBoxLayout>

namespace tallora {
namespace {

constexpr char16_t kChevronRight = 0xe5cc;

QString paymentText(const QString& stored) {
  try {
    // fromApiValue throws on a value it does not accept. The catch then gives "01", with or
    // without blanks around it, a fixed wording and shows anything else as it was stored, so an
    // unfamiliar method never stops the card from being built.
    return InvoicePaymentMethod::fromApiValue(stored).label();
  } catch (...) {
    return stored.trimmed() == QLatin1String("01") ? QStringLiteral("Sin utilización del sistema financiero") : stored;
  }
}

QString environmentLabel(const QString& environment) {
  // Trimming and upper-casing let " production " match as "PRODUCTION". Every value outside the
  // three below, an empty one included, reads as "1 · PRUEBAS".
  const QString value = environment.trimmed().toUpper();
  if (value == QLatin1String("2") || value == QLatin1String("PRODUCTION") || value == QLatin1String("PRODUCCION")) {
    return QStringLiteral("2 · PRODUCCIÓN");
  }
  return QStringLiteral("1 · PRUEBAS");
}

}  // namespace

using namespace invoice_card;

InvoiceFiscalDetailsCard::InvoiceFiscalDetailsCard(const InvoiceDetail& d, QWidget* parent)
    : QFrame(parent), toggle_(new QToolButton(this)), body_(new QWidget(this)) {
  styleCard(this);
  // Must follow styleCard, which sets the object name to "InvoiceCard".
  setObjectName(QStringLiteral("InvoiceFiscalDetails"));
  auto* fiscalColumn = new QVBoxLayout(this);
  QToolButton* toggle = toggle_;
  toggle->setObjectName(QStringLiteral("InvoiceFiscalToggle"));
  toggle->setText(QStringLiteral("Detalles fiscales"));
  toggle->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
  // A header, not a pressed button: no fill in either theme.
  AppTheme::setThemedStyleSheet(toggle, QStringLiteral("QToolButton { background: transparent; border: none;"
                                                       " color: @onSurface; padding: 2px 0; }"));
  // Right-to-left layout moves the icon from the left of the text to its right, putting the
  // chevron at the far side of the header.
  toggle->setLayoutDirection(Qt::RightToLeft);
  toggle->setAutoRaise(true);
  toggle->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
  QFont toggleFont = toggle->font();
  toggleFont.setBold(true);
  toggle->setFont(toggleFont);
  fiscalColumn->addWidget(toggle);
  body_->setObjectName(QStringLiteral("InvoiceFiscalBody"));
  auto* body = new QVBoxLayout(body_);
  body->setContentsMargins(0, 0, 0, 0);
  QLabel* environment = nullptr;
  // pair hands back the value's label through its last argument, so the colour can be set on the
  // value alone.
  body->addLayout(pair(QStringLiteral("Ambiente"), environmentLabel(d.environment), body_, false, &environment));
  setTextColor(environment, ColorRole::warning);
  // The series is derived from the access key; when that gives nothing, a dash holds the place
  // until setEmissionPoint supplies a text.
  const QString series = InvoiceNumber::series(d.accessKey);
  body->addLayout(pair(QStringLiteral("Punto de emisión"), series.isEmpty() ? QStringLiteral("—") : series, body_, false,
                       &pointValue_));
  pointValue_->setObjectName(QStringLiteral("InvoiceEmissionPoint"));
  body->addLayout(pair(QStringLiteral("Método de pago"), paymentText(d.paymentMethod), body_));
  QFont mono(QStringLiteral("monospace"));
  mono.setStyleHint(QFont::Monospace);
  // Long numbers get a line of their own under their label, because the right-hand column of a
  // pair would be too narrow for them.
  const auto longNumber = [&](const QString& label, const QString& value) {
    body->addWidget(selectable(textLabel(label, kMuted, body_)));
    QLabel* shown = selectable(textLabel(breakable(value), {.style = TextStyle::caption}, body_));
    shown->setObjectName(QStringLiteral("InvoiceLongNumber"));
    shown->setFont(mono);
    AppTheme::setThemedStyleSheet(shown, QStringLiteral("QLabel { background: @surfaceLow; border-radius: 8px; padding: 6px; }"));
    body->addWidget(shown);
  };
  // Only the invoice without a number gets a label that setAuthorisation can rewrite later; a
  // number already known is written once in the long form.
  if (d.authorizationNumber.isEmpty()) {
    body->addLayout(pair(QStringLiteral("Autorización"), QString(), body_, false, &authorisationValue_));
  } else {
    longNumber(QStringLiteral("Autorización"), d.authorizationNumber);
  }
  longNumber(QStringLiteral("Clave de acceso"), d.accessKey);
  // For an empty number this puts "Pendiente" into the row created blank above.
  setAuthorisation(d.authorizationNumber);
  fiscalColumn->addWidget(body_);
  fiscalColumn->addStretch(1);
  auto* reveal = new HeightReveal(body_, 220);
  // The toggle pointer is captured by value because the click handler keeps a copy of this lambda
  // after the constructor returns.
  const auto chevron = [toggle](bool open) {
    toggle->setIcon(MaterialIcons::icon(open ? MaterialIcons::expandMore : kChevronRight, AppTheme::accent()));
  };
  chevron(true);
  connect(toggle, &QToolButton::clicked, this, [reveal, chevron] {
    // The new state is the opposite of what the reveal reports, so no second open flag has to be
    // kept in step with it.
    const bool open = !reveal->isShown();
    chevron(open);
    reveal->setShown(open);
  });
}

QAbstractButton* InvoiceFiscalDetailsCard::toggle() const { return toggle_; }

// The text is shown as given: the dash for an empty series is chosen only in the constructor.
void InvoiceFiscalDetailsCard::setEmissionPoint(const QString& text) { pointValue_->setText(text); }

void InvoiceFiscalDetailsCard::setAuthorisation(const QString& number) {
  if (!authorisationValue_) return;
  const bool pending = number.isEmpty();
  authorisationValue_->setText(pending ? QStringLiteral("Pendiente") : breakable(number));
  // Wrapping is of use only to the number, which breakable has given places to break; "Pendiente"
  // stays on one line. Passing an empty number again brings back the pending text.
  authorisationValue_->setWordWrap(!pending);
}

}  // namespace tallora
