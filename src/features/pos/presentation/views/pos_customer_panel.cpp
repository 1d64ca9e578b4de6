#include "features/pos/presentation/views/pos_customer_panel.h"

#include "core/async/detached.h"
#include "core/providers/provider_scope.h"
#include "features/pos/presentation/providers/pos_providers.h"
#include "presentation/widgets/app_snack_bar.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

namespace tallora {
namespace {

QPushButton* tile(const QString& title, const QString& subtitle, QWidget* parent) {
  auto* button = new QPushButton(title + QStringLiteral("\n") + subtitle, parent);
  button->setStyleSheet(QStringLiteral("QPushButton { text-align: left; padding: 10px 12px; }"));
  button->setMinimumHeight(56);
  return button;
}

}  // namespace

PosCustomerPanel::PosCustomerPanel(QWidget* parent)
    : QWidget(parent),
      actions_(new QWidget(this)),
      select_(tile(QStringLiteral("Seleccionar cliente"), QStringLiteral("Buscar por cédula, RUC o identificación"),
                   actions_)),
      finalConsumer_(tile(QStringLiteral("Consumidor final"),
                          QStringLiteral("Facturar sin ingresar datos del cliente"), actions_)),
      lookup_(new QWidget(this)),
      identification_(new QLineEdit(lookup_)),
      search_(new QPushButton(QStringLiteral("Buscar"), lookup_)),
      notRegistered_(new QLabel(lookup_)),
      selected_(new QWidget(this)),
      rowsLayout_(new QVBoxLayout),
      change_(new QPushButton(QStringLiteral("Cambiar cliente"), selected_)),
      resolving_(new QProgressBar(this)),
      context_(new QLabel(this)) {
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(16, 16, 16, 16);
  layout->setSpacing(12);
  auto* title = new QLabel(QStringLiteral("Cliente"), this);
  QFont titleFont = title->font();
  titleFont.setBold(true);
  titleFont.setPointSizeF(titleFont.pointSizeF() + 2);
  title->setFont(titleFont);
  layout->addWidget(title);
  layout->addWidget(new QLabel(QStringLiteral("Datos de facturación"), this));

  finalConsumer_->setObjectName(QStringLiteral("posFinalConsumer"));
  finalConsumer_->setToolTip(QStringLiteral("F4"));
  select_->setObjectName(QStringLiteral("posSelectCustomer"));
  auto* actionsLayout = new QVBoxLayout(actions_);
  actionsLayout->setContentsMargins(0, 0, 0, 0);
  actionsLayout->addWidget(select_);
  actionsLayout->addWidget(finalConsumer_);
  layout->addWidget(actions_);

  auto* lookupLayout = new QVBoxLayout(lookup_);
  lookupLayout->setContentsMargins(0, 0, 0, 0);
  auto* lookupRow = new QHBoxLayout;
  identification_->setObjectName(QStringLiteral("posCustomerIdentification"));
  identification_->setPlaceholderText(QStringLiteral("Busca un cliente por cédula, RUC o identificación."));
  lookupRow->addWidget(identification_, 1);
  lookupRow->addWidget(search_);
  lookupLayout->addLayout(lookupRow);
  notRegistered_->setWordWrap(true);
  lookupLayout->addWidget(notRegistered_);
  layout->addWidget(lookup_);

  auto* selectedLayout = new QVBoxLayout(selected_);
  selectedLayout->setContentsMargins(0, 0, 0, 0);
  selectedLayout->addLayout(rowsLayout_);
  change_->setObjectName(QStringLiteral("posChangeCustomer"));
  selectedLayout->addWidget(change_);
  layout->addWidget(selected_);

  resolving_->setRange(0, 0);
  resolving_->setFixedHeight(2);
  resolving_->setTextVisible(false);
  layout->addWidget(resolving_);
  layout->addStretch(1);
  context_->setWordWrap(true);
  layout->addWidget(context_);

  connect(finalConsumer_, &QPushButton::clicked, this, &PosCustomerPanel::selectFinalConsumer);
  connect(select_, &QPushButton::clicked, this, [this] { identification_->setFocus(Qt::OtherFocusReason); });
  connect(identification_, &QLineEdit::returnPressed, this, &PosCustomerPanel::searchIdentification);
  connect(search_, &QPushButton::clicked, this, &PosCustomerPanel::searchIdentification);
  connect(change_, &QPushButton::clicked, this, [this] {
    changing_ = true;
    render();
    identification_->setFocus(Qt::OtherFocusReason);
  });
}

QString PosCustomerPanel::identificationTypeLabel(const QString& typeId) {
  const QString code = typeId.trimmed();
  if (code == QLatin1String("04")) return QStringLiteral("RUC");
  if (code == QLatin1String("05")) return QStringLiteral("Cédula");
  if (code == QLatin1String("06")) return QStringLiteral("Pasaporte");
  if (code == QLatin1String("07")) return QStringLiteral("Consumidor final");
  if (code == QLatin1String("08")) return QStringLiteral("Identificación del exterior");
  return code.isEmpty() ? QStringLiteral("No especificado") : code;
}

QList<QPair<QString, QString>> PosCustomerPanel::customerRows() const { return rows_; }

QString PosCustomerPanel::notRegisteredText() const { return notRegistered_->text(); }

void PosCustomerPanel::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  if (container_) return;
  container_ = ProviderScope::maybeOf(this);
  if (!container_) return;
  subscription_ = container_->listenState(posFlowProvider, [this](const PosFlowState&) { render(); });
  render();
}

