/*
 * Runs the choice of a sale's customer: user actions start lookups on the sale flow, and their
 * results land in three optional fields (customer found, unregistered identification, error
 * message) that `render` turns into the visible sections. Each lookup clears those fields first,
 * then runs as a detached coroutine that holds the flow by shared pointer and the picker only
 * weakly, so it has to check the picker after each wait. A choice goes through `select`, which
 * stores it in the flow before `chosen` is emitted. Registration outlives the picker: it asks to
 * be closed and carries on with copies of what it needs.
 */
#include "features/pos/presentation/widgets/pos_customer_picker.h"

#include "core/async/detached.h"
#include "core/logging/debug_console.h"
#include "core/time/clock.h"
#include "core/time/clock_provider.h"
#include "features/customer/presentation/widgets/customer_form.h"
#include "features/pos/presentation/providers/pos_providers.h"
#include "features/pos/presentation/widgets/pos_customer_card.h"
#include "features/pos/presentation/widgets/pos_customer_search.h"
#include "presentation/theme/app_theme.h"
#include "presentation/theme/material_icons.h"
#include "presentation/theme/text_style.h"
#include "presentation/widgets/error_card.h"
#include "presentation/widgets/load_state_view.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRegularExpression>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

namespace tallora {
namespace {

// The final consumer taken from the search field and from its own button
// says what went wrong in the picker's words.
PosFinalConsumerMessages searchedFinalConsumerMessages() {
  return {
      .lookupFailed = QStringLiteral("No se pudo buscar el cliente."),
      .notFound = QStringLiteral(
          "No se encontró el registro de Consumidor Final. Este cliente debe existir previamente en el sistema."),
      .withoutData = QStringLiteral("La búsqueda indicó que el cliente existe, pero no devolvió sus datos."),
      .notFinalConsumer =
          QStringLiteral("El registro encontrado con la identificación 9999999999999 no corresponde a Consumidor Final."),
  };
}

PosFinalConsumerMessages finalConsumerButtonMessages() {
  return {
      .lookupFailed = QStringLiteral("No se pudo obtener Consumidor Final."),
      .notFound =
          QStringLiteral("No se encontró el registro de Consumidor Final. Verifique la configuración del sistema."),
      .withoutData = QStringLiteral("No se pudieron obtener los datos de Consumidor Final."),
      .notFinalConsumer = QStringLiteral("El registro encontrado no corresponde a Consumidor Final."),
  };
}

// Compares after the flow's own normalisation. The search and the registration both ask here, so
// they agree on which input means the final consumer.
bool isFinalConsumerIdentification(const QString& identification) {
  return PosFlowNotifier::_normalizeIdentification(identification) == kFinalConsumerIdentification;
}

// An icon in the accent colour followed by a title.
QWidget* sectionHeader(char16_t icon, QLabel*& title, QWidget* parent) {
  auto* header = new QWidget(parent);
  auto* row = new QHBoxLayout(header);
  row->setContentsMargins(0, 4, 0, 0);
  row->setSpacing(8);
  auto* glyph = new QLabel(MaterialIcons::glyph(icon), header);
  glyph->setObjectName(QStringLiteral("PosPickerAccentIcon"));
  glyph->setFont(MaterialIcons::font(20));
  // Handed back through the reference because the texts come later: the found section's title
  // changes with the customer, the unregistered one is set once in the constructor.
  title = new QLabel(header);
  title->setObjectName(QStringLiteral("PosPickerSectionTitle"));
  setTextStyle(title, TextStyle::emphasis, TextWeight::bold);
  row->addWidget(glyph);
  row->addWidget(title, 1);
  return header;
}

QPushButton* wideButton(const QString& text, QWidget* parent) {
  auto* button = new QPushButton(text, parent);
  button->setProperty("variant", QStringLiteral("filled"));
  button->setFixedHeight(50);
  // Inside a dialog an auto-default button would be pressed by Enter, also when the key was meant
  // for the search field.
  button->setAutoDefault(false);
  button->setCursor(Qt::PointingHandCursor);
  return button;
}

}  // namespace

// The two sections are parents of the widgets initialised after them, so their members must stay
// declared before `card_`, `select_`, `unregisteredText_` and `register_`; members are initialised
// in declaration order. A null container is allowed: the picker then never looks busy and starts
// no lookup.
PosCustomerPicker::PosCustomerPicker(ProviderContainer* container, QWidget* parent)
    : QWidget(parent),
      container_(container),
      close_(new QToolButton(this)),
      search_(new PosCustomerSearch(this)),
      finalConsumer_(new QPushButton(this)),
      finalConsumerTitle_(nullptr),
      progress_(LoadStateView::busyLine(this, 3)),
      errorCard_(new ErrorCard(QMargins(12, 10, 12, 10), this)),
      foundSection_(new QWidget(this)),
      foundTitle_(nullptr),
      card_(new PosCustomerCard(foundSection_)),
      select_(wideButton(QStringLiteral("Seleccionar cliente"), foundSection_)),
      unregisteredSection_(new QWidget(this)),
      unregisteredText_(new QLabel(unregisteredSection_)),
      register_(wideButton(QStringLiteral("Registrar cliente"), unregisteredSection_)) {
  setObjectName(QStringLiteral("PosCustomerPicker"));
  AppTheme::setThemedStyleSheet(this, QStringLiteral(R"(
QLabel#PosPickerHint { color: @onSurfaceVariant; }
QLabel#PosPickerAccentIcon { color: @accent; }
QLabel#PosPickerSentence { color: @onSurfaceVariant; }
QToolButton#PosPickerClose { background: @onSurfaceFaint; border: none; border-radius: 18px; color: @onSurface; }
QToolButton#PosPickerClose:hover { background: @accentSoft; }
QPushButton#PosFinalConsumerButton {
  background: @surfaceLow; border: 1px solid @outlineVariant; border-radius: 14px; text-align: left;
}
QPushButton#PosFinalConsumerButton:hover, QPushButton#PosFinalConsumerButton:focus { border: 1px solid @accent; }
QLabel#PosFinalConsumerIcon { background: @accentSoft; color: @accent; border-radius: 18px; }
QLabel#PosFinalConsumerTitle:disabled { color: @onSurfaceDisabled; }
QLabel#PosFinalConsumerSubtitle { color: @onSurfaceVariant; }
QLabel#PosFinalConsumerChevron { color: @onSurfaceVariant; }
QProgressBar#PosPickerProgress { background: @onSurfaceFaint; border: none; border-radius: 1px; }
QProgressBar#PosPickerProgress::chunk { background: @accent; border-radius: 1px; }
)"));

  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(24, 20, 24, 24);
  layout->setSpacing(14);

  auto* header = new QHBoxLayout;
  auto* title = new QLabel(QStringLiteral("Cliente"), this);
  title->setObjectName(QStringLiteral("PosPickerTitle"));
  setTextStyle(title, TextStyle::amount);
  header->addWidget(title, 1);
  close_->setObjectName(QStringLiteral("PosPickerClose"));
  close_->setFixedSize(36, 36);
  close_->setFont(MaterialIcons::font(20));
  close_->setText(MaterialIcons::glyph(MaterialIcons::close));
  close_->setToolTip(QStringLiteral("Cerrar"));
  // Reached with Tab only, so a click on it does not pull the focus out of the search field.
  close_->setFocusPolicy(Qt::TabFocus);
  close_->setCursor(Qt::PointingHandCursor);
  header->addWidget(close_);
  layout->addLayout(header);

  auto* hint = new QLabel(QStringLiteral("Busca un cliente por cédula, RUC o identificación."), this);
  hint->setObjectName(QStringLiteral("PosPickerHint"));
  setTextStyle(hint, TextStyle::body);
  hint->setWordWrap(true);
  layout->addWidget(hint);
  layout->addWidget(search_);

  // The final consumer: icon, title and subtitle, chevron.
  finalConsumer_->setObjectName(QStringLiteral("PosFinalConsumerButton"));
  finalConsumer_->setAutoDefault(false);
  finalConsumer_->setFixedHeight(64);
  finalConsumer_->setCursor(Qt::PointingHandCursor);
  finalConsumer_->setToolTip(QStringLiteral("F4"));
  auto* consumerRow = new QHBoxLayout(finalConsumer_);
  consumerRow->setContentsMargins(12, 8, 12, 8);
  consumerRow->setSpacing(12);
  auto* consumerIcon = new QLabel(MaterialIcons::glyph(MaterialIcons::person), finalConsumer_);
  consumerIcon->setObjectName(QStringLiteral("PosFinalConsumerIcon"));
  consumerIcon->setFont(MaterialIcons::font(20));
  consumerIcon->setFixedSize(36, 36);
  consumerIcon->setAlignment(Qt::AlignCenter);
  consumerRow->addWidget(consumerIcon);
  auto* consumerTexts = new QVBoxLayout;
  consumerTexts->setSpacing(2);
  finalConsumerTitle_ = new QLabel(QStringLiteral("Consumidor final"), finalConsumer_);
  finalConsumerTitle_->setObjectName(QStringLiteral("PosFinalConsumerTitle"));
  setTextStyle(finalConsumerTitle_, TextStyle::emphasis, TextWeight::bold);
  auto* consumerSubtitle = new QLabel(QStringLiteral("Emitir sin datos del cliente"), finalConsumer_);
  consumerSubtitle->setObjectName(QStringLiteral("PosFinalConsumerSubtitle"));
  setTextStyle(consumerSubtitle, TextStyle::note);
  consumerTexts->addWidget(finalConsumerTitle_);
  consumerTexts->addWidget(consumerSubtitle);
  consumerRow->addLayout(consumerTexts, 1);
  auto* chevron = new QLabel(MaterialIcons::glyph(MaterialIcons::chevronRight), finalConsumer_);
  chevron->setObjectName(QStringLiteral("PosFinalConsumerChevron"));
  chevron->setFont(MaterialIcons::font(22));
  consumerRow->addWidget(chevron);
  // The labels lie on top of the button; without this they would be the ones under the mouse
  // instead of the button.
  for (QLabel* label : {consumerIcon, finalConsumerTitle_, consumerSubtitle, chevron}) {
    label->setAttribute(Qt::WA_TransparentForMouseEvents);
  }
  layout->addWidget(finalConsumer_);

  progress_->setObjectName(QStringLiteral("PosPickerProgress"));
  layout->addWidget(progress_);
  layout->addWidget(errorCard_);

  auto* found = new QVBoxLayout(foundSection_);
  found->setContentsMargins(0, 0, 0, 0);
  found->setSpacing(10);
  found->addWidget(sectionHeader(MaterialIcons::checkCircle, foundTitle_, foundSection_));
  found->addWidget(card_);
  found->addWidget(select_);
  layout->addWidget(foundSection_);

  auto* unregistered = new QVBoxLayout(unregisteredSection_);
  unregistered->setContentsMargins(0, 0, 0, 0);
  unregistered->setSpacing(10);
  QLabel* unregisteredTitle = nullptr;
  unregistered->addWidget(sectionHeader(MaterialIcons::personAdd, unregisteredTitle, unregisteredSection_));
  unregisteredTitle->setText(QStringLiteral("Cliente no registrado"));
  unregisteredText_->setObjectName(QStringLiteral("PosPickerSentence"));
  setTextStyle(unregisteredText_, TextStyle::body);
  unregisteredText_->setWordWrap(true);
  unregistered->addWidget(unregisteredText_);
  register_->setIcon(MaterialIcons::icon(MaterialIcons::personAdd, ColorRole::onAccent));
  unregistered->addWidget(register_);
  layout->addWidget(unregisteredSection_);
  layout->addStretch(1);

  connect(close_, &QToolButton::clicked, this, &PosCustomerPicker::closeRequested);
  connect(search_, &PosCustomerSearch::searchRequested, this, &PosCustomerPicker::searchIdentification);
  connect(finalConsumer_, &QPushButton::clicked, this, &PosCustomerPicker::selectFinalConsumer);
  // The card and the button below it take the same customer. The check covers an activation that
  // arrives when no customer is held.
  connect(card_, &PosCustomerCard::activated, this, [this] {
    if (found_) select(*found_);
  });
  connect(select_, &QPushButton::clicked, this, [this] {
    if (found_) select(*found_);
  });
  connect(register_, &QPushButton::clicked, this, &PosCustomerPicker::registerCustomer);

  // The busy look comes from the flow's state, not from the picker's own calls, so each state
  // change renders again, including the one that ends a lookup.
  if (container_) {
    subscription_ = container_->listenState(posFlowProvider, [this](const PosFlowState&) { render(); });
  }
  // Hides the error and both sections, which are still empty, before the first show.
  render();
}

void PosCustomerPicker::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  // The identification is what the cashier types first.
  search_->field()->setFocus(Qt::PopupFocusReason);
}

