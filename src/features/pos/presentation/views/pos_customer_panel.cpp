/*
 * Shows who the sale is invoiced to and lets the cashier choose or change that customer. Two tiles
 * offer the picker and the final consumer; once the flow has a customer, its data rows and a tile
 * to change it take their place. Both actions run as detached coroutines, and the customer they
 * select comes back as a flow state that render() draws. render() also compares the customer's id
 * with the last one seen and emits customerChosen() when a different customer has arrived.
 */
#include "features/pos/presentation/views/pos_customer_panel.h"

#include "core/async/detached.h"
#include "core/providers/provider_scope.h"
#include "features/pos/presentation/providers/pos_providers.h"
#include "features/pos/presentation/widgets/pos_customer_picker_presenter.h"
#include "presentation/theme/app_theme.h"
#include "presentation/theme/material_icons.h"
#include "presentation/theme/text_style.h"
#include "presentation/widgets/app_snack_bar.h"
#include "presentation/widgets/elided_label.h"
#include "presentation/widgets/load_state_view.h"
#include "presentation/widgets/progress_ring.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

namespace tallora {
namespace {

// A choice of the column: an icon square, a bold title over a one-line
// subtitle, and a chevron; `trailing` is where the chevron sits.
QPushButton* actionTile(char16_t icon, const QString& title, const QString& subtitle, QWidget* parent,
                        QHBoxLayout** trailing = nullptr) {
  // The button has no text of its own, only labels laid inside it, so the title is also set as its
  // accessible name. An icon of 0 leaves out the square, and an empty subtitle leaves out its
  // line.
  auto* button = new QPushButton(parent);
  button->setProperty("posTile", true);
  button->setAccessibleName(title);
  button->setMinimumHeight(64);
  button->setCursor(Qt::PointingHandCursor);
  auto* row = new QHBoxLayout(button);
  row->setContentsMargins(12, 8, 12, 8);
  row->setSpacing(12);
  QList<QLabel*> labels;
  if (icon) {
    auto* glyph = new QLabel(MaterialIcons::glyph(icon), button);
    glyph->setObjectName(QStringLiteral("PosTileIcon"));
    glyph->setFont(MaterialIcons::font(20));
    glyph->setFixedSize(36, 36);
    glyph->setAlignment(Qt::AlignCenter);
    row->addWidget(glyph);
    labels << glyph;
  }
  auto* texts = new QVBoxLayout;
  texts->setSpacing(2);
  // A narrow column breaks the texts over two lines rather than cut them.
  auto* titleLabel = new ElidedLabel(title, button);
  titleLabel->setObjectName(QStringLiteral("PosTileTitle"));
  setTextStyle(titleLabel, TextStyle::body, TextWeight::bold);
  titleLabel->setMaximumLines(2);
  texts->addWidget(titleLabel);
  labels << titleLabel;
  if (!subtitle.isEmpty()) {
    auto* subtitleLabel = new ElidedLabel(subtitle, button);
    subtitleLabel->setObjectName(QStringLiteral("PosTileSubtitle"));
    setTextStyle(subtitleLabel, TextStyle::caption);
    subtitleLabel->setMaximumLines(2);
    texts->addWidget(subtitleLabel);
    labels << subtitleLabel;
  }
  row->addLayout(texts, 1);
  auto* chevron = new QLabel(MaterialIcons::glyph(MaterialIcons::chevronRight), button);
  chevron->setObjectName(QStringLiteral("PosTileChevron"));
  chevron->setFont(MaterialIcons::font(textPixelSize(TextStyle::caption)));
  row->addWidget(chevron);
  labels << chevron;
  // The labels cover the button, so they let the mouse through to it; a label added to the tile
  // belongs in this list too.
  for (QLabel* label : labels) label->setAttribute(Qt::WA_TransparentForMouseEvents);
  if (trailing) *trailing = row;
  return button;
}

// The customer's rows in the order shown, each with its icon and colour: the name, the kind of
// identification and its number always; the address, e-mail and phone when the customer has them.
// Each colour is a fill that carries a white glyph in both themes (a state's colour, pastel on the
// dark theme, does not).
struct RowLook {
  char16_t icon;
  ColorRole color;
};
// The position here is the row's index in the panel: 0 name, 1 kind of identification, 2 number, 3
// address, 4 e-mail, 5 phone. render() fills the rows by these numbers, so entries cannot be
// reordered on their own.
constexpr RowLook kRowLooks[] = {
    {MaterialIcons::person, ColorRole::accent},       {MaterialIcons::badge, ColorRole::tilePurple},
    {MaterialIcons::description, ColorRole::tileGreen}, {MaterialIcons::locationOn, ColorRole::tileOrange},
    {MaterialIcons::mail, ColorRole::danger},         {MaterialIcons::phone, ColorRole::success},
};

// The row icons' colours as rules of the panel's sheet: an icon of its own sheet is a style
// sheet parsed and polished for every row.
QString rowIconRules() {
  // mid(1) drops the first character of the role's name to get the tone, the same cut addRow()
  // makes for the property; the two must agree for an icon to get its fill. The full name stays as
  // the token for the themed sheet.
  QString rules;
  for (const RowLook& look : kRowLooks) {
    const QString name = roleName(look.color);
    rules += QStringLiteral("QLabel#PosCustomerRowIcon[tone=\"%1\"] { background: %2; }\n").arg(name.mid(1), name);
  }
  return rules;
}

}  // namespace

// actions_ is the parent of the first two tiles, so it must be initialised before them: members
// are built in the order the class declares them, whatever this list says.
PosCustomerPanel::PosCustomerPanel(QWidget* parent)
    : QWidget(parent),
      actions_(new QWidget(this)),
      select_(actionTile(MaterialIcons::search, QStringLiteral("Seleccionar cliente"),
                         QStringLiteral("Buscar por cédula, RUC o identificación"), actions_)),
      finalConsumer_(actionTile(MaterialIcons::person, QStringLiteral("Consumidor final"),
                                QStringLiteral("Facturar sin ingresar datos del cliente"), actions_)),
      selected_(new QWidget(this)),
      rowsLayout_(new QVBoxLayout),
      change_(nullptr),
      changeChevron_(nullptr),
      changeSpinner_(nullptr),
      resolving_(LoadStateView::busyLine(this)),
      context_(new QLabel(this)) {
  // One sheet on the panel styles its children by object name and by the posTile and tone
  // properties, so those strings in the code must match the selectors. The %1 line takes the icon
  // rules.
  AppTheme::setThemedStyleSheet(this, QStringLiteral(R"(
QLabel#PosPanelSubtitle { color: @onSurfaceVariant; }
QLabel#PosPanelIcon { background: @accentSoft; color: @accent; border-radius: 10px; }
QPushButton[posTile="true"] { background: @surfaceLow; border: 1px solid @outlineVariant; border-radius: 14px; }
QPushButton[posTile="true"]:hover, QPushButton[posTile="true"]:focus { border: 1px solid @accent; }
QPushButton[posTile="true"]:disabled { background: transparent; }
QLabel#PosTileIcon { background: @accentSoft; color: @accent; border-radius: 10px; }
QLabel#PosTileTitle:disabled { color: @onSurfaceDisabled; }
QLabel#PosTileSubtitle, QLabel#PosTileChevron { color: @onSurfaceVariant; }
QLabel#PosCustomerRowIcon { color: @onAccent; border-radius: 9px; }
%1
QLabel#PosCustomerRowValue { color: @onSurfaceVariant; }
QFrame#PosCustomerRowDivider { background: @onSurfaceFaint; border: none; }
QProgressBar#PosPanelResolving { background: @onSurfaceFaint; border: none; border-radius: 1px; }
QProgressBar#PosPanelResolving::chunk { background: @accent; border-radius: 1px; }
QLabel#PosPanelContext { color: @onSurfaceVariant; }
)").arg(rowIconRules()));
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(16, 16, 16, 16);
  layout->setSpacing(12);
  auto* header = new QHBoxLayout;
  header->setSpacing(10);
  auto* headerIcon = new QLabel(MaterialIcons::glyph(MaterialIcons::person), this);
  headerIcon->setObjectName(QStringLiteral("PosPanelIcon"));
  headerIcon->setFont(MaterialIcons::font(20));
  headerIcon->setFixedSize(36, 36);
  headerIcon->setAlignment(Qt::AlignCenter);
  header->addWidget(headerIcon);
  auto* titles = new QVBoxLayout;
  titles->setSpacing(0);
  auto* title = new QLabel(QStringLiteral("Cliente"), this);
  title->setObjectName(QStringLiteral("PosPanelTitle"));
  setTextStyle(title, TextStyle::title);
  auto* subtitle = new QLabel(QStringLiteral("Datos de facturación"), this);
  subtitle->setObjectName(QStringLiteral("PosPanelSubtitle"));
  setTextStyle(subtitle, TextStyle::note);
  titles->addWidget(title);
  titles->addWidget(subtitle);
  header->addLayout(titles, 1);
  layout->addLayout(header);

  finalConsumer_->setObjectName(QStringLiteral("posFinalConsumer"));
  finalConsumer_->setToolTip(QStringLiteral("F4"));
  select_->setObjectName(QStringLiteral("posSelectCustomer"));
  auto* actionsLayout = new QVBoxLayout(actions_);
  actionsLayout->setContentsMargins(0, 0, 0, 0);
  actionsLayout->setSpacing(10);
  actionsLayout->addWidget(select_);
  actionsLayout->addWidget(finalConsumer_);
  layout->addWidget(actions_);

  auto* selectedLayout = new QVBoxLayout(selected_);
  selectedLayout->setContentsMargins(0, 0, 0, 0);
  selectedLayout->setSpacing(0);
  selectedLayout->addLayout(rowsLayout_);
  for (const RowLook& look : kRowLooks) addRow(look.icon, look.color);
  QHBoxLayout* changeRow = nullptr;
  // The tile hands out its row so that the spinner can sit right after the chevron; render() shows
  // one of the two at a time.
  change_ = actionTile(0, QStringLiteral("Cambiar cliente"), QString(), selected_, &changeRow);
  change_->setObjectName(QStringLiteral("posChangeCustomer"));
  change_->setMinimumHeight(44);
  changeChevron_ = change_->findChild<QLabel*>(QStringLiteral("PosTileChevron"));
  changeSpinner_ = new ProgressRing(16, AppTheme::accent(), change_);
  changeRow->addWidget(changeSpinner_);
  selectedLayout->addSpacing(10);
  selectedLayout->addWidget(change_);
  layout->addWidget(selected_);

  resolving_->setObjectName(QStringLiteral("PosPanelResolving"));
  layout->addWidget(resolving_);
  layout->addStretch(1);
  // Where the sale is issued: a building, the establishment, the point.
  contextRow_ = new QWidget(this);
  auto* contextLine = new QHBoxLayout(contextRow_);
  contextLine->setContentsMargins(0, 0, 0, 0);
  contextLine->setSpacing(10);
  auto* building = new QLabel(MaterialIcons::glyph(MaterialIcons::storefront), contextRow_);
  building->setObjectName(QStringLiteral("PosPanelIcon"));
  building->setFont(MaterialIcons::font(18));
  building->setFixedSize(32, 32);
  building->setAlignment(Qt::AlignCenter);
  contextLine->addWidget(building, 0, Qt::AlignTop);
  // context_ was made as a child of the panel, before contextRow_ existed; it moves in here so
  // that hiding the row hides its text too.
  context_->setParent(contextRow_);
  context_->setObjectName(QStringLiteral("PosPanelContext"));
  context_->setWordWrap(true);
  contextLine->addWidget(context_, 1);
  layout->addWidget(contextRow_);

  connect(finalConsumer_, &QPushButton::clicked, this, &PosCustomerPanel::selectFinalConsumer);
  connect(select_, &QPushButton::clicked, this, &PosCustomerPanel::openPicker);
  connect(change_, &QPushButton::clicked, this, &PosCustomerPanel::openPicker);
}

// Spaces around the code are dropped first, so " 05 " gives "Cédula". A code not in the list is
// shown as it is, "09" as "09", and only an empty one reads "No especificado".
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

QString PosCustomerPanel::contextText() const { return contextRow_->isHidden() ? QString() : context_->text(); }

void PosCustomerPanel::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  if (container_) return;
  container_ = ProviderScope::maybeOf(this);
  if (!container_) return;
  subscription_ = container_->listenState(posFlowProvider, [this](const PosFlowState&) { render(); });
  const PosFlowState& flow = container_->read(posFlowProvider)->state();
  // Noted before the first render(), so a customer the flow already has counts as seen and does
  // not emit customerChosen() just because the panel was shown.
  shownCustomerId_ = flow.customer ? flow.customer->id : QString();
  render();
}

// Appends a row and, except above the first, a hairline. The first row therefore has no divider,
// and only the rows after it can be hidden the way render() does it, through both widgets.
void PosCustomerPanel::addRow(char16_t icon, ColorRole color) {
  CustomerRow made;
  if (rowsLayout_->count() > 0) {
    // A hairline between rows, starting under the text.
    auto* divider = new QFrame(selected_);
    divider->setObjectName(QStringLiteral("PosCustomerRowDivider"));
    divider->setFixedHeight(1);
    made.divider = new QWidget(selected_);
    auto* indentRow = new QHBoxLayout(made.divider);
    // 44 is the icon's width of 32 plus the row's spacing of 12, which puts the line's start under
    // the text.
    indentRow->setContentsMargins(44, 0, 0, 0);
    indentRow->addWidget(divider);
    rowsLayout_->addWidget(made.divider);
  }
  made.row = new QWidget(selected_);
  made.row->setObjectName(QStringLiteral("PosCustomerRow"));
  auto* line = new QHBoxLayout(made.row);
  line->setContentsMargins(0, 8, 0, 8);
  line->setSpacing(12);
  auto* glyph = new QLabel(MaterialIcons::glyph(icon), made.row);
  glyph->setObjectName(QStringLiteral("PosCustomerRowIcon"));
  // Set before the icon is first styled: Qt does not apply property selectors again by itself when
  // a property changes later.
  glyph->setProperty("tone", roleName(color).mid(1));
  glyph->setFont(MaterialIcons::font(18));
  glyph->setFixedSize(32, 32);
  glyph->setAlignment(Qt::AlignCenter);
  line->addWidget(glyph, 0, Qt::AlignTop);
  auto* texts = new QVBoxLayout;
  texts->setSpacing(1);
  made.label = new QLabel(made.row);
  made.label->setObjectName(QStringLiteral("PosCustomerRowLabel"));
  setTextStyle(made.label, TextStyle::note, TextWeight::bold);
  // Shortened to the column, the whole value in its tooltip: a long name or
  // address never widens the customer column.
  made.value = new ElidedLabel(QString(), made.row);
  made.value->setObjectName(QStringLiteral("PosCustomerRowValue"));
  setTextStyle(made.value, TextStyle::caption);
  texts->addWidget(made.label);
  texts->addWidget(made.value);
  line->addLayout(texts, 1);
  rowsLayout_->addWidget(made.row);
  rowWidgets_ << made;
}

// Fills a prepared row and appends the pair to rows_, so render() must clear that list first and
// call this in display order. An index past the rows is ignored and adds no pair.
void PosCustomerPanel::setRow(qsizetype index, const QString& label, const QString& value) {
  if (index >= rowWidgets_.size()) return;
  rows_ << qMakePair(label, value);
  const CustomerRow& row = rowWidgets_.at(index);
  row.label->setText(row.label->fontMetrics().elidedText(label, Qt::ElideRight, 230));
  // Set only when different, as render() also runs for flow changes that have nothing to do with
  // the customer.
  if (row.value->fullText() != value) row.value->setFullText(value);
}

void PosCustomerPanel::render() {
  if (!container_) return;
  const PosFlowState& flow = container_->read(posFlowProvider)->state();
  const bool resolving = flow.isResolvingCustomer;
  const bool hasCustomer = flow.customer.has_value();
  actions_->setVisible(!hasCustomer);
  selected_->setVisible(hasCustomer);
  // pickerOpen_ is the panel's own flag and not part of the flow's state, so runPicker() has to
  // call render() itself for the buttons to follow it.
  for (QPushButton* button : {select_, finalConsumer_, change_}) button->setEnabled(!resolving && !pickerOpen_);
  changeChevron_->setVisible(!resolving);
  changeSpinner_->setVisible(resolving);
  resolving_->setVisible(resolving);

  // Cleared even without a customer, so customerRows() does not go on giving the last one's data;
  // the hidden widgets may keep their old texts.
  rows_.clear();
  if (hasCustomer) {
    const Customer& customer = *flow.customer;
    if (customer.isFinalConsumer()) {
      setRow(0, QStringLiteral("Cliente"), QStringLiteral("Consumidor final"));
    } else {
      const QString name = customer.name.trimmed();
      setRow(0, QStringLiteral("Nombre / razón social"), name.isEmpty() ? QStringLiteral("No registrado") : name);
    }
    setRow(1, QStringLiteral("Tipo de identificación"), identificationTypeLabel(customer.typeId));
    const QString identification = customer.identification.trimmed();
    setRow(2, QStringLiteral("Identificación"),
           identification.isEmpty() ? QStringLiteral("No registrado") : identification);
    // The optional rows keep their places; one missing is hidden with its hairline.
    const QString optional[] = {customer.address.trimmed(), customer.email.trimmed(), customer.phone.trimmed()};
    const QString labels[] = {QStringLiteral("Dirección"), QStringLiteral("Correo electrónico"),
                              QStringLiteral("Teléfono")};
    // With only a phone, i = 2 fills row 5 while rows 3 and 4 are hidden, and rows_ ends with four
    // pairs: a position in rows_ is therefore not always a widget index. Rows 3 to 5 all have a
    // divider, as only row 0 is built without one.
    for (int i = 0; i < 3; ++i) {
      const qsizetype index = 3 + i;
      const bool shown = !optional[i].isEmpty();
      if (shown) setRow(index, labels[i], optional[i]);
      rowWidgets_.at(index).row->setVisible(shown);
      rowWidgets_.at(index).divider->setVisible(shown);
    }
  }

  if (flow.establishment) {
    const QString point =
        flow.emissionPoint ? flow.emissionPoint->displayFullName() : QStringLiteral("Sin punto de emisión");
    // The label shows rich text, so the names are escaped: a "<" or "&" in one would otherwise be
    // read as markup. The three values go into one arg() call, which replaces them in a single
    // pass, so a name containing "%2" is left as it is.
    context_->setText(QStringLiteral("<b>%1</b><br><span style='color:%2'>●</span> %3")
                          .arg(flow.establishment->displayName().toHtmlEscaped(),
                               cssColor(roleColor(ColorRole::authorized, this)), point.toHtmlEscaped()));
    contextRow_->setVisible(true);
  } else {
    contextRow_->setVisible(false);
  }

  // Whichever way the customer came (the picker, the final consumer, the
  // customer form), the products come next.
  const QString customerId = hasCustomer ? flow.customer->id : QString();
  // Drawing the same customer again emits nothing. The new id is stored before the signal, so a
  // render() caused by a listener does not emit a second time. Clearing the customer stores an
  // empty id silently, and choosing the same one afterwards counts as new.
  if (customerId != shownCustomerId_) {
    shownCustomerId_ = customerId;
    if (hasCustomer) emit customerChosen();
  }
}

void PosCustomerPanel::showMessage(const QString& message) {
  lastMessage_ = message;
  AppSnackBar::hideCurrent(this);
  AppSnackBar::show(this, {.message = message});
  emit messageShown(message);
}

void PosCustomerPanel::selectFinalConsumer() { runDetached(runFinalConsumer(this)); }

// Holds the panel by QPointer, as it may be destroyed while the lookup is awaited; self is
// therefore tested again after the co_await.
QCoro::Task<> PosCustomerPanel::runFinalConsumer(QPointer<PosCustomerPanel> self) {
  if (!self || !self->container_) co_return;
  const auto flow = self->container_->read(posFlowProvider);
  // The flow selects the record only once it proved to be the final consumer.
  const PosFinalConsumerMessages messages{
      .lookupFailed = QStringLiteral("No se pudo seleccionar Consumidor Final."),
      .notFound = QStringLiteral("No se encontró el registro de Consumidor Final."),
      .withoutData = QStringLiteral("No se pudieron obtener los datos de Consumidor Final."),
      .notFinalConsumer = QStringLiteral("El registro encontrado no corresponde a Consumidor Final."),
  };
  QCoro::Task<PosCustomerResolution> check = flow->resolveFinalConsumer(messages);
  const PosCustomerResolution result = co_await std::move(check);
  if (!self) co_return;
  // Only an error is told here. A success needs nothing more: the selected customer arrives as a
  // flow state and render() does the rest.
  if (result.type == PosCustomerResolutionType::error) {
    self->showMessage(result.message.value_or(QStringLiteral("No se pudo seleccionar Consumidor Final.")));
  }
}

// The guards repeat what the disabled buttons already prevent, for calls that do not come from a
// click.
void PosCustomerPanel::openPicker() {
  if (pickerOpen_ || !container_ || container_->read(posFlowProvider)->state().isResolvingCustomer) return;
  runDetached(runPicker(this));
}

QCoro::Task<> PosCustomerPanel::runPicker(QPointer<PosCustomerPanel> self) {
  if (!self) co_return;
  // Set before the co_await, so openPicker() already refuses a second picker while this one is up.
  self->pickerOpen_ = true;
  self->render();
  // The picker selects what the cashier chooses; its answer is not needed here.
  QCoro::Task<std::optional<Customer>> picker = PosCustomerPickerPresenter::show(self);
  co_await std::move(picker);
  if (!self) co_return;
  self->pickerOpen_ = false;
  self->render();
  // The keyboard comes back to the sale: to the products once it has a customer.
  self->window()->activateWindow();
  // Emitted also when the picker closed without a change, as long as the sale has a customer.
  // After a new choice render() has emitted it as well, so a listener must bear hearing it twice.
  if (self->container_ && self->container_->read(posFlowProvider)->state().customer) emit self->customerChosen();
}

}  // namespace tallora
