#include "features/documents/presentation/widgets/document_form.h"

#include "core/async/detached.h"
#include "core/async/settle.h"
#include "core/json/json_reader.h"
#include "core/text/decimal_input.h"
#include "core/providers/provider_container.h"
#include "core/providers/provider_scope.h"
#include "features/billing/invoice/domain/entities/invoice_number.h"
#include "features/documents/data/document_error.h"
#include "features/documents/presentation/widgets/document_catalog_picker.h"
#include "features/documents/presentation/widgets/document_row_editor.h"
#include "features/product/presentation/providers/product_providers.h"
#include "features/taxpayer/presentation/providers/establishment_providers.h"
#include "presentation/theme/material_icons.h"
#include "presentation/widgets/assistant_background.h"
#include "presentation/widgets/barrier_dialog.h"
#include "presentation/widgets/form/form_error_reveal.h"
#include "presentation/widgets/form/product_form_dropdown.h"
#include "presentation/widgets/form/product_form_field.h"
#include "presentation/widgets/load_state_view.h"
#include "presentation/widgets/overlay_host.h"

#include <QCalendarWidget>
#include <QCheckBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QJsonArray>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QRegularExpression>
#include <QScrollArea>
#include <QToolButton>
#include <QVBoxLayout>

namespace tallora {
namespace {

const QList<std::pair<QString, QString>> kPaymentForms{
    {"01", "Sin sistema financiero"}, {"19", "Tarjeta de crédito"},     {"16", "Tarjeta de débito"},
    {"20", "Sistema financiero"},     {"15", "Compensación de deudas"}, {"17", "Dinero electrónico"},
    {"18", "Tarjeta prepago"},        {"21", "Endoso de títulos"}};

QString money(double value) { return QString::number(value, 'f', 2); }

QString rowText(const QJsonObject& row, const char* key) {
  const QJsonValue value = row.value(QLatin1String(key));
  return value.isUndefined() || value.isNull() ? QString() : json::textForm(value);
}

QLabel* bold(const QString& text, int size) {
  auto* label = new QLabel(text);
  QFont font = label->font();
  font.setPixelSize(size);
  font.setBold(true);
  label->setFont(font);
  return label;
}

QToolButton* iconButton(char16_t icon, const QString& tooltip) {
  auto* button = new QToolButton;
  button->setText(MaterialIcons::glyph(icon));
  button->setFont(MaterialIcons::font(20));
  button->setToolTip(tooltip);
  button->setAutoRaise(true);
  return button;
}

// A titled group of inputs.
QWidget* section(const QString& title, const QString& subtitle, const QList<QWidget*>& inputs) {
  auto* box = new QFrame;
  box->setObjectName(QStringLiteral("DocumentSection"));
  auto* layout = new QVBoxLayout(box);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(16);
  auto* head = new QVBoxLayout;
  head->setSpacing(2);
  head->addWidget(bold(title, 16));
  auto* sub = new QLabel(subtitle);
  sub->setWordWrap(true);
  sub->setStyleSheet(QStringLiteral("color:#8E8E93"));
  head->addWidget(sub);
  layout->addLayout(head);
  for (QWidget* input : inputs) layout->addWidget(input);
  return box;
}

// Two inputs side by side from 520 logical pixels, one above the other below.
QWidget* twoColumns(QWidget* first, QWidget* second, int width) {
  auto* box = new QWidget;
  QBoxLayout* layout = width >= 520 ? static_cast<QBoxLayout*>(new QHBoxLayout(box)) : new QVBoxLayout(box);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(width >= 520 ? 12 : 16);
  layout->addWidget(first, 1);
  layout->addWidget(second, 1);
  return box;
}

}  // namespace

DocumentForm::DocumentForm(DocumentFormModel* model, bool overlay, QWidget* parent)
    : QWidget(parent), model_(model), overlay_(overlay) {
  setObjectName(QStringLiteral("DocumentForm"));
  model_->setParent(this);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);

  auto* header = new QWidget;
  header->setObjectName(QStringLiteral("DocumentFormHeader"));
  if (!overlay_) header->setStyleSheet(QStringLiteral("#DocumentFormHeader{background:rgba(8,102,255,0.08)}"));
  auto* headerRow = new QHBoxLayout(header);
  headerRow->setContentsMargins(16, 12, 16, 8);
  back_ = iconButton(MaterialIcons::chevronLeft, QStringLiteral("Atrás"));
  close_ = iconButton(MaterialIcons::close, QStringLiteral("Cerrar"));
  auto* titles = new QVBoxLayout;
  title_ = bold(QStringLiteral("Crear ") + documentKindSingular(model_->kind()).toLower(), 19);
  auto* subtitle = new QLabel(QStringLiteral("Documento vinculado a la factura ") +
                                InvoiceNumber::display(model_->invoice().sequential, model_->invoice().accessKey) + u'.');
  subtitle->setStyleSheet(QStringLiteral("color:#8E8E93"));
  titles->addWidget(title_);
  titles->addWidget(subtitle);
  headerRow->addWidget(back_, 0, Qt::AlignTop);
  headerRow->addLayout(titles, 1);
  headerRow->addWidget(close_, 0, Qt::AlignTop);
  layout->addWidget(header);

