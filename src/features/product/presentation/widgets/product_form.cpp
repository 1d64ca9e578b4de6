/*
 * Builds the four-step product form and opens it, in a bottom sheet on phones and in a dialog
 * elsewhere. ProductForm holds the chosen ids, the switches, the field errors and the current
 * step, while the text fields keep their own text; handlers change that state and then call
 * render(), which pushes it into the stepper, the sections and the footer. Going forward passes
 * through validateStep(), going back does not. submit() gathers a ProductFormData and runSubmit()
 * awaits the caller's callback, after which the form either emits finished or shows the returned
 * errors. The presenter turns that signal into the result of its coroutine.
 */
#include "features/product/presentation/widgets/product_form.h"

#include "core/async/detached.h"
#include "core/text/decimal_input.h"
#include "features/product/presentation/widgets/product_form_sections.h"
#include "features/product/presentation/widgets/product_platform.h"
#include "presentation/theme/app_theme.h"
#include "presentation/theme/material_icons.h"
#include "presentation/theme/text_style.h"
#include "presentation/widgets/app_bottom_sheet.h"
#include "presentation/widgets/assistant_background.h"
#include "presentation/widgets/barrier_dialog.h"
#include "presentation/widgets/error_card.h"
#include "presentation/widgets/form/form_error_reveal.h"
#include "presentation/widgets/form/product_form_field.h"
#include "presentation/widgets/overlay_host.h"

#include <QApplication>
#include <QDialog>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QScrollArea>
#include <QStackedWidget>
#include <QToolButton>
#include <QVBoxLayout>


namespace tallora {
namespace {

// A change here also needs a new row in kStepData, a page() call in the ProductForm constructor, a
// group in stepForFieldErrors() and a case in validateStep().
constexpr int kSteps = 4;
constexpr char16_t kPercent = MaterialIcons::percent;

struct StepData {
  const char* title;
  // Shown by render() in the narrow layout; the wide cells carry a number or a check mark instead.
  char16_t icon;
  // Becomes the object name of the step's page content and is read as Latin-1, so keep it plain
  // ASCII.
  const char* key;
};

// The position in this table is the step index used throughout: 0 information, 1 taxes, 2
// commercial, 3 configuration.
const StepData kStepData[kSteps] = {{"Información", MaterialIcons::inventory2, "product-information-step"},
                                    {"Impuestos", kPercent, "product-tax-step"},
                                    {"Comercial", MaterialIcons::attachMoney, "product-commercial-step"},
                                    {"Configuración", MaterialIcons::tune, "product-configuration-step"}};

// Expects an index from 0 to kSteps - 1. The titles contain accented letters, hence the UTF-8
// decoding.
QString stepTitle(int index) { return QString::fromUtf8(kStepData[index].title); }

// The parent may be null when a layout adopts the line afterwards, as on the first page of the
// form.
QFrame* divider(QWidget* parent) {
  auto* line = new QFrame(parent);
  line->setObjectName(QStringLiteral("CustomerFormDivider"));
  line->setFixedHeight(1);
  return line;
}

// Only the test trims: "  " becomes none, while " 7 " comes back with its spaces.
std::optional<QString> blankToNone(const QString& text) {
  if (text.trimmed().isEmpty()) return std::nullopt;
  return text;
}

// Adds the current rate when the list does not offer it, so the form never
// shows "No aplica" while it sends the old rate.
QList<ProductTaxFormOption> withCurrent(QList<ProductTaxFormOption> options, const std::optional<QString>& id,
                                        const std::optional<QString>& name) {
  // No rate is set, so "No aplica" is the true state and the list stays as it is.
  if (!id || id->trimmed().isEmpty()) return options;
  for (const ProductTaxFormOption& option : options) {
    if (option.id == *id) return options;
  }
  ProductTaxFormOption current;
  current.id = *id;
  // A rate stored without a usable name is listed under its id, so the user still sees an entry
  // for it.
  current.name = name && !name->trimmed().isEmpty() ? *name : *id;
  options.append(current);
  return options;
}

}  // namespace

// ---- stepper ----

ProductFormStepper::ProductFormStepper(QWidget* parent)
    : QWidget(parent), wide_(new QWidget(this)), narrow_(new QWidget(this)) {
  // Both the wide and the narrow version are built once and stay in the column; render() fills
  // both and shows one, so switching needs no rebuilding.
  setObjectName(QStringLiteral("ProductFormStepper"));
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(20, 14, 20, 14);
  column->addWidget(wide_);
  column->addWidget(narrow_);
  auto* cells = new QHBoxLayout(wide_);
  cells->setContentsMargins(0, 0, 0, 0);
  cells->setSpacing(8);
  for (int i = 0; i < kSteps; ++i) {
    auto* cell = new QFrame(wide_);
    // render() reads this name back for its style selector, so it has to be unique among the
    // cells.
    cell->setObjectName(QStringLiteral("ProductFormStep%1").arg(i));
    cell->setCursor(Qt::PointingHandCursor);
    // A QFrame has no clicked signal, so eventFilter() watches the cell for mouse releases.
    cell->installEventFilter(this);
    auto* row = new QHBoxLayout(cell);
    row->setContentsMargins(10, 8, 10, 8);
    row->setSpacing(10);
    auto* badge = new QLabel(cell);
    // render() finds the two labels again by the names "badge" and "title"; renaming one here
    // breaks the lookup there.
    badge->setObjectName(QStringLiteral("badge"));
    badge->setFixedSize(28, 28);
    badge->setAlignment(Qt::AlignCenter);
    auto* title = new QLabel(stepTitle(i), cell);
    title->setObjectName(QStringLiteral("title"));
    // Lets the label shrink below the width of its text, so four cells fit side by side and
    // render() can shorten the title.
    title->setMinimumWidth(10);
    row->addWidget(badge);
    row->addWidget(title, 1);
    cells->addWidget(cell, 1);
    cells_[i] = cell;
  }
  auto* narrowColumn = new QVBoxLayout(narrow_);
  narrowColumn->setContentsMargins(0, 0, 0, 0);
  narrowColumn->setSpacing(10);
  auto* barRow = new QHBoxLayout;
  barRow->setSpacing(6);
  for (int i = 0; i < kSteps; ++i) {
    bars_[i] = new QFrame(narrow_);
    bars_[i]->setFixedHeight(4);
    barRow->addWidget(bars_[i], 1);
  }
  narrowColumn->addLayout(barRow);
  auto* line = new QHBoxLayout;
  narrowIcon_ = new QLabel(narrow_);
  narrowIcon_->setFont(MaterialIcons::font(20));
  AppTheme::setThemedStyleSheet(narrowIcon_, QStringLiteral("color: @accent;"));
  narrowTitle_ = new QLabel(narrow_);
  setTextStyle(narrowTitle_, TextStyle::caption, TextWeight::bold);
  narrowStep_ = new QLabel(narrow_);
  narrowStep_->setObjectName(QStringLiteral("ProductFormStepCount"));
  narrowStep_->setProperty("textRole", "muted");
  line->addWidget(narrowIcon_);
  line->addWidget(narrowTitle_, 1);
  line->addWidget(narrowStep_);
  narrowColumn->addLayout(line);
  // Has to come last: render() touches the cells, the bars and the three narrow labels, which must
  // exist by then.
  render();
}

// The step must lie between 0 and kSteps - 1, as render() uses it as an index into kStepData. No
// signal is emitted, so a call from the form does not come back as a tap.
void ProductFormStepper::setCurrent(int step) {
  current_ = step;
  render();
}

void ProductFormStepper::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  // At 619 the narrow version shows, at 620 the wide one. The width is the stepper's own, not the
  // window's.
  const bool compact = width() < 620;
  if (compact != compact_) {
    compact_ = compact;
    render();
  }
}