// Looks only at length and digits and checks no control digit: twelve digits or a letter give
// none. Thirteen nines would pass as a RUC, so `registerCustomer` turns the final consumer away
// before it asks here.
std::optional<CustomerIdentificationType> PosCustomerPicker::identificationTypeOf(const QString& identification) {
  static const QRegularExpression nationalId(QStringLiteral("^\\d{10}$"));
  static const QRegularExpression ruc(QStringLiteral("^\\d{13}$"));
  if (nationalId.match(identification).hasMatch()) return CustomerIdentificationType::nationalId;
  if (ruc.match(identification).hasMatch()) return CustomerIdentificationType::ruc;
  return std::nullopt;
}

// The label keeps its last text while its section is hidden, so the section decides whether there
// is a title to report.
QString PosCustomerPicker::foundTitle() const { return foundSection_->isHidden() ? QString() : foundTitle_->text(); }

QString PosCustomerPicker::unregisteredText() const {
  return unregisteredSection_->isHidden() ? QString() : unregisteredText_->text();
}

// Runs before each lookup, so a result never appears next to what the previous search left behind.
void PosCustomerPicker::clearOutcome() {
  unregistered_.reset();
  found_.reset();
  error_.reset();
  render();
}

// Derives the whole view from the flow's busy flag and the three outcome fields. It may be called
// at any time and as often as needed; whoever changes one of those fields must call it afterwards.
void PosCustomerPicker::render() {
  const bool resolving = container_ && container_->read(posFlowProvider)->state().isResolvingCustomer;
  search_->setBusy(resolving);
  finalConsumer_->setEnabled(!resolving);
  finalConsumerTitle_->setEnabled(!resolving);
  progress_->setVisible(resolving);
  errorCard_->setVisible(error_.has_value());
  errorCard_->setText(error_.value_or(QString()));
  foundSection_->setVisible(found_.has_value());
  // The texts are refilled only when there is an outcome; a hidden section keeps its old ones
  // until then.
  if (found_) {
    foundTitle_->setText(found_->isFinalConsumer() ? QStringLiteral("Consumidor final")
                                                   : QStringLiteral("Cliente encontrado"));
    card_->display(*found_);
  }
  select_->setEnabled(!resolving);
  unregisteredSection_->setVisible(unregistered_.has_value());
  if (unregistered_) {
    unregisteredText_->setText(QStringLiteral("No existe un cliente registrado con la identificación ") +
                               *unregistered_ + u'.');
  }
  register_->setEnabled(!resolving);
  // The layout is recomputed before the signal, so a listener that asks for the size hint gets the
  // new height and not the one from before the sections changed.
  if (layout()) layout()->activate();
  emit contentChanged();
}

