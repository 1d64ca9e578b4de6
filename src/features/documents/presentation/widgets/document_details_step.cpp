/*
 * Builds the form step that shows what a document will contain: a read-only summary for a
 * retention, or one editable card per detail line for the other kinds. The constructor reads the
 * model and creates the widgets in a single pass, so what they show, including whether they are
 * enabled, is the model's state at that moment. Control then flows out in two ways: removing a
 * line goes straight to the model, while adding or editing emits lineRequested and leaves the work
 * to whoever listens.
 */
#include "features/documents/presentation/widgets/document_details_step.h"

#include "core/json/json_reader.h"
#include "core/money/money_text.h"
#include "presentation/theme/app_theme.h"
#include "presentation/theme/material_icons.h"
#include "presentation/theme/text_style.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QJsonArray>
#include <QLabel>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace tallora {

using namespace document_form_parts;

// The outer layout is installed on this widget first, so cards and labels created without a parent
// gain one, and with it an owner, as they are added. The narrow flag changes only how each card
// arranges its figures and buttons.
DocumentDetailsStep::DocumentDetailsStep(DocumentFormModel* model, bool narrow, QWidget* parent)
    : DocumentFormStep(model, parent) {
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(12);
  const ElectronicDocumentKind kind = model_->kind();
  // A retention has no line cards, so the step ends here with the summary. The notice needs a
  // locked model that is not submitting; while a submission runs, the lock alone does not bring it
  // up.
  if (kind == ElectronicDocumentKind::retention) {
    layout->addWidget(retentionSummary());
    if (model_->locked() && !model_->submitting()) layout->addWidget(keptRequestNotice());
    return;
  }
  const bool locked = model_->locked();
  const QList<QJsonObject>& lines = model_->lines();
  auto* head = new QHBoxLayout;
  head->addWidget(textLabel(
      kind == ElectronicDocumentKind::debit ? QStringLiteral("Motivos y valores") : QStringLiteral("Detalles"),
      {.style = TextStyle::subtitle}));
  if (!lines.isEmpty()) {
    auto* count = new QLabel(QString::number(lines.size()));
    count->setObjectName(QStringLiteral("DetailsCount"));
    AppTheme::setThemedStyleSheet(count, QStringLiteral("background:@accentSoft;color:@onAccentContainer;border-radius:9px;padding:1px 7px"));
    head->addWidget(count);
  }
  head->addStretch();
  layout->addLayout(head);
  auto* hint = new QLabel(QStringLiteral("Revisa cantidades, precios e IVA. Los totales definitivos los calcula el servidor."));
  hint->setWordWrap(true);
  hint->setProperty("textRole", "muted");
  layout->addWidget(hint);
  const bool mayAdd = model_->canAddLines();
  // The index i ties a card to its line: it is used for the line's value and captured by both
  // buttons. It stays right only while the list keeps the order it had when the cards were built.
  for (int i = 0; i < lines.size(); ++i) {
    const QJsonObject& line = lines[i];
    auto* card = new QFrame;
    card->setObjectName(QStringLiteral("DetailLineCard"));
    auto* cardLayout = new QVBoxLayout(card);
    cardLayout->setContentsMargins(0, 8, 0, 8);
    cardLayout->setSpacing(6);
    auto* row = new QHBoxLayout;
    cardLayout->addLayout(row);
    const QString lineKind = model_->lineKind(line);
    auto* icon = new QLabel(MaterialIcons::glyph(lineKind == u"service"   ? 0xe8f9
                                                 : lineKind == u"product" ? 0xe8cc
                                                                          : MaterialIcons::description));
    icon->setFont(MaterialIcons::font(22));
    setTextColor(icon, lineKind == u"service"   ? ColorRole::pending
                       : lineKind == u"product" ? ColorRole::accent
                                                : ColorRole::onSurfaceVariant);
    auto* texts = new QVBoxLayout;
    const QString description = rowText(line, "description");
    auto* name = textLabel(description.isEmpty() ? QStringLiteral("Detalle") : description, {.weight = TextWeight::bold});
    name->setWordWrap(true);
    texts->addWidget(name);
    texts->addWidget(new QLabel(rowText(line, "quantity") + QStringLiteral(" × ") + rowText(line, "unitPrice")));
    // One tax entry with the IVA code is enough, whatever else the line carries. Codes are
    // compared as trimmed text, and a missing or empty taxes array leaves the chip at pending.
    bool taxed = false;
    for (const QJsonValue& tax : line.value(QStringLiteral("taxes")).toArray()) {
      taxed = taxed || json::textForm(tax.toObject().value(QStringLiteral("code"))).trimmed() == DocumentFormModel::kIvaCode;
    }
    auto* chip = new QLabel(taxed ? QStringLiteral("IVA configurado") : QStringLiteral("IVA pendiente"));
    chip->setObjectName(QStringLiteral("IvaChip"));
    AppTheme::setThemedStyleSheet(
        chip, taxed ? QStringLiteral("background:@authorizedSoft;color:@authorized;border-radius:8px;padding:2px 8px")
                    : QStringLiteral("background:@warningSoft;color:@warning;border-radius:8px;padding:2px 8px"));
    auto* total = textLabel(MoneyText::format(model_->lineValue(i)), {.weight = TextWeight::bold});
    auto* edit = iconButton(MaterialIcons::edit, QStringLiteral("Editar detalle"));
    auto* remove = iconButton(MaterialIcons::deleteOutline, QStringLiteral("Quitar detalle"));
    setTextColor(remove, ColorRole::danger);
    edit->setEnabled(!locked);
    remove->setEnabled(!locked);
    connect(edit, &QToolButton::clicked, this, [this, i] { emit lineRequested(i); });
    // The model is both the receiver and the captured pointer, so this handler does not touch the
    // step itself.
    connect(remove, &QToolButton::clicked, model_, [model = model_, i] { model->removeLine(i); });
    row->addWidget(icon, 0, Qt::AlignTop);
    row->addLayout(texts, 1);
    // Narrow, the figures and buttons take a row of their own under the name.
    QHBoxLayout* figures = row;
    // The indent equals the icon's width plus the row's spacing, which lines the figures up with
    // the name above: an icon 24 wide and a spacing of 6 give 30. The stretch after the chip
    // pushes the total and buttons to the right edge. In the wide layout figures is still row, so
    // the same calls below append to the first row.
    if (narrow) {
      figures = new QHBoxLayout;
      cardLayout->addLayout(figures);
      figures->addSpacing(icon->sizeHint().width() + row->spacing());
    }
    figures->addWidget(chip, 0, Qt::AlignVCenter);
    if (narrow) figures->addStretch(1);
    figures->addWidget(total);
    figures->addWidget(edit);
    figures->addWidget(remove);
    layout->addWidget(card);
  }
  // With no lines the add button exists only when adding is allowed and the model is unlocked.
  // Once there are lines, a lock disables the button instead of leaving it out.
  if (lines.isEmpty()) {
    auto* empty = new QFrame;
    empty->setObjectName(QStringLiteral("DetailsEmpty"));
    auto* emptyLayout = new QVBoxLayout(empty);
    emptyLayout->addWidget(textLabel(QStringLiteral("Sin detalles"), {.weight = TextWeight::bold}), 0, Qt::AlignHCenter);
    const bool offer = mayAdd && !locked;
    emptyLayout->addWidget(new QLabel(offer ? QStringLiteral("Agrega el primer detalle del documento.")
                                            : QStringLiteral("Este documento hereda los detalles de la factura.")),
                           0, Qt::AlignHCenter);
    if (offer) {
      auto* add = new QPushButton(QStringLiteral("Agregar detalle"));
      add->setProperty("variant", "filled");
      // An empty optional asks for a new line, where the edit buttons pass the index of an
      // existing one.
      connect(add, &QPushButton::clicked, this, [this] { emit lineRequested(std::nullopt); });
      emptyLayout->addWidget(add, 0, Qt::AlignHCenter);
    }
    layout->addWidget(empty);
  } else if (mayAdd) {
    auto* add = new QPushButton(QStringLiteral("Agregar detalle"));
    add->setProperty("variant", "outlined");
    add->setEnabled(!locked);
    connect(add, &QPushButton::clicked, this, [this] { emit lineRequested(std::nullopt); });
    layout->addWidget(add);
  }
  if (documentKindHasDataStep(kind) && locked && !model_->submitting()) layout->addWidget(keptRequestNotice());
}

