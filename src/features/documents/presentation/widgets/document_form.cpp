/*
 * Runs the step-by-step form that creates an electronic document from an invoice. The state is
 * kept in DocumentFormModel: the buttons call the model, its `changed` signal brings refresh(),
 * and refresh() redraws the stepper, the current step, the totals and the main button from it.
 * Lines and taxes are edited in dialogs opened by coroutines, which hand the edited row back to
 * the model. Since the form can be destroyed while a dialog or a request is pending, those
 * coroutines check a QPointer to it after each wait. The form ends by emitting `closed` once, with
 * the created document or with nothing.
 */
#include "features/documents/presentation/widgets/document_form.h"

#include "core/async/detached.h"
#include "core/async/settle.h"
#include "core/money/money_text.h"
#include "core/providers/provider_container.h"
#include "core/providers/provider_scope.h"
#include "features/billing/invoice/domain/entities/invoice_number.h"
#include "features/documents/data/document_error.h"
#include "features/documents/presentation/widgets/document_catalog_picker.h"
#include "features/documents/presentation/widgets/document_data_step.h"
#include "features/documents/presentation/widgets/document_details_step.h"
#include "features/documents/presentation/widgets/document_emission_step.h"
#include "features/documents/presentation/widgets/document_row_editor.h"
#include "features/product/presentation/providers/product_providers.h"
#include "features/taxpayer/presentation/providers/establishment_providers.h"
#include "presentation/theme/app_theme.h"
#include "presentation/theme/material_icons.h"
#include "presentation/theme/text_style.h"
#include "presentation/widgets/assistant_background.h"
#include "presentation/widgets/barrier_dialog.h"
#include "presentation/widgets/form/form_error_reveal.h"
#include "presentation/widgets/form/product_form_field.h"
#include "presentation/widgets/load_state_view.h"
#include "presentation/widgets/overlay_host.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollArea>
#include <QToolButton>
#include <QVBoxLayout>

namespace tallora {
using namespace document_form_parts;

// Builds the fixed frame, made of header, stepper, scrolling body and footer, and leaves what
// varies to refresh(). `overlay` changes only the header, which is tinted when the form is not an
// overlay.
DocumentForm::DocumentForm(DocumentFormModel* model, bool overlay, QWidget* parent)
    : QWidget(parent), model_(model), overlay_(overlay) {
  setObjectName(QStringLiteral("DocumentForm"));
  // The form takes ownership of the model, which is destroyed along with it. The coroutines below
  // rely on this: while the form exists, so does the model.
  model_->setParent(this);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);

  auto* header = new QWidget;
  header->setObjectName(QStringLiteral("DocumentFormHeader"));
  if (!overlay_) AppTheme::setThemedStyleSheet(header, QStringLiteral("#DocumentFormHeader{background:@accentFaint}"));
  auto* headerRow = new QHBoxLayout(header);
  headerRow->setContentsMargins(16, 12, 16, 8);
  back_ = iconButton(MaterialIcons::chevronLeft, QStringLiteral("Atrás"));
  close_ = iconButton(MaterialIcons::close, QStringLiteral("Cerrar"));
  auto* titles = new QVBoxLayout;
  title_ = textLabel(QStringLiteral("Crear ") + documentKindSingular(model_->kind()).toLower(), {.style = TextStyle::title});
  title_->setObjectName(QStringLiteral("DocumentFormTitle"));
  title_->setWordWrap(true);
  auto* subtitle = new QLabel(QStringLiteral("Documento vinculado a la factura ") +
                                InvoiceNumber::display(model_->invoice().sequential, model_->invoice().accessKey) + u'.');
  subtitle->setObjectName(QStringLiteral("DocumentFormSubtitle"));
  subtitle->setProperty("textRole", "muted");
  subtitle->setWordWrap(true);
  titles->addWidget(title_);
  titles->addWidget(subtitle);
  headerRow->addWidget(back_, 0, Qt::AlignTop);
  headerRow->addLayout(titles, 1);
  headerRow->addWidget(close_, 0, Qt::AlignTop);
  layout->addWidget(header);