void PosCustomerPanel::addRow(const QString& label, const QString& value) {
  rows_ << qMakePair(label, value);
  auto* row = new QLabel(QStringLiteral("<b>%1</b><br>%2").arg(label.toHtmlEscaped(), value.toHtmlEscaped()), selected_);
  row->setTextFormat(Qt::RichText);
  row->setWordWrap(true);
  row->setStyleSheet(QStringLiteral("QLabel { padding: 6px 0; border-bottom: 1px solid palette(midlight); }"));
  rowsLayout_->addWidget(row);
}

void PosCustomerPanel::render() {
  if (!container_) return;
  const PosFlowState& flow = container_->read(posFlowProvider)->state();
  const bool resolving = flow.isResolvingCustomer;
  const bool hasCustomer = flow.customer.has_value();
  if (!hasCustomer) changing_ = false;
  actions_->setVisible(!hasCustomer);
  lookup_->setVisible(!hasCustomer || changing_);
  selected_->setVisible(hasCustomer);
  for (QPushButton* button : {select_, finalConsumer_, search_, change_}) button->setEnabled(!resolving);
  identification_->setReadOnly(resolving);
  resolving_->setVisible(resolving);

  while (QLayoutItem* item = rowsLayout_->takeAt(0)) {
    delete item->widget();
    delete item;
  }
  rows_.clear();
  if (hasCustomer) {
    const Customer& customer = *flow.customer;
    if (customer.isFinalConsumer()) {
      addRow(QStringLiteral("Cliente"), QStringLiteral("Consumidor final"));
    } else {
      const QString name = customer.name.trimmed();
      addRow(QStringLiteral("Nombre / razón social"), name.isEmpty() ? QStringLiteral("No registrado") : name);
    }
    addRow(QStringLiteral("Tipo de identificación"), identificationTypeLabel(customer.typeId));
    const QString identification = customer.identification.trimmed();
    addRow(QStringLiteral("Identificación"),
           identification.isEmpty() ? QStringLiteral("No registrado") : identification);
    if (!customer.address.trimmed().isEmpty()) addRow(QStringLiteral("Dirección"), customer.address.trimmed());
    if (!customer.email.trimmed().isEmpty()) addRow(QStringLiteral("Correo electrónico"), customer.email.trimmed());
    if (!customer.phone.trimmed().isEmpty()) addRow(QStringLiteral("Teléfono"), customer.phone.trimmed());
  }

  if (flow.establishment) {
    const QString point =
        flow.emissionPoint ? flow.emissionPoint->displayFullName() : QStringLiteral("Sin punto de emisión");
    context_->setText(QStringLiteral("<b>%1</b><br><span style='color:#2e7d32'>●</span> %2")
                          .arg(flow.establishment->displayName().toHtmlEscaped(), point.toHtmlEscaped()));
    context_->setVisible(true);
  } else {
    context_->setVisible(false);
  }
}

void PosCustomerPanel::showMessage(const QString& message) {
  lastMessage_ = message;
  AppSnackBar::hideCurrent(this);
  AppSnackBar::show(this, {.message = message});
  emit messageShown(message);
}

void PosCustomerPanel::selectFinalConsumer() { runDetached(runFinalConsumer(this)); }

QCoro::Task<> PosCustomerPanel::runFinalConsumer(QPointer<PosCustomerPanel> self) {
  if (!self || !self->container_) co_return;
  self->notRegistered_->clear();
  const auto flow = self->container_->read(posFlowProvider);
  // The flow selects the record only once it proved to be the final consumer.
  const PosCustomerResolution result = co_await flow->resolveFinalConsumer();
  if (!self) co_return;
  if (result.type == PosCustomerResolutionType::error) {
    self->showMessage(result.message.value_or(QStringLiteral("No se pudo seleccionar Consumidor Final.")));
  }
}

void PosCustomerPanel::searchIdentification() {
  const QString identification = identification_->text().trimmed();
  if (identification.isEmpty() || !container_ || container_->read(posFlowProvider)->state().isResolvingCustomer) {
    return;
  }
  runDetached(runLookup(this, identification));
}

QCoro::Task<> PosCustomerPanel::runLookup(QPointer<PosCustomerPanel> self, QString identification) {
  if (!self || !self->container_) co_return;
  self->notRegistered_->clear();
  const auto flow = self->container_->read(posFlowProvider);
  const PosCustomerResolution result = co_await flow->resolveCustomerByIdentification(identification);
  if (!self) co_return;
  switch (result.type) {
    case PosCustomerResolutionType::found:
      if (result.customer) {
        flow->selectCustomer(*result.customer);
        self->changing_ = false;
        self->identification_->clear();
        self->render();
      }
      break;
    case PosCustomerResolutionType::notFound:
      self->notRegistered_->setText(QStringLiteral("Cliente no registrado\nNo existe un cliente registrado con la "
                                                   "identificación ") +
                                    identification + u'.');
      break;
    case PosCustomerResolutionType::error:
      self->showMessage(result.message.value_or(QStringLiteral("No se pudo buscar el cliente.")));
      break;
  }
}

}  // namespace tallora