// Returns a frame without a parent; the caller must place it in a layout, which takes it over. An
// empty list yields the title and a hint pointing to the step where retentions are entered.
QWidget* DocumentDetailsStep::retentionSummary() {
  // What is withheld, row by row, before it is issued.
  auto* box = new QFrame;
  box->setObjectName(QStringLiteral("RetentionSummary"));
  auto* layout = new QVBoxLayout(box);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(8);
  layout->addWidget(textLabel(QStringLiteral("Resumen de la retención"), {.style = TextStyle::subtitle}));
  const QList<DocumentRetentionRow>& rows = model_->retentions();
  if (rows.isEmpty()) {
    auto* empty = new QLabel(QStringLiteral("Agrega las retenciones en el paso «Datos»."));
    empty->setWordWrap(true);
    layout->addWidget(empty);
    return box;
  }
  for (const DocumentRetentionRow& row : rows) {
    auto* line = new QHBoxLayout;
    // The rate is printed as stored with a percent sign after it, so a rate of 10 reads as 10% of
    // the base. The withheld amount comes from the row's own retained(), not from a calculation
    // here.
    auto* name = new QLabel(QStringLiteral("Código ") + row.retentionCode + QStringLiteral(" · ") +
                            json::textForm(row.rate) + QStringLiteral("% de ") + MoneyText::format(row.base));
    name->setObjectName(QStringLiteral("RetentionLine"));
    line->addWidget(name, 1);
    line->addWidget(textLabel(MoneyText::format(row.retained()), {.weight = TextWeight::bold}));
    layout->addLayout(line);
  }
  return box;
}


}  // namespace tallora