// Blank input is ignored and leaves the current outcome on screen.
void PosCustomerPicker::searchIdentification(const QString& identification) {
  const QString trimmed = identification.trimmed();
  if (trimmed.isEmpty() || !container_) return;
  clearOutcome();
  // The coroutine receives the flow and the text by value, as it goes on after this call has
  // returned.
  runDetached(runSearch(this, container_->read(posFlowProvider), trimmed));
}

QCoro::Task<> PosCustomerPicker::runSearch(QPointer<PosCustomerPicker> self, std::shared_ptr<PosFlowNotifier> flow,
                                           QString identification) {
  // The final consumer's identification goes through the check that selects
  // the record only once it proved to be the final consumer.
  if (isFinalConsumerIdentification(identification)) {
    QCoro::Task<PosCustomerResolution> check = flow->resolveFinalConsumer(searchedFinalConsumerMessages());
    const PosCustomerResolution result = co_await std::move(check);
    // The picker may have been destroyed during the wait; `self` is then null and the result is
    // dropped.
    if (!self) co_return;
    // A result that says found but carries no customer counts as a failure and shows a message.
    if (result.type == PosCustomerResolutionType::found && result.customer) {
      self->found_ = result.customer;
    } else {
      self->error_ = result.message.value_or(QStringLiteral("No se pudo buscar el cliente."));
    }
    self->render();
    co_return;
  }
  const PosCustomerResolution result = co_await flow->resolveCustomerByIdentification(identification);
  if (!self) co_return;
  switch (result.type) {
    case PosCustomerResolutionType::error:
      self->error_ = result.message.value_or(QStringLiteral("No se pudo buscar el cliente."));
      break;
    case PosCustomerResolutionType::notFound:
      // Kept not only for the sentence: `registerCustomer` passes this identification on to the
      // form.
      self->unregistered_ = identification;
      break;
    case PosCustomerResolutionType::found:
      if (result.customer) {
        self->found_ = result.customer;
      } else {
        self->error_ = QStringLiteral("La búsqueda indicó que el cliente existe, pero no devolvió sus datos.");
      }
      break;
  }
  self->render();
}