bool ProductFormStepper::eventFilter(QObject* watched, QEvent* event) {
  // The event type is tested first because the cast to QMouseEvent only holds for mouse events.
  if (event->type() == QEvent::MouseButtonRelease && static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
    for (int i = 0; i < kSteps; ++i) {
      // Reports the tap and leaves current_ alone; ProductForm::selectStep() decides whether the
      // step may change and then calls setCurrent().
      if (watched == cells_[i]) emit stepTapped(i);
    }
  }
  return QWidget::eventFilter(watched, event);
}

// Recomputes the look from current_ and compact_ alone, so it can be called repeatedly and in any
// order of steps.
void ProductFormStepper::render() {
  wide_->setVisible(!compact_);
  narrow_->setVisible(compact_);
  const QString accent = roleName(ColorRole::accent);
  const QString muted = roleName(ColorRole::onSurfaceVariant);
  for (int i = 0; i < kSteps; ++i) {
    const bool current = i == current_;
    // With current_ at 2, steps 0 and 1 are completed, 2 is current and 3 is still to come.
    const bool completed = i < current_;
    auto* badge = cells_[i]->findChild<QLabel*>(QStringLiteral("badge"));
    auto* title = cells_[i]->findChild<QLabel*>(QStringLiteral("title"));
    // The accent itself reads too faint for text: on the current step's tint,
    // the colour of text on an accent container.
    const QString colour = current     ? roleName(ColorRole::onAccentContainer)
                           : completed ? roleName(ColorRole::accentText)
                                       : muted;
    if (completed) {
      // The check mark is a glyph of the icon font and the number is ordinary text, so the font
      // changes along with the content. Going back a step needs the plain font again.
      badge->setFont(MaterialIcons::font(16));
      badge->setText(MaterialIcons::glyph(MaterialIcons::check));
    } else {
      badge->setFont(QFont());
      badge->setText(QString::number(i + 1));
    }
    AppTheme::setThemedStyleSheet(badge,
                                  QStringLiteral("border-radius: 14px; font-weight: 700; color: %1; background: %2;")
                                      .arg(current || completed ? roleName(ColorRole::onAccent) : muted,
                                           current || completed ? accent : roleName(ColorRole::surface)));
    // Shortens the full title from stepTitle() rather than the label's present text, so a title
    // cut earlier can grow back. The floor of 10 keeps the width given to elidedText positive.
    title->setText(title->fontMetrics().elidedText(stepTitle(i), Qt::ElideRight, std::max(10, title->width())));
    AppTheme::setThemedStyleSheet(title,
                                  QStringLiteral("color: %1; font-weight: %2;").arg(colour, current ? "700" : "500"));
    // The selector names the cell, so the tint and the rounding do not spread to the labels inside
    // it. An empty sheet clears the tint from a step that is no longer current.
    AppTheme::setThemedStyleSheet(cells_[i], current ? QStringLiteral("QFrame#%1 { background: @accentSoft; border-radius: 12px; }")
                                                           .arg(cells_[i]->objectName())
                                                     : QString());
    // Bars fill up to and including the current step: with current_ at 1, the first two carry the
    // accent.
    AppTheme::setThemedStyleSheet(bars_[i], QStringLiteral("background: %1; border-radius: 2px;")
                                                .arg(i <= current_ ? accent : roleName(ColorRole::outlineVariant)));
  }
  narrowIcon_->setText(MaterialIcons::glyph(kStepData[current_].icon));
  narrowTitle_->setText(stepTitle(current_));
  // Steps count from 0 inside and from 1 on screen, so current_ 1 reads "Paso 2 de 4".
  narrowStep_->setText(QStringLiteral("Paso %1 de %2").arg(current_ + 1).arg(kSteps));
}