  stepper_ = new QWidget;
  stepper_->setObjectName(QStringLiteral("DocumentFormStepper"));
  // Left empty here; refresh() fills it with one button for each step.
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
  AppTheme::setThemedStyleSheet(
      error_, QStringLiteral("#DocumentFormError{background:@errorContainer;color:@onErrorContainer;border-radius:10px;"
                             "padding:10px}"));
  progress_ = LoadStateView::busyLine(nullptr, 4);
  reload_ = new QPushButton(QStringLiteral("Recargar líneas de factura"));
  reload_->setFlat(true);
  bodyLayout->addWidget(error_);
  bodyLayout->addWidget(progress_);
  bodyLayout->addWidget(reload_, 0, Qt::AlignLeft);
  nothingLeft_ = new LoadStateView;
  nothingLeft_->setObjectName(QStringLiteral("NothingLeftToCredit"));
  nothingLeft_->showEmpty(MaterialIcons::checkCircle, QStringLiteral("Nada por acreditar"),
                          QStringLiteral("La factura ") +
                              InvoiceNumber::display(model_->invoice().sequential, model_->invoice().accessKey) +
                              QStringLiteral(" ya se acreditó por completo con sus notas de crédito anteriores: no "
                                             "queda nada por devolver."));
  nothingLeft_->hide();
  bodyLayout->addWidget(nothingLeft_);
  // Holds the current step alone, apart from the notices above it, so buildStep() can swap the
  // step without touching them.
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
  primary_->setProperty("variant", "filled");
  footerLayout->addWidget(totals_);
  footerLayout->addWidget(primary_);
  layout->addWidget(footer);

  connect(back_, &QToolButton::clicked, this, &DocumentForm::back);
  // Closing with no value tells the listener that no document was created.
  connect(close_, &QToolButton::clicked, this, [this] { close(std::nullopt); });
  connect(reload_, &QPushButton::clicked, this, [this] { runDetached(model_->loadSource()); });
  // One button serves the whole form, and its cases are tested in the order in which refresh()
  // picks its text: close when nothing is left to credit, advance before the details step, and
  // submit on it.
  connect(primary_, &QPushButton::clicked, this, [this] {
    if (model_->nothingLeftToCredit()) {
      close(std::nullopt);
      return;
    }
    if (model_->step() < model_->detailsIndex()) {
      next();
      return;
    }
    // The button is disabled during a submission too; this keeps a second request from starting
    // even if a click gets through.
    if (model_->submitting()) return;
    // Only the step on screen is checked. The earlier ones were checked by next() on the way here,
    // and the stepper does not let the user jump ahead.
    if (!validateStep()) {
      FormErrorReveal::revealFirstError(this);
      return;
    }
    runDetached(model_->submit());
  });
  // Connected before start() below, so that a signal the model emits while starting is not lost.
  connect(model_, &DocumentFormModel::changed, this, &DocumentForm::refresh);
  connect(model_, &DocumentFormModel::finished, this,
          [this](const ElectronicDocument& document) { close(document); });
  // The first refresh() creates the step, so the form is complete before the model starts its
  // work.
  refresh();
  model_->start();
}

// Null until the first step is built; otherwise the current step decides, so a key belonging to
// another step is looked up in the wrong place.
ProductFormField* DocumentForm::input(const QString& key) const { return step_ ? step_->input(key) : nullptr; }

// With no step built there is nothing to refuse, so the answer is true.
bool DocumentForm::validateStep() { return !step_ || step_->validate(); }

// The way forward through the steps: it advances only if the current step passes, and otherwise
// brings the first error into view.
void DocumentForm::next() {
  if (!validateStep()) {
    FormErrorReveal::revealFirstError(this);
    return;
  }
  model_->goToStep(model_->step() + 1);
}

// On the first step going back means leaving the form. Further on it moves one step without
// validating, so a half-filled step does not hold the user there.
void DocumentForm::back() {
  if (model_->step() == 0) {
    close(std::nullopt);
    return;
  }
  model_->goToStep(model_->step() - 1);
}

// The flag lets `closed` go out at most once, whichever of the buttons or the model's `finished`
// comes first; later calls do nothing.
void DocumentForm::close(const std::optional<ElectronicDocument>& document) {
  if (closed_) return;
  closed_ = true;
  emit closed(document);
}