  stepper_ = new QWidget;
  stepper_->setObjectName(QStringLiteral("DocumentFormStepper"));
  new QHBoxLayout(stepper_);
  stepper_->layout()->setContentsMargins(16, 4, 16, 8);
  layout->addWidget(stepper_);

  auto* scroll = new QScrollArea;
  scroll->setWidgetResizable(true);
  scroll->setFrameShape(QFrame::NoFrame);
  auto* body = new QWidget;
  body->setAutoFillBackground(false);
  scroll->viewport()->setAutoFillBackground(false);
  auto* bodyLayout = new QVBoxLayout(body);
  bodyLayout->setContentsMargins(20, 8, 20, 20);
  bodyLayout->setSpacing(12);
  error_ = new QLabel;
  error_->setObjectName(QStringLiteral("DocumentFormError"));
  error_->setWordWrap(true);
  error_->setStyleSheet(
      QStringLiteral("#DocumentFormError{background:rgba(255,59,48,0.12);color:#FF3B30;border-radius:10px;padding:10px}"));
  progress_ = LoadStateView::busyLine(nullptr, 4);
  reload_ = new QPushButton(QStringLiteral("Recargar líneas de factura"));
  reload_->setFlat(true);
  bodyLayout->addWidget(error_);
  bodyLayout->addWidget(progress_);
  bodyLayout->addWidget(reload_, 0, Qt::AlignLeft);
  content_ = new QVBoxLayout;
  bodyLayout->addLayout(content_);
  bodyLayout->addStretch();
  scroll->setWidget(body);
  layout->addWidget(scroll, 1);

  auto* footer = new QWidget;
  footer->setObjectName(QStringLiteral("DocumentFormFooter"));
  auto* footerLayout = new QVBoxLayout(footer);
  footerLayout->setContentsMargins(20, 8, 20, 16);
  totals_ = new QLabel;
  totals_->setObjectName(QStringLiteral("DocumentFormTotals"));
  totals_->setTextFormat(Qt::RichText);
  primary_ = new QPushButton;
  primary_->setObjectName(QStringLiteral("DocumentFormPrimary"));
  primary_->setMinimumHeight(44);
  primary_->setStyleSheet(QStringLiteral(
      "#DocumentFormPrimary{background:#0866FF;color:white;border-radius:10px;font-weight:bold}"
      "#DocumentFormPrimary:disabled{background:rgba(8,102,255,0.4)}"));
  footerLayout->addWidget(totals_);
  footerLayout->addWidget(primary_);
  layout->addWidget(footer);

  connect(back_, &QToolButton::clicked, this, &DocumentForm::back);
  connect(close_, &QToolButton::clicked, this, [this] { close(std::nullopt); });
  connect(reload_, &QPushButton::clicked, this, [this] { runDetached(model_->loadSource()); });
  connect(primary_, &QPushButton::clicked, this, [this] {
    if (model_->step() < model_->detailsIndex()) {
      next();
      return;
    }
    if (model_->submitting()) return;
    if (!validateStep()) {
      FormErrorReveal::revealFirstError(this);
      return;
    }
    runDetached(model_->submit());
  });
  connect(model_, &DocumentFormModel::changed, this, &DocumentForm::refresh);
  connect(model_, &DocumentFormModel::finished, this,
          [this](const ElectronicDocument& document) { close(document); });
  refresh();
  model_->start();
}

ProductFormField* DocumentForm::input(const QString& key) const {
  for (const auto& [name, field] : inputs_) {
    if (name == key) return field;
  }
  return nullptr;
}

bool DocumentForm::validateStep() {
  bool valid = true;
  for (const auto& [name, field] : inputs_) valid = field->validate() && valid;
  return valid;
}

void DocumentForm::next() {
  if (!validateStep()) {
    FormErrorReveal::revealFirstError(this);
    return;
  }
  model_->goToStep(model_->step() + 1);
}

void DocumentForm::back() {
  if (model_->step() == 0) {
    close(std::nullopt);
    return;
  }
  model_->goToStep(model_->step() - 1);
}

void DocumentForm::close(const std::optional<ElectronicDocument>& document) {
  if (closed_) return;
  closed_ = true;
  emit closed(document);
}