// ---- form ----

QString ProductForm::numberText(double value) { return decimalFieldText(value); }

// Finds the step to open for a set of field errors. Groups are searched in step order, so the
// earliest step wins: errors on "finalPrice" and "taxIvaId" give 1, not 2.
int ProductForm::stepForFieldErrors(const QMap<QString, QString>& errors) {
  static const QList<QStringList> groups{
      {QStringLiteral("name"), QStringLiteral("description"), QStringLiteral("codeMain"), QStringLiteral("codeAuxiliar"),
       QStringLiteral("categoryId"), QStringLiteral("unit")},
      {QStringLiteral("taxIvaId"), QStringLiteral("taxIceId"), QStringLiteral("taxIrbpnrId")},
      {QStringLiteral("cost"), QStringLiteral("profitMargin"), QStringLiteral("basePrice"), QStringLiteral("finalPrice")},
      {QStringLiteral("privateProduct"), QStringLiteral("service"), QStringLiteral("tourism"),
       QStringLiteral("inventory")}};
  for (int step = 0; step < groups.size(); ++step) {
    for (const QString& key : groups[step]) {
      if (errors.contains(key)) return step;
    }
  }
  // Reached when no key is known, and also for an empty map; callers therefore check that there
  // are errors before asking.
  return kSteps - 1;
}

