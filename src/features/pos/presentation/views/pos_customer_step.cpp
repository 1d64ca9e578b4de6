/*
 * Builds the customer step's widgets once, then redraws them from a single function, render(),
 * whenever something changes. The customer is read from the flow notifier on each redraw, while
 * the busy flag and the error text belong to the widget. The provider container is looked up when
 * the step is shown, and from then on changes in the flow's state trigger redraws. Button presses
 * start detached coroutines that wait for the picker or for the final consumer lookup. Their
 * result goes into the flow or the error text, and render() shows it.
 */
#include "features/pos/presentation/views/pos_customer_step.h"

#include "core/async/detached.h"
#include "core/logging/debug_console.h"
#include "core/providers/provider_scope.h"
#include "features/pos/presentation/providers/pos_providers.h"
#include "features/pos/presentation/widgets/pos_customer_picker_presenter.h"
#include "features/pos/presentation/widgets/pos_mobile_parts.h"
#include "presentation/theme/app_theme.h"
#include "presentation/theme/material_icons.h"
#include "presentation/theme/text_style.h"

#include <QBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QStackedWidget>
#include <QTextBoundaryFinder>

namespace tallora {
namespace {

constexpr char16_t kPersonSearch = 0xf106;

// Cuts at a grapheme boundary, so a letter made of several code units stays whole: "E" plus a
// combining acute accent has its first boundary at 2, and both units are kept. An empty text has
// no next boundary, the finder returns -1, and left(1) gives an empty string.
QString firstGrapheme(const QString& text) {
  QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
  const qsizetype end = finder.toNextBoundary();
  return end > 0 ? text.left(end) : text.left(1);
}

}  // namespace

// The cards and the info box start without a parent and get one when they are placed inside the
// column. The label and button pointers have no value until the body assigns them, so render(),
// which uses them all, has to be the last call.
PosCustomerStep::PosCustomerStep(QWidget* parent)
    : QWidget(parent), emptyCard_(new QWidget), selectedCard_(new QFrame), infoBox_(new QWidget), actions_(new QStackedWidget(this)) {
  setObjectName(QStringLiteral("PosCustomerStep"));
  auto* outer = new QVBoxLayout(this);
  outer->setContentsMargins(0, 0, 0, 0);
  outer->setSpacing(0);
  auto* scroll = new QScrollArea(this);
  scroll->setFrameShape(QFrame::NoFrame);
  // The column takes the width of the viewport. With the horizontal bar off, long texts therefore
  // wrap instead of running out of sight.
  scroll->setWidgetResizable(true);
  scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  auto* column = new QWidget;
  auto* layout = new QVBoxLayout(column);
  layout->setContentsMargins(20, 20, 20, 12);
  layout->setSpacing(14);
  scroll->setWidget(column);
  outer->addWidget(scroll, 1);

  // Empty card.
  auto* empty = emptyCard_;
  empty->setObjectName(QStringLiteral("empty-customer"));
  auto* emptyLayout = new QVBoxLayout(empty);
  emptyLayout->setSpacing(10);
  auto* illustration = new QLabel(MaterialIcons::glyph(kPersonSearch), empty);
  AppTheme::setThemedStyleSheet(illustration,
                                QStringLiteral("QLabel { color: @accent; background: @accentFaint; border-radius: 40px; }"));
  illustration->setFont(MaterialIcons::font(40));
  illustration->setFixedSize(80, 80);
  illustration->setAlignment(Qt::AlignCenter);
  emptyLayout->addWidget(illustration, 0, Qt::AlignHCenter);
  auto* question = textLabel(QStringLiteral("¿Para quién es esta venta?"), {.style = TextStyle::amount}, empty);
  question->setAlignment(Qt::AlignCenter);
  emptyLayout->addWidget(question);
  auto* hint = textLabel(QStringLiteral("Busca un cliente registrado para agregar sus datos a la factura."),
                         {.color = ColorRole::onSurfaceVariant}, empty);
  hint->setAlignment(Qt::AlignCenter);
  hint->setWordWrap(true);
  emptyLayout->addWidget(hint);
  auto* benefits = new QHBoxLayout;
  benefits->setSpacing(8);
  benefits->addStretch(1);
  for (const QString& text : {QStringLiteral("Rápido"), QStringLiteral("Datos seguros"), QStringLiteral("Listo para facturar")}) {
    auto* benefit = textLabel(text, {.style = TextStyle::caption, .weight = TextWeight::semibold}, empty);
    AppTheme::setThemedStyleSheet(benefit, QStringLiteral("QLabel { color: @accentText; background: @accentFaint; "
                                                          "border-radius: 12px; padding: 4px 10px; }"));
    benefits->addWidget(benefit);
  }
  benefits->addStretch(1);
  emptyLayout->addLayout(benefits);
  layout->addWidget(empty);

  // Selected card.
  auto* selected = selectedCard_;
  selected->setProperty("card", true);
  auto* selectedLayout = new QVBoxLayout(selected);
  selectedLayout->setContentsMargins(16, 16, 16, 16);
  selectedLayout->setSpacing(10);
  auto* head = new QHBoxLayout;
  avatar_ = new QLabel(selected);
  AppTheme::setThemedStyleSheet(avatar_, QStringLiteral("QLabel { color: @accentText; background: @accentFaint; border-radius: 14px; "
                                                        "font-size: 24px; font-weight: 700; }"));
  avatar_->setFixedSize(58, 58);
  avatar_->setAlignment(Qt::AlignCenter);
  head->addWidget(avatar_);
  auto* names = new QVBoxLayout;
  name_ = textLabel(QString(), {.style = TextStyle::subtitle}, selected);
  identification_ = textLabel(QString(), {.style = TextStyle::note, .color = ColorRole::onSurfaceVariant}, selected);
  names->addWidget(name_);
  names->addWidget(identification_);
  names->addWidget(
      textLabel(QStringLiteral("✓ SELECCIONADO"), {.style = TextStyle::overline, .color = ColorRole::authorized}, selected));
  head->addLayout(names, 1);
  selectedLayout->addLayout(head);
  selectedLayout->addWidget(posSectionLabel(QStringLiteral("INFORMACIÓN DE FACTURACIÓN"), selected));
  // Passing infoBox_ to the constructor installs the layout on it. No pointer is kept: render()
  // reaches it through infoBox_->layout() when it adds the rows.
  new QVBoxLayout(infoBox_);
  infoBox_->layout()->setContentsMargins(0, 0, 0, 0);
  infoBox_->layout()->setSpacing(10);
  infoBox_->setParent(selected);
  selectedLayout->addWidget(infoBox_);
  layout->addWidget(selected);

  errorLabel_ = textLabel(QString(), {.style = TextStyle::note}, column);
  AppTheme::setThemedStyleSheet(errorLabel_, QStringLiteral("QLabel { color: @onErrorContainer; background: @errorContainer; "
                                                            "border-radius: 12px; padding: 12px; }"));
  errorLabel_->setWordWrap(true);
  layout->addWidget(errorLabel_);
  layout->addStretch(1);

  // Bottom actions, one set without a customer and one with it.
  auto* options = new QWidget;
  options->setObjectName(QStringLiteral("customer-options"));
  auto* optionsLayout = new QVBoxLayout(options);
  optionsLayout->setContentsMargins(16, 8, 16, 16);
  select_ = posWideButton(QStringLiteral("Seleccionar cliente"), kPersonSearch, 52, true, options);
  finalConsumer_ = posWideButton(QStringLiteral("Continuar como consumidor final"), MaterialIcons::person, 52, false, options);
  optionsLayout->addWidget(select_);
  optionsLayout->addWidget(finalConsumer_);
  auto* chosen = new QWidget;
  chosen->setObjectName(QStringLiteral("customer-selected-actions"));
  auto* chosenLayout = new QVBoxLayout(chosen);
  chosenLayout->setContentsMargins(16, 8, 16, 16);
  change_ = posWideButton(QStringLiteral("Cambiar cliente"), MaterialIcons::swapHoriz, 46, false, chosen);
  change_->setProperty("variant", "text");
  continue_ = posWideButton(QStringLiteral("Continuar"), MaterialIcons::arrowForward, 52, true, chosen);
  // Mirrors the button, so the arrow stands after the word instead of before it.
  continue_->setLayoutDirection(Qt::RightToLeft);
  chosenLayout->addWidget(change_);
  chosenLayout->addWidget(continue_);
  // The order matters: render() picks the pages by index, 0 for the options without a customer and
  // 1 for the actions with one.
  actions_->addWidget(options);
  actions_->addWidget(chosen);
  // Keeps the buttons from growing beyond their size hint, so spare height goes to the scroll
  // area. The stack's hint covers its larger page, so the bar keeps its height when the pages
  // switch.
  actions_->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Maximum);
  outer->addWidget(actions_);

