/*
 * Builds the inputs of one form step according to the model's document kind. A guide gets the
 * transport section alone; the other kinds get the third party's section, and a withholding also
 * its supporting document and two lists of tax rows. The inputs are filled from the model as they
 * are made, and changes go back through its setters. Adding or opening a tax row is passed on with
 * taxRequested, while removing one goes straight to the model. Both ways out of the constructor
 * end in applyLock, once the inputs exist.
 */
#include "features/documents/presentation/widgets/document_data_step.h"

#include "core/json/json_reader.h"
#include "core/money/money_text.h"
#include "features/customer/domain/entities/customer_identification_rule.h"
#include "presentation/theme/app_theme.h"
#include "presentation/widgets/form/product_form_field.h"
#include "presentation/theme/material_icons.h"
#include "presentation/theme/text_style.h"

#include <QCheckBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

namespace tallora {

using namespace document_form_parts;

DocumentDataStep::DocumentDataStep(DocumentFormModel* model, bool narrow, QWidget* parent)
    : DocumentFormStep(model, parent) {
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(20);
  const ElectronicDocumentKind kind = model_->kind();
  // A guide has none of the sections further down, so this branch returns early and has to call
  // applyLock itself.
  if (kind == ElectronicDocumentKind::guide) {
    auto* transfer = new QCheckBox(QStringLiteral("Traslado entre establecimientos"));
    // Set before the connect, so that filling in the current value does not call the model's
    // setter.
    transfer->setChecked(model_->internalTransfer());
    // Queued, so the setter runs from the event loop after the checkbox has finished with the
    // click. Whatever the model's change sets off then does not happen in the middle of that
    // handling.
    connect(transfer, &QCheckBox::toggled, model_, &DocumentFormModel::setInternalTransfer, Qt::QueuedConnection);
    lockWithInputs(transfer);
    layout->addWidget(section(
        QStringLiteral("Transporte"), QStringLiteral("Origen, destino y transportista."),
        {textField(QStringLiteral("originAddress"), QStringLiteral("Dirección de origen"), false, 300),
         textField(QStringLiteral("destinationAddress"), QStringLiteral("Dirección de destino"), false, 300),
         textField(QStringLiteral("carrierName"), QStringLiteral("Transportista"), false, 300),
         select(QStringLiteral("Identificación transportista"), {{"04", "RUC"}, {"05", "Cédula"}, {"06", "Pasaporte"}},
                model_->carrierType(), [model = model_](const QString& code) { model->setCarrierType(code); }),
         twoColumns(identified(textField(QStringLiteral("carrierIdentification"),
                                         QStringLiteral("Número de identificación"), false, 13),
                               [model = model_] { return model->carrierType(); }),
                    textField(QStringLiteral("plate"), QStringLiteral("Placa"), false, 8), narrow),
         textField(QStringLiteral("route"), QStringLiteral("Ruta"), false, 300),
         twoColumns(dateField(QStringLiteral("startDate"), QStringLiteral("Inicio de transporte"), true),
                    dateField(QStringLiteral("endDate"), QStringLiteral("Fin de transporte"), true), narrow),
         transfer}));
    applyLock();
    return;
  }
  layout->addWidget(section(
      QStringLiteral("Proveedor / sujeto retenido"), QStringLiteral("Identificación y datos del tercero."),
      {select(QStringLiteral("Tipo de identificación"),
              {{"04", "RUC"}, {"05", "Cédula"}, {"06", "Pasaporte"}, {"08", "Identificación exterior"}},
              model_->partyType(), [model = model_](const QString& code) { model->setPartyType(code); }),
       identified(textField(QStringLiteral("identification"), QStringLiteral("Identificación"), false, 20),
                  [model = model_] { return model->partyType(); }),
       textField(QStringLiteral("name"), QStringLiteral("Razón social / nombre"), false, 300),
       textField(QStringLiteral("address"), QStringLiteral("Dirección"), false, 300),
       textField(QStringLiteral("email"), QStringLiteral("Correo electrónico"), true, 100,
                 QStringLiteral("[^\\s@]+@[^\\s@]+\\.[^\\s@]+"))}));
  if (kind == ElectronicDocumentKind::retention) {
    auto* related = new QCheckBox(QStringLiteral("Parte relacionada"));
    related->setChecked(model_->relatedParty());
    connect(related, &QCheckBox::toggled, model_, &DocumentFormModel::setRelatedParty);
    lockWithInputs(related);
    // The number given with each digit pattern is the most digits that the pattern takes: 2 for
    // the codes, 15 for the document number, 49 for the authorisation. Change the two together.
    layout->addWidget(section(
        QStringLiteral("Documento de sustento"), QStringLiteral("Datos del documento que sustenta la retención."),
        {twoColumns(textField(QStringLiteral("supportCode"), QStringLiteral("Código de sustento"), false, 2,
                              QStringLiteral("\\d{2}")),
                    textField(QStringLiteral("documentCode"), QStringLiteral("Código documento"), false, 2,
                              QStringLiteral("\\d{2}")),
                    narrow),
         twoColumns(textField(QStringLiteral("documentNumber"), QStringLiteral("Número de documento (15 dígitos)"),
                              false, 15, QStringLiteral("\\d{15}")),
                    dateField(QStringLiteral("documentDate"), QStringLiteral("Fecha del sustento"), false), narrow),
         textField(QStringLiteral("authorizationNumber"), QStringLiteral("Autorización de sustento"), false, 49,
                   QStringLiteral("\\d{10,49}")),
         twoColumns(textField(QStringLiteral("totalWithoutTaxes"), QStringLiteral("Total sin impuestos"), false,
                              std::nullopt, {}, true),
                    textField(QStringLiteral("total"), QStringLiteral("Total del sustento"), false, std::nullopt, {},
                              true),
                    narrow),
         related}));
    // The flag picks the list: false for the taxes of the supporting document, true for the
    // amounts withheld. It goes along with each request, since a row index alone does not say
    // which list it means.
    layout->addWidget(taxList(QStringLiteral("Impuestos del sustento"), false));
    layout->addWidget(taxList(QStringLiteral("Retenciones"), true));
  }
  applyLock();
}

// Returns the field it was given, so that a call can wrap textField right inside a section's list.
// The validator keeps the function and calls it at each check; keeping the code itself would go on
// judging by the type chosen when the form was built.
ProductFormField* DocumentDataStep::identified(ProductFormField* field, std::function<QString()> type) {
  // Judged as a customer's is, for the type chosen when it is checked.
  field->setValidator([type = std::move(type)](const QString& text) { return customerIdentificationError(type(), text); });
  return field;
}

// Makes a card from the rows the model has now. Its buttons remember row numbers, so the card
// holds good until a row is added or removed and must then be built again. With rows 0, 1 and 2,
// removing row 0 makes the old button for row 1 point at what was row 2.
QWidget* DocumentDataStep::taxList(const QString& title, bool retention) {
  // Read once, for all the buttons of this card.
  const bool locked = model_->locked();
  auto* card = new QFrame;
  card->setObjectName(QStringLiteral("DocumentTaxListCard"));
  // The selector by object name keeps the border off the labels and buttons inside.
  AppTheme::setThemedStyleSheet(card, QStringLiteral("#DocumentTaxListCard{border:1px solid @cardBorder;border-radius:12px}"));
  auto* layout = new QVBoxLayout(card);
  auto* head = new QHBoxLayout;
  head->addWidget(textLabel(title, {.weight = TextWeight::bold}), 1);
  auto* add = iconButton(0xe145, QStringLiteral("Agregar"));
  add->setEnabled(!locked);
  // Without an index the request is for a new row; the row buttons below send theirs to open an
  // existing one.
  connect(add, &QToolButton::clicked, this, [this, retention] { emit taxRequested(retention, std::nullopt); });
  head->addWidget(add);
  layout->addLayout(head);
  // Each row as its button reads: its code, then its base and rate.
  const auto rowButtonText = [](const QString& code, double base, double rate) {
    return QStringLiteral("Código ") + code + QStringLiteral("\nBase ") + MoneyText::format(base) + QStringLiteral(" · ") +
           json::textForm(rate) + u'%';
  };
  // Both row types are turned into texts first, so that a single loop can make the buttons. The
  // texts stand in the model's order, which makes i the model's row number too.
  QStringList texts;
  if (retention) {
    for (const DocumentRetentionRow& row : model_->retentions()) {
      // A withholding row has the withheld amount added, which the row itself works out.
      texts << rowButtonText(row.retentionCode, row.base, row.rate) + QStringLiteral(" · retiene ") +
                   MoneyText::format(row.retained());
    }
  } else {
    for (const DocumentSupportTaxRow& row : model_->supportTaxes()) {
      texts << rowButtonText(row.percentageCode, row.base, row.rate);
    }
  }
  for (int i = 0; i < texts.size(); ++i) {
    auto* line = new QHBoxLayout;
    auto* open = new QPushButton(texts[i]);
    open->setFlat(true);
    open->setStyleSheet(QStringLiteral("text-align:left"));
    open->setEnabled(!locked);
    // The index is captured by value; a reference to i would be dead by the time of the click.
    connect(open, &QPushButton::clicked, this, [this, retention, i] { emit taxRequested(retention, i); });
    auto* remove = iconButton(MaterialIcons::deleteOutline, QStringLiteral("Quitar"));
    setTextColor(remove, ColorRole::danger);
    remove->setEnabled(!locked);
    // The model is the receiver here, so the connection ends with it.
    connect(remove, &QToolButton::clicked, model_, [model = model_, retention, i] { model->removeTaxRow(retention, i); });
    line->addWidget(open, 1);
    line->addWidget(remove);
    layout->addLayout(line);
  }
  return card;
}


}  // namespace tallora