// The order matters: widgets first, then the start values, then the connections, then the first
// render(). initialFieldErrors lets the form open with errors already marked.
ProductForm::ProductForm(std::optional<Product> product, QList<ProductFormOption> categories,
                         QList<ProductTaxFormOption> ivaTaxes, QList<ProductTaxFormOption> iceTaxes,
                         QList<ProductTaxFormOption> irbpnrTaxes, ProductFormSubmit onSubmit,
                         QMap<QString, QString> initialFieldErrors, QWidget* parent)
    : QWidget(parent),
      product_(std::move(product)),
      categories_(std::move(categories)),
      ivaTaxes_(std::move(ivaTaxes)),
      iceTaxes_(std::move(iceTaxes)),
      irbpnrTaxes_(std::move(irbpnrTaxes)),
      onSubmit_(std::move(onSubmit)),
      fieldErrors_(std::move(initialFieldErrors)) {
  setObjectName(QStringLiteral("ProductForm"));
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(0);
  stepper_ = new ProductFormStepper(this);
  column->addWidget(stepper_);

  banner_ = new ErrorCard(QMargins(14, 10, 14, 10), this);
  banner_->setObjectName(QStringLiteral("ProductFormMutationError"));
  auto* bannerHolder = new QWidget(this);
  auto* bannerMargins = new QVBoxLayout(bannerHolder);
  bannerMargins->setContentsMargins(20, 0, 20, 12);
  bannerMargins->addWidget(banner_);
  bannerHolder->setVisible(false);
  // The holder carries the margins around the card, so it must be hidden as a whole or an empty
  // gap of 12 would remain. The property lets render() reach it from banner_.
  banner_->setProperty("holder", QVariant::fromValue(static_cast<QObject*>(bannerHolder)));
  column->addWidget(bannerHolder);
  column->addWidget(divider(this));

  // The sections start without a parent; adding them to a page's layout hands them to that page,
  // which the scroll area and the stack own in turn.
  information_ = new ProductBasicInformationSection;
  classification_ = new ProductClassificationSection;
  taxes_ = new ProductTaxSection;
  commercial_ = new ProductCommercialSection;
  configuration_ = new ProductConfigurationSection;
  steps_ = new QStackedWidget(this);
  // The index only picks the object name. The place in the stack comes from the order of the
  // calls, so they must run from 0 to 3 to agree with currentStep_.
  const auto page = [this](int index, const QList<QWidget*>& parts) {
    auto* content = new QWidget;
    content->setObjectName(QString::fromLatin1(kStepData[index].key));
    auto* inner = new QVBoxLayout(content);
    inner->setContentsMargins(24, 20, 24, 24);
    inner->setSpacing(20);
    for (QWidget* part : parts) inner->addWidget(part);
    // Takes up the spare height, so a short step stays at the top instead of spreading out.
    inner->addStretch(1);
    auto* scroll = new QScrollArea;
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidget(content);
    scroll->viewport()->setAutoFillBackground(false);
    // Has to follow setWidget(), which turns the background fill on for the widget it receives.
    // With both fills off, the background behind the form shows through.
    content->setAutoFillBackground(false);
    steps_->addWidget(scroll);
  };
  page(0, {information_, divider(nullptr), classification_});
  page(1, {taxes_});
  page(2, {commercial_});
  page(3, {configuration_});
  column->addWidget(steps_, 1);
  column->addWidget(divider(this));

  footer_ = new QWidget(this);
  previous_ = new QPushButton(QStringLiteral("Anterior"), footer_);
  previous_->setObjectName(QStringLiteral("ProductFormPrevious"));
  previous_->setProperty("variant", "outlined");
  primary_ = new QPushButton(footer_);
  primary_->setObjectName(QStringLiteral("ProductFormPrimary"));
  primary_->setProperty("variant", "filled");
  column->addWidget(footer_);

  // Start values: the product's, or those of a new product.
  if (product_) {
    information_->nameField()->setText(product_->name);
    information_->descriptionField()->setText(product_->description);
    information_->codeMainField()->setText(product_->codeMain);
    information_->codeAuxiliarField()->setText(product_->codeAuxiliar);
    commercial_->costField()->setText(numberText(product_->cost));
    commercial_->marginField()->setText(numberText(product_->profitMargin));
    // A blank id counts as no choice, so validateStep() asks for one instead of accepting it.
    categoryId_ = blankToNone(product_->categoryId);
    taxIvaId_ = blankToNone(product_->taxIvaId);
    taxIceId_ = product_->taxIceId ? blankToNone(*product_->taxIceId) : std::nullopt;
    taxIrbpnrId_ = product_->taxIrbpnrId ? blankToNone(*product_->taxIrbpnrId) : std::nullopt;
    unit_ = product_->unit;
    privateProduct_ = product_->privateProduct;
    service_ = product_->service;
    tourism_ = product_->tourism;
    inventory_ = product_->inventory;
    // ICE and IRBPNR may be left unset, so a current rate absent from the list could pass
    // unnoticed; IVA is required by validateStep().
    iceTaxes_ = withCurrent(iceTaxes_, taxIceId_, product_->taxIceName);
    irbpnrTaxes_ = withCurrent(irbpnrTaxes_, taxIrbpnrId_, product_->taxIrbpnrName);
  } else {
    unit_ = QStringLiteral("UNIDAD");
    inventory_ = true;
  }
  // The rule that a service keeps no stock also applies to start values, so a product loaded with
  // both flags on opens with inventory off.
  if (service_) inventory_ = false;
  // Opens at the first step that has an error, so the user does not have to look for it.
  if (!fieldErrors_.isEmpty()) currentStep_ = stepForFieldErrors(fieldErrors_);

  // Connected after the start values are set; otherwise filling the fields would call
  // fieldChanged() and wipe the matching entries of initialFieldErrors.
  connect(information_, &ProductBasicInformationSection::fieldChanged, this, &ProductForm::fieldChanged);
  connect(commercial_, &ProductCommercialSection::fieldChanged, this, &ProductForm::fieldChanged);
  connect(classification_, &ProductClassificationSection::categoryChanged, this, [this](const QString& id) {
    // The new value is stored before fieldChanged(), because that renders the sections from the
    // stored state.
    categoryId_ = blankToNone(id);
    fieldChanged(QStringLiteral("categoryId"));
  });
  connect(classification_, &ProductClassificationSection::unitChanged, this, [this](const QString& unit) {
    unit_ = unit;
    fieldChanged(QStringLiteral("unit"));
  });
  connect(taxes_, &ProductTaxSection::ivaChanged, this, [this](const std::optional<QString>& id) {
    taxIvaId_ = id;
    fieldChanged(QStringLiteral("taxIvaId"));
  });
  connect(taxes_, &ProductTaxSection::iceChanged, this, [this](const std::optional<QString>& id) {
    taxIceId_ = id;
    fieldChanged(QStringLiteral("taxIceId"));
  });
  connect(taxes_, &ProductTaxSection::irbpnrChanged, this, [this](const std::optional<QString>& id) {
    taxIrbpnrId_ = id;
    fieldChanged(QStringLiteral("taxIrbpnrId"));
  });
  connect(configuration_, &ProductConfigurationSection::privateProductChanged, this, [this](bool value) {
    privateProduct_ = value;
    fieldChanged(QStringLiteral("privateProduct"));
  });
  connect(configuration_, &ProductConfigurationSection::tourismChanged, this, [this](bool value) {
    tourism_ = value;
    fieldChanged(QStringLiteral("tourism"));
  });
  connect(configuration_, &ProductConfigurationSection::serviceChanged, this, [this](bool value) {
    service_ = value;
    // A service keeps no stock; turning it off again leaves inventory off.
    if (value) inventory_ = false;
    fieldChanged(QStringLiteral("service"));
    // Inventory may have changed along with the service switch, so an error on it is dropped too.
    if (value) fieldChanged(QStringLiteral("inventory"));
  });
  connect(configuration_, &ProductConfigurationSection::inventoryChanged, this, [this](bool value) {
    // For a service the new value is ignored, and the render() inside fieldChanged() passes the
    // unchanged inventory_ back to the section.
    if (!service_) inventory_ = value;
    fieldChanged(QStringLiteral("inventory"));
  });
  connect(stepper_, &ProductFormStepper::stepTapped, this, &ProductForm::selectStep);
  connect(previous_, &QPushButton::clicked, this, &ProductForm::previousStep);
  connect(primary_, &QPushButton::clicked, this, [this] {
    // One button serves both purposes: it moves on in steps 0 to 2 and submits in step 3, matching
    // the text set by render().
    if (currentStep_ == kSteps - 1) submit();
    else nextStep();
  });
  // Gives the footer its first layout; later ones come from resizeEvent().
  relayoutFooter();
  render();
}