  connect(select_, &QPushButton::clicked, this, &PosCustomerStep::openCustomerPicker);
  connect(change_, &QPushButton::clicked, this, &PosCustomerStep::openCustomerPicker);
  connect(finalConsumer_, &QPushButton::clicked, this, &PosCustomerStep::selectFinalConsumer);
  connect(continue_, &QPushButton::clicked, this, &PosCustomerStep::continueStep);
  // There is no container yet, so this draws the state without a customer.
  render();
}

// The "N/A" test ignores case and outer spaces: " n/a " gives the fallback, while " Calle 1 "
// gives "Calle 1". Other placeholders, such as "--", pass through as they are.
QString PosCustomerStep::displayValue(const QString& value, const QString& fallback) {
  const QString trimmed = value.trimmed();
  if (trimmed.isEmpty() || trimmed.toUpper() == QLatin1String("N/A") || trimmed == QLatin1String("-")) return fallback;
  return trimmed;
}

// isHidden() tells what render() set on the card itself. isVisible() would also be false whenever
// a parent is not on screen, for example before the window is shown.
bool PosCustomerStep::showsSelectedCustomer() const { return !selectedCard_->isHidden(); }
QString PosCustomerStep::errorText() const { return error_; }
QString PosCustomerStep::customerName() const { return name_->text(); }
QString PosCustomerStep::avatarText() const { return avatar_->text(); }