void DocumentForm::refresh() {
  const bool locked = model_->locked();
  const bool busy = model_->submitting();
  const bool isDetails = model_->step() == model_->detailsIndex();
  back_->setVisible(!busy);
  close_->setEnabled(!busy);
  error_->setVisible(model_->error().has_value());
  error_->setText(model_->error().value_or(QString()));
  progress_->setVisible(model_->loading());
  const bool reloadable = model_->kind() == ElectronicDocumentKind::credit || model_->kind() == ElectronicDocumentKind::guide;
  reload_->setVisible(reloadable && model_->error() && !locked);

  // The stepper: numbered steps, a check mark on the ones behind.
  QLayout* steps = stepper_->layout();
  while (QLayoutItem* item = steps->takeAt(0)) {
    delete item->widget();
    delete item;
  }
  const QStringList names = model_->steps();
  for (int i = 0; i < names.size(); ++i) {
    const int index = i == names.size() - 1 ? model_->detailsIndex() : i;
    auto* step = new QPushButton((index < model_->step() ? QStringLiteral("✓  ") : QString::number(i + 1) + "  ") +
                                 names[i]);
    step->setFlat(true);
    const bool reached = index <= model_->step();
    step->setStyleSheet(reached ? (index == model_->step() ? QStringLiteral("color:#0866FF;font-weight:bold;"
                                                                            "background:rgba(8,102,255,0.12);"
                                                                            "border-radius:8px;padding:6px")
                                                           : QStringLiteral("color:#0866FF;padding:6px"))
                                : QStringLiteral("color:#8E8E93;padding:6px"));
    connect(step, &QPushButton::clicked, this, [this, index] {
      if (!model_->submitting() && index <= model_->step()) model_->goToStep(index);
    });
    steps->addWidget(step);
  }

  buildStep();

  const auto totalRow = [](const QString& name, double value, bool strong = false) {
    const QString shown = money(value);
    return strong ? QStringLiteral("<tr><td><b>%1</b></td><td align='right'><b>%2</b></td></tr>").arg(name, shown)
                  : QStringLiteral("<tr><td>%1</td><td align='right'>%2</td></tr>").arg(name, shown);
  };
  if (model_->kind() == ElectronicDocumentKind::retention) {
    totals_->setVisible(!model_->retentions().isEmpty());
    totals_->setText(QStringLiteral("<table width='100%'>") +
                     totalRow(QStringLiteral("Total retenido"), model_->retainedTotal(), true) +
                     QStringLiteral("</table>"));
  } else {
    // ICE and IRBPNR only when the lines carry them, as the invoice lists them.
    const DocumentFormModel::Totals totals = model_->totals();
    QString rows = totalRow(QStringLiteral("Subtotal"), totals.subtotal);
    if (totals.ice != 0) rows += totalRow(QStringLiteral("ICE"), totals.ice);
    rows += totalRow(QStringLiteral("IVA"), totals.iva);
    if (totals.irbpnr != 0) rows += totalRow(QStringLiteral("IRBPNR"), totals.irbpnr);
    totals_->setVisible(!model_->lines().isEmpty());
    totals_->setText(QStringLiteral("<table width='100%'>") + rows +
                     totalRow(QStringLiteral("Total"), totals.total, true) + QStringLiteral("</table>"));
  }
  if (!isDetails) {
    primary_->setText(QStringLiteral("Siguiente"));
  } else if (busy) {
    primary_->setText(QStringLiteral("Guardando…"));
  } else if (locked) {
    primary_->setText(QStringLiteral("Reintentar solicitud"));
  } else {
    primary_->setText(QStringLiteral("Crear y procesar"));
  }
  primary_->setEnabled(!model_->loading() && !busy);
}

void DocumentForm::buildStep() {
  inputs_.clear();
  lockable_.clear();
  if (step_) {
    step_->hide();
    step_->deleteLater();
  }
  const int step = model_->step();
  if (step == 0) {
    step_ = emissionStep();
  } else if (step == model_->detailsIndex()) {
    step_ = detailsStep();
  } else {
    step_ = dataStep();
  }
  content_->addWidget(step_);
  for (QWidget* widget : lockable_) widget->setEnabled(!model_->locked());
}

ProductFormField* DocumentForm::textField(const QString& key, const QString& label, bool optional,
                                          std::optional<int> maxLength, const QString& pattern, bool numeric) {
  auto* field = new ProductFormField(label);
  field->setText(model_->field(key));
  if (maxLength) field->lineEdit()->setMaxLength(*maxLength);
  if (numeric) field->lineEdit()->setInputMethodHints(Qt::ImhFormattedNumbersOnly);
  field->setValidator([optional, pattern, numeric](const QString& text) -> std::optional<QString> {
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty()) {
      if (optional) return std::nullopt;
      return QStringLiteral("Campo obligatorio");
    }
    if (numeric) {
      const DecimalReading reading = readDecimal(trimmed, DecimalLimits::amount());
      if (reading.status == DecimalReading::Status::invalid || reading.status == DecimalReading::Status::negative) {
        return QStringLiteral("Ingresa un número positivo");
      }
      if (!reading.ok()) return reading.message();
    }
    if (!pattern.isEmpty() && !QRegularExpression(QRegularExpression::anchoredPattern(pattern)).match(trimmed).hasMatch()) {
      return QStringLiteral("Formato inválido");
    }
    return std::nullopt;
  });
  connect(field, &ProductFormField::changed, model_, [model = model_, key](const QString& text) {
    model->setField(key, text);
  });
  inputs_.append({key, field});
  lockable_ << field;
  return field;
}