QLabel* ProductForm::bannerText() const { return banner_->textLabel(); }

// Asks relative to the form, so the answer follows the holder's state even while the form itself
// is not on screen.
bool ProductForm::isBannerShown() const { return banner_->isVisibleTo(this); }

// Drops the error of the edited field and keeps the others. It renders even without an error to
// remove, since the choice and switch handlers rely on it to show their new value.
void ProductForm::fieldChanged(const QString& key) {
  if (fieldErrors_.contains(key)) {
    QMap<QString, QString> copy = fieldErrors_;
    copy.remove(key);
    fieldErrors_ = copy;
  }
  render();
}

// Pushes the whole state outward in one pass. It does not write the text fields, so what the user
// typed survives a call at any moment.
void ProductForm::render() {
  stepper_->setCurrent(currentStep_);
  // A message of spaces only counts as none and leaves the banner hidden.
  const bool banner = mutationError_ && !mutationError_->trimmed().isEmpty();
  banner_->setText(banner ? *mutationError_ : QString());
  if (auto* holder = qobject_cast<QWidget*>(banner_->property("holder").value<QObject*>())) holder->setVisible(banner);
  information_->setFieldErrors(fieldErrors_);
  // Separates no error from an error with an empty text, which value() alone would not.
  const auto error = [this](const QString& key) -> std::optional<QString> {
    if (!fieldErrors_.contains(key)) return std::nullopt;
    return fieldErrors_.value(key);
  };
  classification_->present(categories_, categoryId_, unit_, error(QStringLiteral("categoryId")),
                           error(QStringLiteral("unit")));
  taxes_->present(ivaTaxes_, iceTaxes_, irbpnrTaxes_, taxIvaId_, taxIceId_, taxIrbpnrId_, fieldErrors_);
  commercial_->setFieldErrors(fieldErrors_);
  configuration_->present(privateProduct_, service_, tourism_, inventory_);
  steps_->setCurrentIndex(currentStep_);
  previous_->setEnabled(currentStep_ > 0 && !submitting_);
  if (currentStep_ < kSteps - 1) {
    primary_->setText(QStringLiteral("Siguiente"));
    primary_->setIcon(MaterialIcons::icon(MaterialIcons::arrowForward, ColorRole::onAccent));
    // Puts the arrow after the text, pointing onward. The last step sets the direction back, so
    // its icon stands before the text.
    primary_->setLayoutDirection(Qt::RightToLeft);
  } else {
    primary_->setLayoutDirection(Qt::LeftToRight);
    if (submitting_) {
      primary_->setText(QStringLiteral("Guardando..."));
      primary_->setIcon(MaterialIcons::icon(MaterialIcons::schedule, ColorRole::onAccent));
    } else {
      primary_->setText(isEditing() ? QStringLiteral("Guardar") : QStringLiteral("Crear producto"));
      primary_->setIcon(MaterialIcons::icon(isEditing() ? MaterialIcons::save : MaterialIcons::add, ColorRole::onAccent));
    }
  }
  // Locked while a save is running; submit() also tests submitting_, so a second call does
  // nothing.
  primary_->setEnabled(!submitting_);
}

void ProductForm::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  relayoutFooter();
}