// Redraws everything that depends on the model instead of tracking what changed. It replaces the
// step widget on each call, so pointers to the step or its inputs must not be kept across a change
// of the model.
void DocumentForm::refresh() {
  const bool locked = model_->locked();
  const bool busy = model_->submitting();
  const bool isDetails = model_->step() == model_->detailsIndex();
  back_->setVisible(!busy);
  close_->setEnabled(!busy);
  error_->setVisible(model_->error().has_value());
  error_->setText(model_->error().value_or(QString()));
  progress_->setVisible(model_->loading());
  // Only credit notes and guides offer to load the invoice's lines again, and then only after an
  // error and while the form is not locked.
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
    // The last name leads to detailsIndex() whatever its place in the list. If detailsIndex() is 2
    // and there are just two names, the second button is numbered 2 but goes to step index 2, not
    // 1.
    const int index = i == names.size() - 1 ? model_->detailsIndex() : i;
    // The number shown counts from one and the index from zero. On step index 1, the first button
    // carries the check mark and the second reads "2".
    auto* step = new QPushButton((index < model_->step() ? QStringLiteral("✓  ") : QString::number(i + 1) + "  ") +
                                 names[i]);
    step->setFlat(true);
    // Three looks: the current step bold on a tinted background, those behind it in the accent
    // color, and those ahead muted.
    const bool reached = index <= model_->step();
    AppTheme::setThemedStyleSheet(
        step, reached ? (index == model_->step() ? QStringLiteral("color:@onAccentContainer;font-weight:bold;"
                                                                  "background:@accentSoft;"
                                                                  "border-radius:8px;padding:6px")
                                                 : QStringLiteral("color:@accentText;padding:6px"))
                      : QStringLiteral("color:@onSurfaceVariant;padding:6px"));
    // The step is read from the model at the time of the click. Steps ahead are ignored, since
    // reaching them this way would skip the validation in next(); a submission under way blocks
    // every jump.
    connect(step, &QPushButton::clicked, this, [this, index] {
      if (!model_->submitting() && index <= model_->step()) model_->goToStep(index);
    });
    steps->addWidget(step);
  }

  // Must run before the visibility is set below, because it replaces `step_`: the setting has to
  // reach the new widget, not the one on its way out.
  buildStep();
  // An invoice already credited whole says so, instead of a form with nothing in it.
  const bool nothingLeft = model_->nothingLeftToCredit();
  nothingLeft_->setVisible(nothingLeft);
  stepper_->setVisible(!nothingLeft);
  step_->setVisible(!nothingLeft);

  // One row of the totals table, as rich text. Both values go into a single arg() call, which
  // fills the two places in one pass, so a percent sign in the first is not taken for a marker.
  const auto totalRow = [](const QString& name, double value, bool strong = false) {
    const QString shown = MoneyText::format(value);
    return strong ? QStringLiteral("<tr><td><b>%1</b></td><td align='right'><b>%2</b></td></tr>").arg(name, shown)
                  : QStringLiteral("<tr><td>%1</td><td align='right'>%2</td></tr>").arg(name, shown);
  };
  // A withholding has one figure, the total retained, and no subtotal or IVA. In both cases the
  // totals stay hidden until there is a row to add up.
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
  // Comes after the totals were shown or hidden above, to override them: the model may still carry
  // lines when nothing is left to credit. The tests that follow are ordered, so "Guardando…" and
  // "Reintentar solicitud" can appear only on the details step.
  if (nothingLeft) {
    totals_->hide();
    primary_->setText(QStringLiteral("Cerrar"));
  } else if (!isDetails) {
    primary_->setText(QStringLiteral("Siguiente"));
  } else if (busy) {
    primary_->setText(QStringLiteral("Guardando…"));
  } else if (locked) {
    primary_->setText(QStringLiteral("Reintentar solicitud"));
  } else {
    primary_->setText(QStringLiteral("Crear y procesar"));
  }
  // Applies to every text above, "Cerrar" included: the button waits while the model loads or
  // submits.
  primary_->setEnabled(!model_->loading() && !busy);
}

