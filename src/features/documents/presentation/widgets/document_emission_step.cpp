/*
 * Lays out the emission step of the document form: a read-only tile with the invoice's customer,
 * the reason, and the form of payment. What it shows is read from the model when the step is
 * built, and a new choice of payment goes straight back to the model. The inputs themselves come
 * from the helpers of DocumentFormStep.
 */
#include "features/documents/presentation/widgets/document_emission_step.h"

#include "presentation/theme/app_theme.h"
#include "presentation/theme/text_style.h"
#include "presentation/widgets/form/product_form_field.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace tallora {
namespace {

using namespace document_form_parts;

// The first of each pair is the code the model receives, the second the text the user reads.
const QList<std::pair<QString, QString>> kPaymentForms{
    {"01", "Sin sistema financiero"}, {"19", "Tarjeta de crédito"},     {"16", "Tarjeta de débito"},
    {"20", "Sistema financiero"},     {"15", "Compensación de deudas"}, {"17", "Dinero electrónico"},
    {"18", "Tarjeta prepago"},        {"21", "Endoso de títulos"}};

QWidget* customerTile(const InvoiceDetail& invoice) {
  auto* tile = new QFrame;
  tile->setObjectName(QStringLiteral("CustomerTile"));
  auto* tileLayout = new QHBoxLayout(tile);
  tileLayout->setContentsMargins(0, 0, 0, 0);
  // Trimmed first, so a name made of blanks counts as missing: the avatar then shows "C" and the
  // tile "Consumidor final". A name such as "ana ruiz" gives the avatar "A".
  const QString name = invoice.customerName.trimmed();
  auto* avatar = textLabel(name.isEmpty() ? QStringLiteral("C") : name.left(1).toUpper(), {.style = TextStyle::subtitle});
  avatar->setFixedSize(40, 40);
  avatar->setAlignment(Qt::AlignCenter);
  // The radius is half of the fixed 40 pixel side, which makes the square a circle; change both
  // together.
  AppTheme::setThemedStyleSheet(avatar, QStringLiteral("background:@accentSoft;color:@onAccentContainer;border-radius:20px"));
  auto* texts = new QVBoxLayout;
  auto* caption = new QLabel(QStringLiteral("Cliente"));
  caption->setProperty("textRole", "muted");
  texts->addWidget(caption);
  texts->addWidget(textLabel(name.isEmpty() ? QStringLiteral("Consumidor final") : name, {.weight = TextWeight::bold}));
  QStringList details;
  // Empty parts are skipped before joining, so a customer with just an e-mail gets no stray
  // separator, and one with neither gets no line at all.
  for (const QString& part : {invoice.customerIdentification.trimmed(), invoice.customerEmail.trimmed()}) {
    if (!part.isEmpty()) details << part;
  }
  if (!details.isEmpty()) texts->addWidget(new QLabel(details.join(QStringLiteral(" · "))));
  tileLayout->addWidget(avatar);
  tileLayout->addLayout(texts, 1);
  return tile;
}

}  // namespace

DocumentEmissionStep::DocumentEmissionStep(DocumentFormModel* model, QWidget* parent)
    : DocumentFormStep(model, parent) {
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  // Withholdings and liquidations may go without a reason; the other kinds pass false here.
  const bool reasonOptional =
      model_->kind() == ElectronicDocumentKind::retention || model_->kind() == ElectronicDocumentKind::liquidation;
  layout->addWidget(section(QStringLiteral("Emisión"),
                            QStringLiteral("Cliente, motivo y forma de pago. La fecha de emisión es automática."),
                            {customerTile(model_->invoice()),
                             textField(QStringLiteral("reason"), QStringLiteral("Motivo"), reasonOptional, 300),
                             select(QStringLiteral("Forma de pago"), kPaymentForms, model_->paymentMethod(),
                                    [model = model_](const QString& code) { model->setPaymentMethod(code); })}));
  // Comes after the section has been put together, so the step's inputs already exist when the
  // lock is applied.
  applyLock();
}

}  // namespace tallora