// From 520 wide "Anterior" stands at the left and the primary button at the
// right; below that both share the width.
void ProductForm::relayoutFooter() {
  // A width of 0 counts as wide, so a form without a size yet gets the side-by-side footer.
  const bool wide = width() >= 520 || width() == 0;
  // A widget accepts a new layout only once the old one is gone. Deleting the layout leaves the
  // buttons alive, as footer_ owns them; on the first call there is nothing to delete.
  delete footer_->layout();
  auto* row = new QHBoxLayout(footer_);
  row->setContentsMargins(20, 14, 20, 16);
  row->setSpacing(12);
  if (wide) {
    previous_->setFixedSize(150, 50);
    primary_->setFixedSize(180, 50);
    row->addWidget(previous_);
    row->addStretch(1);
    row->addWidget(primary_);
  } else {
    for (QPushButton* button : {previous_, primary_}) {
      // Replaces both limits that setFixedSize() left behind; without this the buttons would keep
      // widths of 150 and 180 after the form narrows.
      button->setMinimumSize(0, 52);
      button->setMaximumSize(QWIDGETSIZE_MAX, 52);
      row->addWidget(button, 1);
    }
  }
}

void ProductForm::goTo(int step) {
  currentStep_ = std::clamp(step, 0, kSteps - 1);
  render();
}

// Checks one step, marks what is wrong and tells whether it passed. The sections check their own
// fields, while the category and the IVA rate are checked here because the form holds those ids.
// An unknown step fails.
bool ProductForm::validateStep(int step) {
  const auto missing = [](const std::optional<QString>& id) { return !id || id->trimmed().isEmpty(); };
  const auto putError = [this](const QString& key, const QString& message) {
    QMap<QString, QString> copy = fieldErrors_;
    copy.insert(key, message);
    fieldErrors_ = copy;
  };
  bool valid = false;
  switch (step) {
    case 0: {
      // The checks run into separate variables before being combined; chaining the calls with &&
      // would stop at the first failure and leave later fields unmarked.
      const bool fields = information_->validate();
      const bool classification = classification_->validate();
      const bool chosen = !missing(categoryId_);
      if (!chosen) putError(QStringLiteral("categoryId"), QStringLiteral("Selecciona una categoría"));
      valid = fields && classification && chosen;
      break;
    }
    case 1: {
      const bool fields = taxes_->validate();
      const bool chosen = !missing(taxIvaId_);
      if (!chosen) putError(QStringLiteral("taxIvaId"), QStringLiteral("Selecciona un impuesto IVA"));
      valid = fields && chosen;
      break;
    }
    case 2: valid = commercial_->validate(); break;
    // Switches have no invalid position, so this step passes as it is.
    case 3: valid = true; break;
    default: valid = false; break;
  }
  // Shows the new errors before returning, so callers can go straight on to revealFirstError().
  render();
  return valid;
}

void ProductForm::nextStep() {
  if (submitting_) return;
  // Takes the focus out of the form's own field before the check; a focus elsewhere in the window
  // is left alone.
  if (QWidget* focus = QApplication::focusWidget(); focus && isAncestorOf(focus)) focus->clearFocus();
  // The message of an earlier failed save no longer applies once the user moves on.
  mutationError_.reset();
  if (!validateStep(currentStep_)) {
    FormErrorReveal::revealFirstError(this);
    return;
  }
  if (currentStep_ < kSteps - 1) goTo(currentStep_ + 1);
  else render();
}

void ProductForm::previousStep() {
  if (submitting_ || currentStep_ == 0) return;
  if (QWidget* focus = QApplication::focusWidget(); focus && isAncestorOf(focus)) focus->clearFocus();
  mutationError_.reset();
  goTo(currentStep_ - 1);
}

void ProductForm::selectStep(int index) {
  // A tap on the current step does nothing, and while a save runs no step can be opened.
  if (submitting_ || index < 0 || index >= kSteps || index == currentStep_) return;
  if (QWidget* focus = QApplication::focusWidget(); focus && isAncestorOf(focus)) focus->clearFocus();
  mutationError_.reset();
  // Going back needs no check, so the user can always return to correct an earlier step.
  if (index < currentStep_) {
    goTo(index);
    return;
  }
  navigateForwardTo(index);
}

// Walks forward one checked step at a time and stops at the first step that
// does not pass, so a jump never skips a step with missing entries.
void ProductForm::navigateForwardTo(int target) {
  // From step 0 to 3 this checks 0, 1 and 2, but not 3 itself. If step 1 fails, the form stays
  // there with its errors marked. goTo() raises currentStep_ by one per round, which ends the
  // loop.
  while (currentStep_ < target) {
    if (!validateStep(currentStep_)) {
      FormErrorReveal::revealFirstError(this);
      return;
    }
    goTo(currentStep_ + 1);
  }
  render();
}