ProductFormField* DocumentForm::dateField(const QString& key, const QString& label, bool allowFuture) {
  auto* field = new ProductFormField(label);
  field->setText(model_->field(key));
  field->lineEdit()->setReadOnly(true);
  field->setValidator([](const QString& text) -> std::optional<QString> {
    if (!QDate::fromString(text.trimmed(), Qt::ISODate).isValid()) return QStringLiteral("Selecciona una fecha");
    return std::nullopt;
  });
  auto* pick = new QToolButton(field->lineEdit());
  pick->setText(MaterialIcons::glyph(0xebcc));
  pick->setFont(MaterialIcons::font(18));
  pick->setToolTip(label);
  pick->setCursor(Qt::PointingHandCursor);
  pick->setStyleSheet(QStringLiteral("border:none;background:transparent"));
  pick->setGeometry(0, 0, 28, 28);
  connect(pick, &QToolButton::clicked, this, [this, field, key, allowFuture] {
    auto* calendar = new QCalendarWidget;
    calendar->setAttribute(Qt::WA_DeleteOnClose);
    calendar->setWindowFlag(Qt::Popup);
    calendar->setMinimumDate(QDate(2000, 1, 1));
    calendar->setMaximumDate(allowFuture ? QDate(2100, 1, 1) : QDate::currentDate());
    const QDate current = QDate::fromString(field->text(), Qt::ISODate);
    calendar->setSelectedDate(current.isValid() ? current : QDate::currentDate());
    connect(calendar, &QCalendarWidget::clicked, field, [this, field, key, calendar](const QDate& date) {
      field->setText(date.toString(Qt::ISODate));
      model_->setField(key, date.toString(Qt::ISODate));
      calendar->close();
    });
    calendar->move(field->mapToGlobal(QPoint(0, field->height())));
    calendar->show();
  });
  inputs_.append({key, field});
  lockable_ << field;
  return field;
}

QWidget* DocumentForm::select(const QString& label, const QList<std::pair<QString, QString>>& entries,
                              const QString& value, std::function<void(const QString&)> onChosen) {
  auto* dropdown = new ProductFormDropdown(label);
  QList<std::pair<QVariant, QString>> items;
  for (const auto& [code, text] : entries) items.append({code, text});
  dropdown->setItems(items, value);
  dropdown->comboBox()->setMaxVisibleItems(8);
  connect(dropdown, &ProductFormDropdown::chosen, this,
          [onChosen = std::move(onChosen)](const QVariant& chosen) { onChosen(chosen.toString()); });
  lockable_ << dropdown;
  return dropdown;
}

QWidget* DocumentForm::emissionStep() {
  const InvoiceDetail& invoice = model_->invoice();
  auto* tile = new QFrame;
  tile->setObjectName(QStringLiteral("CustomerTile"));
  auto* tileLayout = new QHBoxLayout(tile);
  tileLayout->setContentsMargins(0, 0, 0, 0);
  const QString name = invoice.customerName.trimmed();
  auto* avatar = bold(name.isEmpty() ? QStringLiteral("C") : name.left(1).toUpper(), 16);
  avatar->setFixedSize(40, 40);
  avatar->setAlignment(Qt::AlignCenter);
  avatar->setStyleSheet(QStringLiteral("background:rgba(8,102,255,0.15);color:#0866FF;border-radius:20px"));
  auto* texts = new QVBoxLayout;
  auto* caption = new QLabel(QStringLiteral("Cliente"));
  caption->setStyleSheet(QStringLiteral("color:#8E8E93"));
  texts->addWidget(caption);
  texts->addWidget(bold(name.isEmpty() ? QStringLiteral("Consumidor final") : name, 14));
  QStringList details;
  for (const QString& part : {invoice.customerIdentification.trimmed(), invoice.customerEmail.trimmed()}) {
    if (!part.isEmpty()) details << part;
  }
  if (!details.isEmpty()) texts->addWidget(new QLabel(details.join(QStringLiteral(" · "))));
  tileLayout->addWidget(avatar);
  tileLayout->addLayout(texts, 1);
  const bool reasonOptional =
      model_->kind() == ElectronicDocumentKind::retention || model_->kind() == ElectronicDocumentKind::liquidation;
  return section(QStringLiteral("Emisión"),
                 QStringLiteral("Cliente, motivo y forma de pago. La fecha de emisión es automática."),
                 {tile, textField(QStringLiteral("reason"), QStringLiteral("Motivo"), reasonOptional, 300),
                  select(QStringLiteral("Forma de pago"), kPaymentForms, model_->paymentMethod(),
                         [model = model_](const QString& code) { model->setPaymentMethod(code); })});
}

