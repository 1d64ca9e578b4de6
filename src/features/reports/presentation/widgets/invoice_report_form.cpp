/*
 * Collects an invoice field by field and asks for it as a ticket or a RIDE. The constructor
 * creates the text fields through addField(), which files them in fields_ by key and lists the
 * mandatory ones in required_. On a click, generate() runs validate() over the mandatory inputs,
 * has request() gather all the values by those same keys, and starts the notifier's task for the
 * chosen format. A key is therefore a contract between the constructor and request(): renaming it
 * in one place means renaming it in the other.
 */
#include "features/reports/presentation/widgets/invoice_report_form.h"

#include "core/async/detached.h"
#include "core/providers/provider_container.h"
#include "core/providers/provider_scope.h"
#include "features/reports/domain/entities/report_file_name.h"
#include "features/reports/domain/entities/report_type.h"
#include "features/reports/presentation/providers/reports_providers.h"
#include "presentation/theme/app_theme.h"
#include "presentation/theme/material_icons.h"
#include "presentation/theme/text_style.h"
#include "presentation/widgets/form/product_form_dropdown.h"
#include "presentation/widgets/form/product_form_field.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace tallora {
namespace {

// Shared by the text fields and the identification dropdown; at namespace scope, the validators
// can use it without capturing it.
const QString kRequiredText = QStringLiteral("Requerido");

QLabel* groupTitle(const QString& text, QWidget* parent) {
  QLabel* title = textLabel(text, {.style = TextStyle::emphasis, .weight = TextWeight::bold}, parent);
  title->setObjectName(QStringLiteral("ReportsSectionTitle"));
  title->setContentsMargins(0, 8, 0, 0);
  return title;
}

// Blank counts as absent: "  " gives nullopt, while " a " gives "a".
std::optional<QString> optionalText(const QString& text) {
  const QString trimmed = text.trimmed();
  return trimmed.isEmpty() ? std::nullopt : std::optional<QString>(trimmed);
}

}  // namespace