// Gathers the entries and starts the save. Entries without which the data cannot be built are
// looked at again, and a missing one leads back to its step.
void ProductForm::submit() {
  if (submitting_) return;
  if (QWidget* focus = QApplication::focusWidget(); focus && isAncestorOf(focus)) focus->clearFocus();
  const auto backTo = [this](int step) {
    goTo(step);
    FormErrorReveal::revealFirstError(this);
  };
  if (!validateStep(kSteps - 1)) return backTo(kSteps - 1);
  if (!categoryId_) return backTo(0);
  if (!taxIvaId_) return backTo(1);
  // The fields hold text, so both amounts are parsed here; if either gives no number, the form
  // returns to the commercial step.
  const std::optional<double> cost = ProductCommercialSection::parse(commercial_->costField()->text());
  const std::optional<double> margin = ProductCommercialSection::parseMargin(commercial_->marginField()->text());
  if (!cost || !margin) return backTo(2);
  ProductFormData data;
  data.categoryId = *categoryId_;
  data.taxIvaId = *taxIvaId_;
  data.taxIceId = taxIceId_;
  data.taxIrbpnrId = taxIrbpnrId_;
  data.name = information_->nameField()->text().trimmed();
  data.description = information_->descriptionField()->text().trimmed();
  data.codeMain = information_->codeMainField()->text().trimmed();
  data.codeAuxiliar = information_->codeAuxiliarField()->text().trimmed();
  data.privateProduct = privateProduct_;
  data.service = service_;
  data.tourism = tourism_;
  // Applies the service rule once more on the data itself, so a service is sent with inventory off
  // whatever inventory_ holds.
  data.inventory = service_ ? false : inventory_;
  data.unit = unit_;
  data.cost = *cost;
  data.profitMargin = *margin;
  // Set before render() and before the call starts, so the buttons are already locked when the
  // callback runs.
  submitting_ = true;
  mutationError_.reset();
  render();
  runDetached(runSubmit(this, onSubmit_, data));
}

// Takes the callback and the data by value, so they live as long as the coroutine even if the form
// is deleted during the wait. The form itself is held through a QPointer, which turns null in that
// case.
QCoro::Task<> ProductForm::runSubmit(QPointer<ProductForm> self, ProductFormSubmit onSubmit, ProductFormData data) {
  std::optional<ProductFormSubmitResult> result;
  try {
    if (onSubmit) {
      QCoro::Task<ProductFormSubmitResult> call = onSubmit(data);
      result = co_await std::move(call);
    }
  } catch (...) {
    // A thrown error leaves no result, the same as an empty callback, and both end in the general
    // message below.
    result.reset();
  }
  // The form may have been deleted during the wait, so this test must come before any use of its
  // members.
  if (!self || self->closed_) co_return;
  if (!result) {
    self->submitting_ = false;
    self->mutationError_ = QStringLiteral("Ocurrió un error inesperado al procesar el producto.");
    self->render();
    co_return;
  }
  if (result->success) {
    // The form stays in its submitting look until it is gone.
    self->closed_ = true;
    // Passes on the data that was sent, not something taken from the result.
    emit self->finished(data);
    co_return;
  }
  self->submitting_ = false;
  self->mutationError_ = result->message;
  // Replaces the earlier errors as a whole. With errors on known fields the form jumps to the
  // first step concerned; with none it stays where it is and shows just the message.
  self->fieldErrors_ = result->fieldErrors;
  if (!self->fieldErrors_.isEmpty()) self->currentStep_ = stepForFieldErrors(self->fieldErrors_);
  // Must precede the reveal, so that the right step is open and its errors are marked.
  self->render();
  FormErrorReveal::revealFirstError(self);
}

// ---- presenter ----

ProductFormChoices ProductFormChoices::from(const ProductFormCatalogs& catalogs) {
  // Reduces the catalogs to what the form's lists need, keeping their order.
  ProductFormChoices choices;
  for (const Category& category : catalogs.categories) choices.categories.append({category.id, category.name});
  // Shared by the three tax lists; only the id and the name are filled in, other members keep
  // their defaults.
  const auto taxes = [](const QList<Tax>& source) {
    QList<ProductTaxFormOption> options;
    for (const Tax& tax : source) {
      ProductTaxFormOption option;
      option.id = tax.id;
      option.name = tax.name;
      options.append(option);
    }
    return options;
  };
  choices.ivaTaxes = taxes(catalogs.ivaTaxes);
  choices.iceTaxes = taxes(catalogs.iceTaxes);
  choices.irbpnrTaxes = taxes(catalogs.irbpnrTaxes);
  return choices;
}

QCoro::Task<std::optional<ProductFormData>> ProductFormPresenter::show(QWidget* context, ProductFormChoices choices,
                                                                       ProductFormSubmit onSubmit,
                                                                       std::optional<Product> product) {
  // Unpacks the choices for the longer overload. Task and result are both named locals, and the
  // result comes back unchanged.
  QCoro::Task<std::optional<ProductFormData>> form =
      show(context, std::move(choices.categories), std::move(choices.ivaTaxes), std::move(choices.iceTaxes),
           std::move(choices.irbpnrTaxes), std::move(onSubmit), std::move(product));
  const std::optional<ProductFormData> result = co_await std::move(form);
  co_return result;
}