QWidget* DocumentForm::dataStep() {
  const int width = std::max(this->width(), 600) - 40;
  auto* box = new QWidget;
  auto* layout = new QVBoxLayout(box);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(20);
  const ElectronicDocumentKind kind = model_->kind();
  if (kind == ElectronicDocumentKind::guide) {
    auto* transfer = new QCheckBox(QStringLiteral("Traslado entre establecimientos"));
    transfer->setChecked(model_->internalTransfer());
    connect(transfer, &QCheckBox::toggled, model_, &DocumentFormModel::setInternalTransfer, Qt::QueuedConnection);
    lockable_ << transfer;
    layout->addWidget(section(
        QStringLiteral("Transporte"), QStringLiteral("Origen, destino y transportista."),
        {textField(QStringLiteral("originAddress"), QStringLiteral("Dirección de origen"), false, 300),
         textField(QStringLiteral("destinationAddress"), QStringLiteral("Dirección de destino"), false, 300),
         textField(QStringLiteral("carrierName"), QStringLiteral("Transportista"), false, 300),
         select(QStringLiteral("Identificación transportista"), {{"04", "RUC"}, {"05", "Cédula"}, {"06", "Pasaporte"}},
                model_->carrierType(), [model = model_](const QString& code) { model->setCarrierType(code); }),
         twoColumns(textField(QStringLiteral("carrierIdentification"), QStringLiteral("Número de identificación"),
                              false, 13),
                    textField(QStringLiteral("plate"), QStringLiteral("Placa"), false, 8), width),
         textField(QStringLiteral("route"), QStringLiteral("Ruta"), false, 300),
         twoColumns(dateField(QStringLiteral("startDate"), QStringLiteral("Inicio de transporte"), true),
                    dateField(QStringLiteral("endDate"), QStringLiteral("Fin de transporte"), true), width),
         transfer}));
    return box;
  }
  layout->addWidget(section(
      QStringLiteral("Proveedor / sujeto retenido"), QStringLiteral("Identificación y datos del tercero."),
      {select(QStringLiteral("Tipo de identificación"),
              {{"04", "RUC"}, {"05", "Cédula"}, {"06", "Pasaporte"}, {"08", "Identificación exterior"}},
              model_->partyType(), [model = model_](const QString& code) { model->setPartyType(code); }),
       textField(QStringLiteral("identification"), QStringLiteral("Identificación"), false, 20),
       textField(QStringLiteral("name"), QStringLiteral("Razón social / nombre"), false, 300),
       textField(QStringLiteral("address"), QStringLiteral("Dirección"), false, 300),
       textField(QStringLiteral("email"), QStringLiteral("Correo electrónico"), true, 100,
                 QStringLiteral("[^\\s@]+@[^\\s@]+\\.[^\\s@]+"))}));
  if (kind == ElectronicDocumentKind::retention) {
    auto* related = new QCheckBox(QStringLiteral("Parte relacionada"));
    related->setChecked(model_->relatedParty());
    connect(related, &QCheckBox::toggled, model_, &DocumentFormModel::setRelatedParty);
    lockable_ << related;
    layout->addWidget(section(
        QStringLiteral("Documento de sustento"), QStringLiteral("Datos del documento que sustenta la retención."),
        {twoColumns(textField(QStringLiteral("supportCode"), QStringLiteral("Código de sustento"), false, 2,
                              QStringLiteral("\\d{2}")),
                    textField(QStringLiteral("documentCode"), QStringLiteral("Código documento"), false, 2,
                              QStringLiteral("\\d{2}")),
                    width),
         twoColumns(textField(QStringLiteral("documentNumber"), QStringLiteral("Número de documento (15 dígitos)"),
                              false, 15, QStringLiteral("\\d{15}")),
                    dateField(QStringLiteral("documentDate"), QStringLiteral("Fecha del sustento"), false), width),
         textField(QStringLiteral("authorizationNumber"), QStringLiteral("Autorización de sustento"), false, 49,
                   QStringLiteral("\\d{10,49}")),
         twoColumns(textField(QStringLiteral("totalWithoutTaxes"), QStringLiteral("Total sin impuestos"), false,
                              std::nullopt, {}, true),
                    textField(QStringLiteral("total"), QStringLiteral("Total del sustento"), false, std::nullopt, {},
                              true),
                    width),
         related}));
    layout->addWidget(taxList(QStringLiteral("Impuestos del sustento"), false));
    layout->addWidget(taxList(QStringLiteral("Retenciones"), true));
  }
  return box;
}