// Joins two sources: busy_ covers this step's own final consumer lookup until its result is
// handled, and the flow's flag covers a customer being resolved from elsewhere. Before a container
// is found, busy_ alone decides.
bool PosCustomerStep::isBusy() const {
  return busy_ || (container_ && container_->read(posFlowProvider)->state().isResolvingCustomer);
}

// Reads the properties render() stores on each row, not the labels. Hidden rows are skipped
// because replaced rows stay children of the box until the event loop deletes them.
QList<QPair<QString, QString>> PosCustomerStep::infoRows() const {
  QList<QPair<QString, QString>> rows;
  for (QWidget* row : infoBox_->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly)) {
    if (row->isHidden()) continue;
    rows.append({row->property("label").toString(), row->property("value").toString()});
  }
  return rows;
}

// A failed lookup leaves container_ null, so the next show tries again; after a success, later
// shows return early and there is a single subscription. The closing render() draws what the flow
// already holds, without waiting for its next change.
void PosCustomerStep::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  if (container_) return;
  container_ = ProviderScope::maybeOf(this);
  if (!container_) return;
  subscription_ = container_->listenState(posFlowProvider, [this](const PosFlowState&) { render(); });
  render();
}

void PosCustomerStep::hideEvent(QHideEvent* event) {
  QWidget::hideEvent(event);
  // Leaving the step starts it again with no error when it comes back. Only
  // the error goes: the window closing hides the step too, and rebuilding
  // the customer's rows then makes widgets in a window being torn down.
  if (busy_ || error_.isEmpty()) return;
  error_.clear();
  errorLabel_->clear();
  errorLabel_->hide();
}

// Safe to repeat, since it derives everything from the flow's customer, isBusy() and error_.
// Anything that changes busy_ or error_ has to lead here, or the widgets keep the old state.
void PosCustomerStep::render() {
  const std::optional<Customer> customer =
      container_ ? container_->read(posFlowProvider)->state().customer : std::optional<Customer>();
  const bool busy = isBusy();
  emptyCard_->setVisible(!customer);
  selectedCard_->setVisible(customer.has_value());
  actions_->setCurrentIndex(customer ? 1 : 0);
  for (QPushButton* button : {select_, finalConsumer_, change_, continue_}) button->setEnabled(!busy);
  finalConsumer_->setText(busy ? QStringLiteral("…") : QStringLiteral("Continuar como consumidor final"));
  continue_->setText(busy ? QStringLiteral("…") : QStringLiteral("Continuar"));
  errorLabel_->setText(error_);
  errorLabel_->setVisible(!error_.isEmpty());
  // Without a customer the selected card is already hidden, and its texts and rows stay as they
  // were until the next customer replaces them.
  if (!customer) return;
  const bool finalConsumer = customer->isFinalConsumer();
  const QString name = customer->name.trimmed();
  if (finalConsumer) {
    avatar_->setFont(MaterialIcons::font(28));
    avatar_->setText(MaterialIcons::glyph(MaterialIcons::person));
  } else {
    // The same label may have shown the final consumer's icon before, so the text font is put
    // back; otherwise the initial would be drawn with the icon font. A name such as "ana" gives
    // "A", and a blank one gives "?".
    avatar_->setFont(font());
    avatar_->setText(name.isEmpty() ? QStringLiteral("?") : firstGrapheme(name).toUpper());
  }
  name_->setText(finalConsumer ? QStringLiteral("Consumidor final") : name);
  identification_->setText(customer->identification.trimmed());
  // The direct children are the rows themselves, and their labels go with them. Hiding takes a row
  // out of the layout at once, while the deletion waits for the event loop. A row met again before
  // that is just marked once more.
  for (QWidget* row : infoBox_->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly)) {
    row->hide();
    row->deleteLater();
  }
  // The order here is the order on screen. The fallback agrees in gender with its label: "No
  // registrada" for the address, "No registrado" for the other two.
  const struct {
    QString label;
    char16_t icon;
    QString value;
  } rows[] = {
      {QStringLiteral("Dirección"), MaterialIcons::locationOn, displayValue(customer->address, QStringLiteral("No registrada"))},
      {QStringLiteral("Correo electrónico"), MaterialIcons::mail, displayValue(customer->email, QStringLiteral("No registrado"))},
      {QStringLiteral("Teléfono"), MaterialIcons::phone, displayValue(customer->phone, QStringLiteral("No registrado"))},
  };
  for (const auto& info : rows) {
    auto* row = new QWidget(infoBox_);
    // infoRows() reads these two properties, so they must hold the same texts as the labels below.
    row->setProperty("label", info.label);
    row->setProperty("value", info.value);
    auto* line = new QHBoxLayout(row);
    line->setContentsMargins(0, 0, 0, 0);
    auto* icon = new QLabel(MaterialIcons::glyph(info.icon), row);
    AppTheme::setThemedStyleSheet(icon, QStringLiteral("QLabel { color: @accent; background: @accentFaint; border-radius: 10px; }"));
    icon->setFont(MaterialIcons::font(18));
    icon->setFixedSize(36, 36);
    icon->setAlignment(Qt::AlignCenter);
    line->addWidget(icon);
    auto* texts = new QVBoxLayout;
    texts->setSpacing(0);
    texts->addWidget(textLabel(info.label, {.style = TextStyle::caption, .color = ColorRole::onSurfaceVariant}, row));
    auto* value = textLabel(info.value, {.weight = TextWeight::semibold}, row);
    value->setWordWrap(true);
    texts->addWidget(value);
    line->addLayout(texts, 1);
    infoBox_->layout()->addWidget(row);
  }
}