// The order of the calls is the order on screen, since each addField() appends to the column. The
// layout has to be installed before the first of them, because addField() fetches it back through
// layout().
InvoiceReportForm::InvoiceReportForm(QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("InvoiceReportForm"));
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(12);
  format_ = new ProductFormDropdown(QStringLiteral("Formato"), this);
  format_->setItems({{int(ReportFormat::ticket), QStringLiteral("TICKET")}, {int(ReportFormat::ride), QStringLiteral("RIDE")}},
                    int(ReportFormat::ride));
  column->addWidget(format_);

  column->addWidget(groupTitle(QStringLiteral("Contribuyente"), this));
  addField(this, QStringLiteral("RUC"), QStringLiteral("RUC"), true);
  addField(this, QStringLiteral("Razón social"), QStringLiteral("Razón social"), true);
  addField(this, QStringLiteral("Nombre comercial"), QStringLiteral("Nombre comercial"), false);
  addField(this, QStringLiteral("Dirección"), QStringLiteral("Dirección"), true);
  addField(this, QStringLiteral("Tipo contribuyente"), QStringLiteral("Tipo contribuyente"), true);

  column->addWidget(groupTitle(QStringLiteral("Factura"), this));
  addField(this, QStringLiteral("Clave de acceso"), QStringLiteral("Clave de acceso"), true);
  // Starts at "1", the same value that request() falls back to when the text is not a number.
  addField(this, QStringLiteral("Ambiente (1/2)"), QStringLiteral("Ambiente (1/2)"), true)->setText(QStringLiteral("1"));
  addField(this, QStringLiteral("Tipo emisión"), QStringLiteral("Tipo emisión"), true);
  addField(this, QStringLiteral("Secuencial"), QStringLiteral("Secuencial"), true);
  addField(this, QStringLiteral("Fecha emisión (YYYY-MM-DD)"), QStringLiteral("Fecha emisión (YYYY-MM-DD)"), true);
  addField(this, QStringLiteral("Establecimiento"), QStringLiteral("Establecimiento"), true);
  addField(this, QStringLiteral("Punto emisión"), QStringLiteral("Punto emisión"), true);
  addField(this, QStringLiteral("Tipo documento (01=Factura)"), QStringLiteral("Tipo documento (01=Factura)"), true);

  column->addWidget(groupTitle(QStringLiteral("Cliente"), this));
  identificationType_ = new ProductFormDropdown(QStringLiteral("Tipo identificación (SRI)"), this);
  // The codes stay strings to keep their leading zero, as an int would turn "04" into 4. The
  // invalid QVariant stands for no choice yet, which the validator below rejects with the required
  // text.
  identificationType_->setItems({{QStringLiteral("04"), QStringLiteral("04 - RUC")},
                                 {QStringLiteral("05"), QStringLiteral("05 - Cédula")},
                                 {QStringLiteral("06"), QStringLiteral("06 - Pasaporte")},
                                 {QStringLiteral("07"), QStringLiteral("07 - Consumidor final")}},
                                QVariant());
  identificationType_->setHint(QStringLiteral("Seleccione"));
  identificationType_->setValidator(
      [](const QVariant& value) { return value.isValid() ? std::nullopt : std::optional<QString>(kRequiredText); });
  column->addWidget(identificationType_);
  addField(this, QStringLiteral("Número identificación"), QStringLiteral("Número identificación"), true);
  addField(this, QStringLiteral("Nombre/Razón social"), QStringLiteral("Nombre/Razón social"), true);
  addField(this, QStringLiteral("Email"), QStringLiteral("Email"), false);
  // The key differs from the label because the taxpayer's address is already filed under
  // "Dirección"; a second insert with that key would replace it in fields_, and request() would
  // send one address for both.
  addField(this, QStringLiteral("Dirección cliente"), QStringLiteral("Dirección"), false);
  addField(this, QStringLiteral("Teléfono"), QStringLiteral("Teléfono"), false);
  addField(this, QStringLiteral("Logo Base64 (opcional)"), QStringLiteral("Logo Base64 (opcional)"), false);

  auto* buttons = new QHBoxLayout;
  buttons->setSpacing(12);
  ticket_ = new QPushButton(QStringLiteral("Generar Ticket"), this);
  ticket_->setObjectName(QStringLiteral("GenerateInvoiceTicketButton"));
  ticket_->setProperty("variant", "filled");
  ticket_->setIcon(MaterialIcons::icon(MaterialIcons::receipt, ColorRole::onAccent));
  ride_ = new QPushButton(QStringLiteral("Generar RIDE"), this);
  ride_->setObjectName(QStringLiteral("GenerateInvoiceRideButton"));
  ride_->setProperty("variant", "outlined");
  ride_->setIcon(MaterialIcons::icon(MaterialIcons::pictureAsPdf, ColorRole::accentText));
  // Equal stretch lets the visible button fill the row, since a layout gives hidden widgets no
  // space.
  for (QPushButton* button : {ticket_, ride_}) {
    button->setMinimumHeight(44);
    buttons->addWidget(button, 1);
  }
  column->addSpacing(4);
  column->addLayout(buttons);
  // Both buttons run the same slot. It picks the report from format_ and not from the sender, and
  // followFormat() keeps the visible button in step with that choice.
  connect(ticket_, &QPushButton::clicked, this, &InvoiceReportForm::generate);
  connect(ride_, &QPushButton::clicked, this, &InvoiceReportForm::generate);
  connect(format_, &ProductFormDropdown::chosen, this, &InvoiceReportForm::followFormat);
  // Sets the first state by hand, before any choice has been made; without it both buttons would
  // show at the start. It comes last because it needs both buttons and the format field to exist.
  followFormat();
}

void InvoiceReportForm::followFormat() {
  const bool ticket = format_->value().toInt() == int(ReportFormat::ticket);
  ticket_->setVisible(ticket);
  ride_->setVisible(!ticket);
}