QWidget* DocumentForm::taxList(const QString& title, bool retention) {
  const bool locked = model_->locked();
  auto* card = new QFrame;
  card->setObjectName(QStringLiteral("DocumentTaxListCard"));
  card->setStyleSheet(QStringLiteral("#DocumentTaxListCard{border:1px solid rgba(142,142,147,0.35);border-radius:12px}"));
  auto* layout = new QVBoxLayout(card);
  auto* head = new QHBoxLayout;
  head->addWidget(bold(title, 14), 1);
  auto* add = iconButton(0xe145, QStringLiteral("Agregar"));
  add->setEnabled(!locked);
  connect(add, &QToolButton::clicked, this, [this, retention] { runDetached(editTax(retention, std::nullopt)); });
  head->addWidget(add);
  layout->addLayout(head);
  const QList<QJsonObject>& rows = retention ? model_->retentions() : model_->supportTaxes();
  for (int i = 0; i < rows.size(); ++i) {
    const QJsonObject& row = rows[i];
    auto* line = new QHBoxLayout;
    QString subtitle = QStringLiteral("Base ") + rowText(row, "base") + QStringLiteral(" · ") + rowText(row, "rate") + u'%';
    if (retention) subtitle += QStringLiteral(" · retiene ") + money(DocumentFormModel::retainedValue(row));
    auto* open = new QPushButton(QStringLiteral("Código ") +
                                 rowText(row, retention ? "retentionCode" : "percentageCode") + u'\n' + subtitle);
    open->setFlat(true);
    open->setStyleSheet(QStringLiteral("text-align:left"));
    open->setEnabled(!locked);
    connect(open, &QPushButton::clicked, this, [this, retention, i] { runDetached(editTax(retention, i)); });
    auto* remove = iconButton(MaterialIcons::deleteOutline, QStringLiteral("Quitar"));
    remove->setStyleSheet(QStringLiteral("color:#FF3B30"));
    remove->setEnabled(!locked);
    connect(remove, &QToolButton::clicked, model_, [model = model_, retention, i] { model->removeTaxRow(retention, i); });
    line->addWidget(open, 1);
    line->addWidget(remove);
    layout->addLayout(line);
  }
  return card;
}