// Replaces the step widget with a new one for the model's current step: the first is the emission,
// the one at detailsIndex() the details, and those between them the document's data. It depends on
// the model and the form's width alone.
void DocumentForm::buildStep() {
  if (step_) {
    // Hidden at once because deleteLater() keeps the old step until control returns to the event
    // loop, and both would show meanwhile. The deletion is put off because the old step may be the
    // one whose signal led here.
    step_->hide();
    step_->deleteLater();
  }
  const int step = model_->step();
  // Remembered for resizeEvent(), which compares it with the new width. It is set for the emission
  // step as well, though that one has no narrow layout; otherwise the comparison could stay
  // unequal and rebuild the step at each resize.
  builtNarrow_ = width() < kNarrowForm;
  if (step == 0) {
    step_ = new DocumentEmissionStep(model_);
  } else if (step == model_->detailsIndex()) {
    step_ = new DocumentDetailsStep(model_, builtNarrow_);
  } else {
    step_ = new DocumentDataStep(model_, builtNarrow_);
  }
  // Made anew for each step; Qt drops the old connections when the old step is destroyed. An empty
  // index asks for a new line.
  connect(step_, &DocumentFormStep::lineRequested, this,
          [this](std::optional<int> index) { runDetached(editLine(index)); });
  connect(step_, &DocumentFormStep::taxRequested, this,
          [this](bool retention, std::optional<int> index) { runDetached(editTax(retention, index)); });
  content_->addWidget(step_);
}

void DocumentForm::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  // Across the narrow width the step is laid out again, as at a change of the model.
  if (step_ && (width() < kNarrowForm) != builtNarrow_) buildStep();
}