// Creates a field, appends it to the form's column and files it under key, by which request()
// reads it later. A required field also gets a validator that rejects blank text, and joins
// required_ so that validate() reaches it. The box is only the parent at creation; the field goes
// into the form's own layout whatever box is.
ProductFormField* InvoiceReportForm::addField(QWidget* box, const QString& key, const QString& label, bool required) {
  auto* field = new ProductFormField(label, 0, box);
  field->setObjectName(QStringLiteral("InvoiceReportField"));
  if (required) {
    field->setValidator([](const QString& text) {
      return text.trimmed().isEmpty() ? std::optional<QString>(kRequiredText) : std::nullopt;
    });
    required_ << field;
  }
  fields_.insert(key, field);
  // The static cast holds only while the constructor installs a QVBoxLayout; another kind of
  // layout would make it undefined behaviour.
  static_cast<QVBoxLayout*>(layout())->addWidget(field);
  return field;
}

void InvoiceReportForm::setLoading(bool loading) {
  ticket_->setEnabled(!loading);
  ride_->setEnabled(!loading);
}

bool InvoiceReportForm::validate() {
  bool valid = identificationType_->validate();
  // The call stands before "&& valid" so that it runs for each field even after one has failed.
  // The other way round, the first failure would short-circuit the rest and their errors would go
  // unreported. Optional fields are not in this list.
  for (ProductFormField* field : required_) valid = field->validate() && valid;
  return valid;
}

InvoiceReportRequest InvoiceReportForm::request() const {
  // The key must be one given to addField(): for an unknown key the hash returns a null pointer,
  // which is dereferenced at once.
  const auto text = [this](const QString& key) { return fields_.value(key)->text().trimmed(); };
  bool isNumber = false;
  // For text such as "abc" or a blank, isNumber ends up false and 1 is sent below; "2" goes
  // through as 2. Nothing is validated here, so a caller other than generate() may well meet blank
  // fields.
  const int environment = text(QStringLiteral("Ambiente (1/2)")).toInt(&isNumber);
  InvoiceReportRequest request;
  // The values are positional and must follow the order of the struct's members. A blank trade
  // name goes as an empty string, unlike the customer's optional fields, which become nullopt.
  request.taxpayer = TaxpayerReportData{text(QStringLiteral("RUC")),       text(QStringLiteral("Razón social")),
                                        text(QStringLiteral("Nombre comercial")), text(QStringLiteral("Dirección")),
                                        text(QStringLiteral("Tipo contribuyente")), false};
  request.invoice = InvoiceReportData{text(QStringLiteral("Clave de acceso")),
                                      isNumber ? environment : 1,
                                      text(QStringLiteral("Tipo emisión")),
                                      text(QStringLiteral("Secuencial")),
                                      text(QStringLiteral("Fecha emisión (YYYY-MM-DD)")),
                                      text(QStringLiteral("Establecimiento")),
                                      text(QStringLiteral("Punto emisión")),
                                      text(QStringLiteral("Tipo documento (01=Factura)")),
                                      {}};
  request.customer = CustomerReportData{identificationType_->value().toString(),
                                        text(QStringLiteral("Número identificación")),
                                        text(QStringLiteral("Nombre/Razón social")),
                                        optionalText(text(QStringLiteral("Email"))),
                                        optionalText(text(QStringLiteral("Dirección cliente"))),
                                        optionalText(text(QStringLiteral("Teléfono")))};
  request.logoBase64 = optionalText(text(QStringLiteral("Logo Base64 (opcional)")));
  return request;
}

void InvoiceReportForm::generate() {
  if (!validate()) return;
  ProviderContainer* container = ProviderScope::maybeOf(this);
  if (!container) return;
  const std::shared_ptr<ReportsNotifier> notifier = container->read(reportsProvider);
  // Read once, so that the file name and the data sent come from the same look at the fields.
  const InvoiceReportRequest built = request();
  // A ticket is named after the sequential and a RIDE after the access key, each with its own
  // prefix.
  if (format_->value().toInt() == int(ReportFormat::ticket)) {
    runDetached(notifier->generateInvoiceTicketPdf(reportFileName(QStringLiteral("ticket-"), built.invoice.sequential),
                                                   built));
  } else {
    runDetached(notifier->generateInvoiceRidePdf(reportFileName(QStringLiteral("ride-"), built.invoice.accessKey),
                                                 built));
  }
}

}  // namespace tallora