QWidget* DocumentForm::detailsStep() {
  auto* box = new QWidget;
  auto* layout = new QVBoxLayout(box);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(12);
  const ElectronicDocumentKind kind = model_->kind();
  if (kind == ElectronicDocumentKind::retention) {
    layout->addWidget(retentionSummary());
    if (model_->locked() && !model_->submitting()) {
      auto* notice = new QLabel(QStringLiteral(
          "Se conserva la misma solicitud para reintentar sin duplicar el comprobante. Si deseas cambiar datos, "
          "consulta primero el listado para verificar si se creó."));
      notice->setWordWrap(true);
      layout->addWidget(notice);
    }
    return box;
  }
  const bool locked = model_->locked();
  const QList<QJsonObject>& lines = model_->lines();
  auto* head = new QHBoxLayout;
  head->addWidget(bold(kind == ElectronicDocumentKind::debit ? QStringLiteral("Motivos y valores")
                                                             : QStringLiteral("Detalles"),
                       16));
  if (!lines.isEmpty()) {
    auto* count = new QLabel(QString::number(lines.size()));
    count->setObjectName(QStringLiteral("DetailsCount"));
    count->setStyleSheet(QStringLiteral("background:rgba(8,102,255,0.15);color:#0866FF;border-radius:9px;padding:1px 7px"));
    head->addWidget(count);
  }
  head->addStretch();
  layout->addLayout(head);
  auto* hint = new QLabel(QStringLiteral("Revisa cantidades, precios e IVA. Los totales definitivos los calcula el servidor."));
  hint->setWordWrap(true);
  hint->setStyleSheet(QStringLiteral("color:#8E8E93"));
  layout->addWidget(hint);
  const bool mayAdd = model_->canAddLines();
  for (int i = 0; i < lines.size(); ++i) {
    const QJsonObject& line = lines[i];
    auto* card = new QFrame;
    card->setObjectName(QStringLiteral("DetailLineCard"));
    auto* row = new QHBoxLayout(card);
    row->setContentsMargins(0, 8, 0, 8);
    const QString lineKind = model_->lineKind(line);
    auto* icon = new QLabel(MaterialIcons::glyph(lineKind == u"service"   ? 0xe8f9
                                                 : lineKind == u"product" ? 0xe8cc
                                                                          : MaterialIcons::description));
    icon->setFont(MaterialIcons::font(22));
    icon->setStyleSheet(lineKind == u"service"   ? QStringLiteral("color:#8E5CF7")
                        : lineKind == u"product" ? QStringLiteral("color:#0A84FF")
                                                 : QStringLiteral("color:#8E8E93"));
    auto* texts = new QVBoxLayout;
    const QString description = rowText(line, "description");
    auto* name = bold(description.isEmpty() ? QStringLiteral("Detalle") : description, 14);
    name->setWordWrap(true);
    texts->addWidget(name);
    texts->addWidget(new QLabel(rowText(line, "quantity") + QStringLiteral(" × ") + rowText(line, "unitPrice")));
    bool taxed = false;
    for (const QJsonValue& tax : line.value(QStringLiteral("taxes")).toArray()) {
      taxed = taxed || json::textForm(tax.toObject().value(QStringLiteral("code"))).trimmed() == DocumentFormModel::kIvaCode;
    }
    auto* chip = new QLabel(taxed ? QStringLiteral("IVA configurado") : QStringLiteral("IVA pendiente"));
    chip->setObjectName(QStringLiteral("IvaChip"));
    chip->setStyleSheet(taxed ? QStringLiteral("background:rgba(52,199,89,0.15);color:#248A3D;border-radius:8px;padding:2px 8px")
                              : QStringLiteral("background:rgba(255,149,0,0.18);color:#B25000;border-radius:8px;padding:2px 8px"));
    auto* total = bold(money(DocumentFormModel::lineTotal(line)), 14);
    auto* edit = iconButton(MaterialIcons::edit, QStringLiteral("Editar detalle"));
    auto* remove = iconButton(MaterialIcons::deleteOutline, QStringLiteral("Quitar detalle"));
    remove->setStyleSheet(QStringLiteral("color:#FF3B30"));
    edit->setEnabled(!locked);
    remove->setEnabled(!locked);
    connect(edit, &QToolButton::clicked, this, [this, i] { runDetached(editLine(i)); });
    connect(remove, &QToolButton::clicked, model_, [model = model_, i] { model->removeLine(i); });
    row->addWidget(icon, 0, Qt::AlignTop);
    row->addLayout(texts, 1);
    row->addWidget(chip);
    row->addWidget(total);
    row->addWidget(edit);
    row->addWidget(remove);
    layout->addWidget(card);
  }
  if (lines.isEmpty()) {
    auto* empty = new QFrame;
    empty->setObjectName(QStringLiteral("DetailsEmpty"));
    auto* emptyLayout = new QVBoxLayout(empty);
    emptyLayout->addWidget(bold(QStringLiteral("Sin detalles"), 14), 0, Qt::AlignHCenter);
    const bool offer = mayAdd && !locked;
    emptyLayout->addWidget(new QLabel(offer ? QStringLiteral("Agrega el primer detalle del documento.")
                                            : QStringLiteral("Este documento hereda los detalles de la factura.")),
                           0, Qt::AlignHCenter);
    if (offer) {
      auto* add = new QPushButton(QStringLiteral("Agregar detalle"));
      connect(add, &QPushButton::clicked, this, [this] { runDetached(editLine(std::nullopt)); });
      emptyLayout->addWidget(add, 0, Qt::AlignHCenter);
    }
    layout->addWidget(empty);
  } else if (mayAdd) {
    auto* add = new QPushButton(QStringLiteral("Agregar detalle"));
    add->setEnabled(!locked);
    connect(add, &QPushButton::clicked, this, [this] { runDetached(editLine(std::nullopt)); });
    layout->addWidget(add);
  }
  if (documentKindHasDataStep(kind) && locked && !model_->submitting()) {
    auto* notice = new QLabel(QStringLiteral(
        "Se conserva la misma solicitud para reintentar sin duplicar el comprobante. Si deseas cambiar datos, "
        "consulta primero el listado para verificar si se creó."));
    notice->setWordWrap(true);
    layout->addWidget(notice);
  }
  return box;
}

QWidget* DocumentForm::retentionSummary() {
  // What is withheld, row by row, before it is issued.
  auto* box = new QFrame;
  box->setObjectName(QStringLiteral("RetentionSummary"));
  auto* layout = new QVBoxLayout(box);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(8);
  layout->addWidget(bold(QStringLiteral("Resumen de la retención"), 16));
  const QList<QJsonObject>& rows = model_->retentions();
  if (rows.isEmpty()) {
    auto* empty = new QLabel(QStringLiteral("Agrega las retenciones en el paso «Datos»."));
    empty->setWordWrap(true);
    layout->addWidget(empty);
    return box;
  }
  for (const QJsonObject& row : rows) {
    auto* line = new QHBoxLayout;
    auto* name = new QLabel(QStringLiteral("Código ") + rowText(row, "retentionCode") + QStringLiteral(" · ") +
                            rowText(row, "rate") + QStringLiteral("% de ") +
                            money(readDecimal(rowText(row, "base"), DecimalLimits::amount()).number().value_or(0)));
    name->setObjectName(QStringLiteral("RetentionLine"));
    line->addWidget(name, 1);
    line->addWidget(bold(money(DocumentFormModel::retainedValue(row)), 14));
    layout->addLayout(line);
  }
  return box;
}