namespace {

// Returns the header without a parent; the layout it is added to takes it over.
QWidget* desktopHeader(bool editing, const std::function<void()>& onClose) {
  auto* header = new QWidget;
  header->setObjectName(QStringLiteral("ProductFormHeader"));
  auto* row = new QHBoxLayout(header);
  row->setContentsMargins(24, 20, 16, 4);
  row->setSpacing(12);
  auto* tile = new QLabel(MaterialIcons::glyph(editing ? MaterialIcons::editNote : MaterialIcons::inventory2), header);
  tile->setProperty("textRole", "iconTile");
  tile->setFont(MaterialIcons::font(24));
  tile->setFixedSize(46, 46);
  tile->setAlignment(Qt::AlignCenter);
  auto* titles = new QVBoxLayout;
  titles->setSpacing(2);
  auto* title = new QLabel(editing ? QStringLiteral("Editar producto") : QStringLiteral("Crear producto"), header);
  title->setObjectName(QStringLiteral("ProductFormTitle"));
  setTextStyle(title, TextStyle::title);
  auto* subtitle = new QLabel(editing ? QStringLiteral("Modifica la información del producto.")
                                      : QStringLiteral("Registra un nuevo producto o servicio."),
                              header);
  subtitle->setProperty("textRole", "muted");
  // Over two lines on a phone's width rather than cut.
  subtitle->setWordWrap(true);
  titles->addWidget(title);
  titles->addWidget(subtitle);
  auto* close = new QToolButton(header);
  close->setObjectName(QStringLiteral("ProductFormClose"));
  close->setProperty("variant", "icon");
  close->setToolTip(QStringLiteral("Cerrar"));
  close->setText(MaterialIcons::glyph(MaterialIcons::close));
  close->setFont(MaterialIcons::font(20));
  // The header is the context object, so the connection ends when the header is destroyed.
  QObject::connect(close, &QToolButton::clicked, header, onClose);
  row->addWidget(tile);
  row->addLayout(titles, 1);
  row->addWidget(close, 0, Qt::AlignTop);
  return header;
}

}  // namespace

// Opens the form and resumes with the saved data, or with none if nothing was saved. A product
// makes it an edit, none a new entry.
QCoro::Task<std::optional<ProductFormData>> ProductFormPresenter::show(
    QWidget* context, QList<ProductFormOption> categories, QList<ProductTaxFormOption> ivaTaxes,
    QList<ProductTaxFormOption> iceTaxes, QList<ProductTaxFormOption> irbpnrTaxes, ProductFormSubmit onSubmit,
    std::optional<Product> product) {
  if (!context) co_return std::nullopt;
  const bool editing = product.has_value();
  if (ProductPlatform::isPhone()) {
    // Named before the await: a capturing lambda made inside the awaited call
    // is a temporary that GCC 12 destroys twice.
    AppBottomSheet::Builder builder = [=]() -> QWidget* {
      auto* sheet = new AssistantBackground(0.9);
      sheet->setObjectName(QStringLiteral("ProductFormSheet"));
      auto* column = new QVBoxLayout(sheet);
      // The overlay gives the sheet its drag handle.
      column->setContentsMargins(0, 4, 0, 0);
      auto* form = new ProductForm(product, categories, ivaTaxes, iceTaxes, irbpnrTaxes, onSubmit);
      column->addWidget(form, 1);
      QWidget* host = OverlayHost::of(context);
      // The sheet takes nine tenths of the host's height, so 800 gives 720; without a host it
      // falls back to 600.
      sheet->setMinimumHeight(host ? int(host->height() * 0.9) : 600);
      QObject::connect(form, &ProductForm::finished, sheet, [sheet](const std::optional<ProductFormData>& saved) {
        // The data travels through the sheet as a QVariant; an empty one stands for no data.
        AppBottomSheet::close(sheet, saved ? QVariant::fromValue(*saved) : QVariant());
      });
      return sheet;
    };
    const QVariant result = co_await AppBottomSheet::show(context, std::move(builder));
    // An invalid or unrelated value means the sheet closed without saving, so the caller gets
    // none.
    if (result.isValid() && result.canConvert<ProductFormData>()) co_return result.value<ProductFormData>();
    co_return std::nullopt;
  }

  QWidget* host = OverlayHost::of(context);
  auto* background = new AssistantBackground(0.9);
  background->setObjectName(QStringLiteral("ProductFormPanel"));
  auto* inner = new QVBoxLayout(background);
  inner->setContentsMargins(0, 0, 0, 0);
  inner->setSpacing(0);
  auto* form = new ProductForm(product, categories, ivaTaxes, iceTaxes, irbpnrTaxes, onSubmit);
  auto* dialog = new BarrierDialog(host, background, false);
  dialog->setObjectName(QStringLiteral("ProductFormDialog"));
  // The header's close handler can hold this copy longer than the dialog exists; the guard then
  // reads null and the click does nothing.
  const QPointer<QDialog> guard(dialog);
  inner->addWidget(desktopHeader(editing, [guard] {
    if (guard) guard->reject();
  }));
  inner->addWidget(form, 1);
  const int windowWidth = host->width();
  // A window of 1440 gives 900, one of 1200 gives 820, and one of 900 gives 86 percent, which is
  // 774.
  const int width = windowWidth >= 1400 ? 900 : windowWidth >= 1000 ? 820 : int(windowWidth * 0.86);
  // Leaves 64 of the host's height free and stops at 790: a height of 700 gives 636, one of 1000
  // gives 790.
  dialog->setPanelSize(width, std::min(host->height() - 64, 790));
  const auto answer = co_await firstAnswerOf(dialog, form, &ProductForm::finished);
  co_return answer;
}

}  // namespace tallora