// Shows `content` in a dialog over the form and returns its answer, or none when it is dismissed.
// The content must be a DocumentRowEditor or a DocumentCatalogPicker: each has its own `finished`
// signal, hence the two branches.
QCoro::Task<std::optional<QJsonObject>> DocumentForm::openDialog(QWidget* content) {
  QWidget* host = OverlayHost::of(this);
  // The panel paints the dialog's surface behind the editor or the picker.
  auto* panel = new AssistantBackground(1.0);
  auto* panelLayout = new QVBoxLayout(panel);
  panelLayout->setContentsMargins(0, 0, 0, 0);
  panelLayout->addWidget(content);
  auto* dialog = new BarrierDialog(host, panel, false);
  // A content that sets a minimum width gets a panel of that width; one that leaves it at zero
  // gets 500.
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

// Edits the line at `index`, or a new one when it is empty. The order is: load the IVA rates, pick
// products if the kind needs them, edit the row, save it. Failing or cancelling at one stage ends
// the task there, and the model's lines stay as they were.
QCoro::Task<> DocumentForm::editLine(std::optional<int> index) {
  // Becomes null if the form is destroyed during a wait. It has to be tested after each co_await
  // and before `this` or `model` is used, since the model goes with the form.
  const QPointer<DocumentForm> self(this);
  DocumentFormModel* model = model_;
  std::optional<QList<Tax>> rates;
  // settle() returns the exception instead of throwing it, so a failed load becomes the form's
  // error message below.
  const std::exception_ptr failure = co_await settle(model->activeIvaRates(), rates);
  if (!self) co_return;
  if (failure) {
    model->setError(documentError(failure));
    co_return;
  }
  // QList::value() gives an empty row for an index past the end, rather than reading out of range.
  QJsonObject row = index ? model->lines().value(*index) : QJsonObject();
  // Only a new line of a liquidation or of an internal transfer starts from the catalog. Existing
  // lines already have their product, and new lines of the other kinds start from an empty row.
  if (!index && (model->kind() == ElectronicDocumentKind::liquidation || model->internalTransfer())) {
    ProviderContainer& container = ProviderScope::of(this);
    auto* loader = new DocumentCatalogLoader(container.read(establishmentRepositoryProvider),
                                             container.read(productRepositoryProvider));
    const std::optional<QJsonObject> picked = co_await self->openDialog(new DocumentCatalogPicker(loader));
    if (!self || !picked) co_return;
    // The picked product's keys become the start of the row; its `label` is taken out again so
    // that it does not end up in the saved line.
    for (auto it = picked->begin(); it != picked->end(); ++it) row.insert(it.key(), it.value());
    row.remove(QStringLiteral("label"));
    // An internal transfer needs two products, so a second picker asks for the destination.
    // Dismissing it drops the first choice too.
    if (model->internalTransfer()) {
      auto* second = new DocumentCatalogLoader(container.read(establishmentRepositoryProvider),
                                               container.read(productRepositoryProvider));
      const std::optional<QJsonObject> destination = co_await self->openDialog(new DocumentCatalogPicker(second));
      if (!self || !destination) co_return;
      // Origin and destination must differ. On a match the error is set and the line is abandoned,
      // so the user has to start it again.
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
  // Present only for an existing line that the model can match to an invoiced one. The editor then
  // gets the invoiced quantity and two checks that the model answers for that line.
  if (const auto invoiced = index ? model->invoicedLine(*index) : std::nullopt) {
    options.invoicedQuantity = invoiced->quantity;
    // The checks run while the editor is open, so they hold the model by QPointer and the index by
    // value, and give no result once the model is gone.
    options.overInvoice = [model = QPointer<DocumentFormModel>(model), line = *index](const QJsonObject& edited) {
      return model ? model->overCredit(line, edited) : std::nullopt;
    };
    options.otherTaxes = [model = QPointer<DocumentFormModel>(model), line = *index](const QJsonObject& edited) {
      return model ? model->otherTaxes(line, edited) : std::nullopt;
    };
  }
  setRoom(options, index, QStringLiteral("unitPrice"));
  const std::optional<QJsonObject> edited = co_await self->openDialog(new DocumentRowEditor(options));
  if (!self || !edited) co_return;
  model->saveLine(index, *edited);
}

// Tells the editor how much the row may still take. The room is worked out now, for the row at
// `index`, while `worth` asks the model again for each version of the row. `field` is the row's
// key the limit is tied to: "unitPrice" for a line, "base" for a withholding.
void DocumentForm::setRoom(DocumentRowEditor::Options& options, std::optional<int> index, const QString& field) const {
  options.room = model_->roomFor(index);
  options.worth = [model = QPointer<DocumentFormModel>(model_)](const QJsonObject& row) {
    return model ? model->worthOf(row) : 0.0;
  };
  options.roomField = field;
}

// Edits a withholding row, or a support tax when `retention` is false. Both share the same editor
// and differ in title, fields, limits and the list they are saved to.
QCoro::Task<> DocumentForm::editTax(bool retention, std::optional<int> index) {
  const QPointer<DocumentForm> self(this);
  DocumentFormModel* model = model_;
  // The editor edits a row by its JSON keys: the row goes in and comes back in its JSON form.
  const auto shown = [index](const auto& rows) {
    // The bounds are checked here because operator[] does not check them; an empty or outdated
    // index gives a blank row. The parameter is generic because the two lists hold different row
    // types.
    return index && *index >= 0 && *index < rows.size() ? rows[*index].toJson() : QJsonObject();
  };
  DocumentRowEditor::Options options{
      .title = retention ? QStringLiteral("Detalle de retención") : QStringLiteral("Impuesto del sustento"),
      .row = retention ? shown(model->retentions()) : shown(model->supportTaxes()),
      .fields = retention ? DocumentRowEditor::retentionFields() : DocumentRowEditor::supportTaxFields()};
  // What a withholding retains is its total; its support taxes only describe the invoice.
  if (retention) {
    setRoom(options, index, QStringLiteral("base"));
    // Asked by tax code, as the limit on the base depends on the code in the row. No value means
    // that there is no limit to apply, which is also the answer once the model is gone.
    options.baseLimit = [model = QPointer<DocumentFormModel>(model)](const QString& code) -> std::optional<double> {
      return model ? model->retentionBaseLimit(code) : std::nullopt;
    };
  }
  const std::optional<QJsonObject> edited = co_await openDialog(new DocumentRowEditor(options));
  if (!self || !edited) co_return;
  // The JSON goes back to the row type it came from and is saved under the same index, empty for a
  // new row.
  if (retention) {
    model->saveRetention(index, DocumentRetentionRow::fromJson(*edited));
  } else {
    model->saveSupportTax(index, DocumentSupportTaxRow::fromJson(*edited));
  }
}

}  // namespace tallora