QCoro::Task<std::optional<QJsonObject>> DocumentForm::openDialog(QWidget* content) {
  QWidget* host = OverlayHost::of(this);
  // The panel paints the dialog's surface behind the editor or the picker.
  auto* panel = new AssistantBackground(1.0);
  auto* panelLayout = new QVBoxLayout(panel);
  panelLayout->setContentsMargins(0, 0, 0, 0);
  panelLayout->addWidget(content);
  auto* dialog = new BarrierDialog(host, panel, false);
  dialog->setPanelSize(content->minimumWidth() > 0 ? content->minimumWidth() : 500);
  std::optional<QJsonObject> answer;
  if (auto* editor = qobject_cast<DocumentRowEditor*>(content)) {
    answer = co_await firstAnswerOf(dialog, editor, &DocumentRowEditor::finished);
  } else {
    auto* picker = qobject_cast<DocumentCatalogPicker*>(content);
    answer = co_await firstAnswerOf(dialog, picker, &DocumentCatalogPicker::finished);
  }
  co_return answer;
}

QCoro::Task<> DocumentForm::editLine(std::optional<int> index) {
  const QPointer<DocumentForm> self(this);
  DocumentFormModel* model = model_;
  std::optional<QList<Tax>> rates;
  const std::exception_ptr failure = co_await settle(model->activeIvaRates(), rates);
  if (!self) co_return;
  if (failure) {
    model->setError(documentError(failure));
    co_return;
  }
  QJsonObject row = index ? model->lines().value(*index) : QJsonObject();
  if (!index && (model->kind() == ElectronicDocumentKind::liquidation || model->internalTransfer())) {
    ProviderContainer& container = ProviderScope::of(this);
    auto* loader = new DocumentCatalogLoader(container.read(establishmentRepositoryProvider),
                                             container.read(productRepositoryProvider));
    const std::optional<QJsonObject> picked = co_await self->openDialog(new DocumentCatalogPicker(loader));
    if (!self || !picked) co_return;
    for (auto it = picked->begin(); it != picked->end(); ++it) row.insert(it.key(), it.value());
    row.remove(QStringLiteral("label"));
    if (model->internalTransfer()) {
      auto* second = new DocumentCatalogLoader(container.read(establishmentRepositoryProvider),
                                               container.read(productRepositoryProvider));
      const std::optional<QJsonObject> destination = co_await self->openDialog(new DocumentCatalogPicker(second));
      if (!self || !destination) co_return;
      if (destination->value(QStringLiteral("productId")) == row.value(QStringLiteral("productId"))) {
        model->setError(QStringLiteral("Selecciona un producto de destino distinto."));
        co_return;
      }
      row.insert(QStringLiteral("destinationProductId"), destination->value(QStringLiteral("productId")));
    }
  }
  DocumentRowEditor::Options options{
      .title = model->kind() == ElectronicDocumentKind::debit ? QStringLiteral("Motivo del débito")
                                                              : QStringLiteral("Detalle"),
      .row = row,
      .fields = DocumentRowEditor::lineFields(),
      .showRestock = model->kind() == ElectronicDocumentKind::credit,
      .ivaRates = rates,
      .isService = model->isService(row)};
  if (const auto invoiced = model->invoicedLine(row)) {
    options.invoicedQuantity = invoiced->quantity;
    options.invoicedValue = invoiced->value;
  }
  const std::optional<QJsonObject> edited = co_await self->openDialog(new DocumentRowEditor(options));
  if (!self || !edited) co_return;
  model->saveLine(index, *edited);
}

QCoro::Task<> DocumentForm::editTax(bool retention, std::optional<int> index) {
  const QPointer<DocumentForm> self(this);
  DocumentFormModel* model = model_;
  const QList<QJsonObject>& rows = retention ? model->retentions() : model->supportTaxes();
  DocumentRowEditor::Options options{
      .title = retention ? QStringLiteral("Detalle de retención") : QStringLiteral("Impuesto del sustento"),
      .row = index ? rows.value(*index) : QJsonObject(),
      .fields = retention ? DocumentRowEditor::retentionFields() : DocumentRowEditor::supportTaxFields()};
  const std::optional<QJsonObject> edited = co_await openDialog(new DocumentRowEditor(options));
  if (!self || !edited) co_return;
  model->saveTaxRow(retention, index, *edited);
}

}  // namespace tallora