// An empty text clears the message. The redraw also picks up busy_, so callers change that flag
// before calling.
void PosCustomerStep::setError(const QString& text) {
  error_ = text;
  render();
}

// Asks the flow, not the card, whether there is a customer; without one the call does nothing.
void PosCustomerStep::continueStep() {
  if (container_ && container_->read(posFlowProvider)->state().customer) emit continued();
}

void PosCustomerStep::openCustomerPicker() {
  if (busy_) return;
  setError(QString());
  runDetached(runPicker(this));
}

// The step may be destroyed while the picker is open, hence the QPointer and the test after the
// wait. An empty result leaves the current customer in place. A choice goes to the flow, whose
// subscription redraws the card; continued() is not emitted, so the user still confirms with the
// button.
QCoro::Task<> PosCustomerStep::runPicker(QPointer<PosCustomerStep> self) {
  QCoro::Task<std::optional<Customer>> picking = PosCustomerPickerPresenter::show(self.data());
  const std::optional<Customer> customer = co_await std::move(picking);
  if (!self || !customer || !self->container_) co_return;
  self->container_->read(posFlowProvider)->selectCustomer(*customer);
}

void PosCustomerStep::selectFinalConsumer() {
  if (isBusy() || !container_) return;
  // Both lines must come before the coroutine starts. A QCoro task runs at once up to its first
  // suspension and could even finish there; setting busy_ afterwards would then leave the buttons
  // disabled for good.
  busy_ = true;
  setError(QString());
  runDetached(runFinalConsumer(this));
}

// Needs a live step with a container, which selectFinalConsumer() has checked. There are three
// outcomes: found leaves the error empty and moves on, not found shows the flow's message or a
// default one, and an exception is logged and shown as a fixed text.
QCoro::Task<> PosCustomerStep::runFinalConsumer(QPointer<PosCustomerStep> self) {
  const auto flow = self->container_->read(posFlowProvider);
  QString error;
  bool found = false;
  try {
    // The flow selects the record only once it proved to be the final consumer.
    QCoro::Task<PosCustomerResolution> lookup = flow->resolveFinalConsumer();
    const PosCustomerResolution result = co_await std::move(lookup);
    if (!self) co_return;
    found = result.type == PosCustomerResolutionType::found;
    if (!found) error = result.message.value_or(QStringLiteral("No se pudo obtener Consumidor Final."));
  } catch (const std::exception& failure) {
    debugLog(QStringLiteral("[POS CUSTOMER STEP] Error seleccionando Consumidor Final: ") +
                        QString::fromUtf8(failure.what()));
    // The exception may arrive after the wait, when the step is already gone, so the pointer is
    // tested here as well.
    if (!self) co_return;
    error = QStringLiteral("No se pudo seleccionar Consumidor Final.");
  }
  // The flag drops first because setError() redraws and would otherwise keep the buttons disabled.
  // The signal comes last: whoever handles it may hide the step, which by then is idle and up to
  // date.
  self->busy_ = false;
  self->setError(error);
  if (found) emit self->continued();
}

}  // namespace tallora