void PosCustomerPicker::selectFinalConsumer() {
  if (!container_) return;
  const auto flow = container_->read(posFlowProvider);
  // The button is disabled during a lookup, but this method is public and can be called without
  // it, so a second lookup is stopped here too.
  if (flow->state().isResolvingCustomer) return;
  clearOutcome();
  runDetached(runFinalConsumer(this, flow));
}

// Unlike the search, which shows the record and waits for the cashier to confirm, a successful
// lookup here selects the customer straight away.
QCoro::Task<> PosCustomerPicker::runFinalConsumer(QPointer<PosCustomerPicker> self,
                                                  std::shared_ptr<PosFlowNotifier> flow) {
  QCoro::Task<PosCustomerResolution> check = flow->resolveFinalConsumer(finalConsumerButtonMessages());
  const PosCustomerResolution result = co_await std::move(check);
  if (!self) co_return;
  if (result.type == PosCustomerResolutionType::found && result.customer) {
    self->select(*result.customer);
    // `select` emits `chosen`, and a listener may close or delete the picker, so nothing touches
    // `self` after it.
    co_return;
  }
  self->error_ = result.message.value_or(QStringLiteral("No se pudo obtener Consumidor Final."));
  self->render();
}

// The flow takes the customer first and `chosen` follows only if it did not throw, so a host that
// closes on `chosen` never closes on a refused customer. `customer` may refer to `found_` itself,
// which must therefore stay unchanged until the signal has been emitted.
void PosCustomerPicker::select(const Customer& customer) {
  if (container_) {
    try {
      container_->read(posFlowProvider)->selectCustomer(customer);
    } catch (...) {
      // `found_` is left alone, so a customer taken from the card stays there for another try.
      error_ = PosFlowNotifier::_errorMessage(std::current_exception());
      render();
      return;
    }
  }
  emit chosen(customer);
}

// Works only from an unregistered outcome, the identification the last search did not find.
// Without one, or without a container, it does nothing.
void PosCustomerPicker::registerCustomer() {
  if (!unregistered_ || !container_) return;
  const QString identification = unregistered_->trimmed();
  if (identification.isEmpty()) return;
  // The final consumer is refused before anything closes, so the message still has a picker to
  // appear in.
  if (isFinalConsumerIdentification(identification)) {
    error_ = QStringLiteral("Consumidor Final no puede ser creado desde el POS.");
    render();
    return;
  }
  const std::optional<CustomerIdentificationType> type = identificationTypeOf(identification);
  const auto flow = container_->read(posFlowProvider);
  Clock* clock = container_->read(clockProvider);
  // All that the registration needs is copied before `closeRequested`, because the host may
  // destroy the picker in answer to it.
  const QPointer<QWidget> navigator = navigator_;
  emit closeRequested();
  runDetached(runRegistration(navigator, flow, clock, identification, type));
}

// Takes no pointer to the picker, which may be gone by now. `clock` is a plain pointer and has to
// outlive the delay.
QCoro::Task<> PosCustomerPicker::runRegistration(QPointer<QWidget> navigator, std::shared_ptr<PosFlowNotifier> flow,
                                                 Clock* clock, QString identification,
                                                 std::optional<CustomerIdentificationType> type) {
  // The picker's closing ends before the form opens.
  co_await sleepFor(*clock, kFormDelay);
  // No form opens if the navigator was never set or disappeared during the 220 ms.
  if (!navigator) co_return;
  QCoro::Task<std::optional<Customer>> form =
      CustomerFormPresenter::show(navigator, std::nullopt, identification, type);
  const std::optional<Customer> saved = co_await std::move(form);
  // The keyboard goes back to the sale.
  if (navigator) navigator->window()->activateWindow();
  // Empty when the form ended without a customer. The flow is held by shared pointer and so still
  // exists, but it may have been disposed while the form was open.
  if (!saved || flow->isDisposed()) co_return;
  try {
    flow->selectCustomer(*saved);
  } catch (...) {
    // The picker has been asked to close, so a refusal goes to the log and does not escape the
    // detached task; the sale keeps going without this selection.
    debugLog(QStringLiteral("[POS FLOW] No se pudo seleccionar el cliente registrado: ") +
             PosFlowNotifier::_errorMessage(std::current_exception()));
  }
}

}  // namespace tallora
