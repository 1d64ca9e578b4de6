/*
 * Gives the steps of the document form their shared inputs and layout parts. The makers fill each
 * input from the model, write the user's changes back to it and register the widget in two lists:
 * `inputs_`, which `input` and `validate` go through, and `lockable_`, which `applyLock` turns on
 * or off. Text and date fields enter both lists, dropdowns the second alone. A step therefore
 * makes its widgets first and applies the lock after them. The free functions at the end build
 * plain widgets that know nothing of the model.
 */
#include "features/documents/presentation/widgets/document_form_step.h"

#include "core/json/json_reader.h"
#include "core/text/decimal_input.h"
#include "presentation/theme/app_theme.h"
#include "presentation/theme/material_icons.h"
#include "presentation/theme/text_style.h"
#include "presentation/widgets/form/product_form_dropdown.h"
#include "presentation/widgets/form/product_form_field.h"

#include <QAction>
#include <QCalendarWidget>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QRegularExpression>
#include <QToolButton>
#include <QVBoxLayout>

namespace tallora {

DocumentFormStep::DocumentFormStep(DocumentFormModel* model, QWidget* parent) : QWidget(parent), model_(model) {}

ProductFormField* DocumentFormStep::input(const QString& key) const {
  for (const auto& [name, field] : inputs_) {
    if (name == key) return field;
  }
  return nullptr;
}

bool DocumentFormStep::validate() {
  bool valid = true;
  // The call stands before `&& valid` on purpose: the other way round, the first failure would
  // stop the rest from being validated, and the user would see one message at a time.
  for (const auto& [name, field] : inputs_) valid = field->validate() && valid;
  return valid;
}

void DocumentFormStep::applyLock() {
  // Covers what is registered at the time of the call; a widget added to the list later keeps its
  // state until the next call.
  for (QWidget* widget : lockable_) widget->setEnabled(!model_->locked());
}

// The validator checks in order: emptiness, then the number, then the pattern. An optional field
// left blank passes before the other two are tried.
ProductFormField* DocumentFormStep::textField(const QString& key, const QString& label, bool optional,
                                              std::optional<int> maxLength, const QString& pattern, bool numeric) {
  auto* field = new ProductFormField(label);
  // Filled before `changed` is connected below, so showing the model's value does not write it
  // back.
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
      // Both get one message in the form's words; other failed readings, such as too many digits,
      // use the reading's own message.
      if (reading.status == DecimalReading::Status::invalid || reading.status == DecimalReading::Status::negative) {
        return QStringLiteral("Ingresa un número positivo");
      }
      if (!reading.ok()) return reading.message();
    }
    // Anchored, so the whole trimmed text has to match: a pattern of three digits accepts 001 and
    // refuses 0012.
    if (!pattern.isEmpty() && !QRegularExpression(QRegularExpression::anchoredPattern(pattern)).match(trimmed).hasMatch()) {
      return QStringLiteral("Formato inválido");
    }
    return std::nullopt;
  });
  // The lambda holds the model and the key, never the step, and Qt drops the connection when
  // either the field or the model is destroyed.
  connect(field, &ProductFormField::changed, model_, [model = model_, key](const QString& text) {
    model->setField(key, text);
  });
  inputs_.append({key, field});
  lockable_ << field;
  return field;
}

ProductFormField* DocumentFormStep::dateField(const QString& key, const QString& label, bool allowFuture) {
  auto* field = new ProductFormField(label);
  field->setText(model_->field(key));
  // Typing is off, so a new date comes from the calendar alone; its range is what keeps out dates
  // that are not allowed, since the validator only asks for a readable ISO date.
  field->lineEdit()->setReadOnly(true);
  field->setValidator([](const QString& text) -> std::optional<QString> {
    if (!QDate::fromString(text.trimmed(), Qt::ISODate).isValid()) return QStringLiteral("Selecciona una fecha");
    return std::nullopt;
  });
  // At the field's end, where the field keeps its date clear of it.
  QAction* pick = field->lineEdit()->addAction(MaterialIcons::icon(0xebcc, ColorRole::onSurfaceVariant),
                                               QLineEdit::TrailingPosition);
  pick->setToolTip(label);
  connect(pick, &QAction::triggered, this, [model = model_, field, key, allowFuture] {
    // Made anew at each click and deleted when it closes, whether a day was picked or the popup
    // was dismissed by a click outside.
    auto* calendar = new QCalendarWidget(field);
    calendar->setAttribute(Qt::WA_DeleteOnClose);
    calendar->setWindowFlag(Qt::Popup);
    calendar->setMinimumDate(QDate(2000, 1, 1));
    // Worked out when the calendar opens, so "today" is still right on a form left open past
    // midnight.
    calendar->setMaximumDate(allowFuture ? QDate(2100, 1, 1) : QDate::currentDate());
    const QDate current = QDate::fromString(field->text(), Qt::ISODate);
    // An empty or unreadable field opens the calendar on today.
    calendar->setSelectedDate(current.isValid() ? current : QDate::currentDate());
    connect(calendar, &QCalendarWidget::clicked, field, [model, field, key, calendar](const QDate& date) {
      field->setText(date.toString(Qt::ISODate));
      // Date fields have no `changed` connection to the model, so the pick is written to both
      // here; without this line the field would show a date the model does not hold.
      model->setField(key, date.toString(Qt::ISODate));
      calendar->close();
    });
    calendar->move(field->mapToGlobal(QPoint(0, field->height())));
    calendar->show();
  });
  inputs_.append({key, field});
  lockable_ << field;
  return field;
}

// The entries pair a code with the text shown for it, and `onChosen` receives the code. The
// dropdown is left out of `inputs_`, so `validate` does not check it and `input` does not find it.
QWidget* DocumentFormStep::select(const QString& label, const QList<std::pair<QString, QString>>& entries,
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

namespace document_form_parts {

QString rowText(const QJsonObject& row, const char* key) {
  const QJsonValue value = row.value(QLatin1String(key));
  return value.isUndefined() || value.isNull() ? QString() : json::textForm(value);
}

QToolButton* iconButton(char16_t icon, const QString& tooltip) {
  auto* button = new QToolButton;
  // The glyph is ordinary text in the icon font, so the font set next is what makes it show as an
  // icon.
  button->setText(MaterialIcons::glyph(icon));
  button->setFont(MaterialIcons::font(20));
  button->setToolTip(tooltip);
  button->setAutoRaise(true);
  button->setProperty("variant", "icon");
  return button;
}

// The layouts take the inputs as children of the box, while the box itself has no parent until the
// caller places it.
QWidget* section(const QString& title, const QString& subtitle, const QList<QWidget*>& inputs) {
  auto* box = new QFrame;
  box->setObjectName(QStringLiteral("DocumentSection"));
  auto* layout = new QVBoxLayout(box);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(16);
  auto* head = new QVBoxLayout;
  head->setSpacing(2);
  head->addWidget(textLabel(title, {.style = TextStyle::subtitle}));
  auto* sub = new QLabel(subtitle);
  sub->setWordWrap(true);
  sub->setProperty("textRole", "muted");
  head->addWidget(sub);
  layout->addLayout(head);
  for (QWidget* input : inputs) layout->addWidget(input);
  return box;
}

QWidget* twoColumns(QWidget* first, QWidget* second, bool narrow) {
  auto* box = new QWidget;
  // The cast gives both branches of the conditional one type; the horizontal layout then converts
  // by itself.
  QBoxLayout* layout = narrow ? static_cast<QBoxLayout*>(new QVBoxLayout(box)) : new QHBoxLayout(box);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(narrow ? 16 : 12);
  // Equal stretch gives both inputs the same share of the width when they stand side by side.
  layout->addWidget(first, 1);
  layout->addWidget(second, 1);
  return box;
}

QLabel* keptRequestNotice() {
  auto* notice = new QLabel(QStringLiteral(
      "Se conserva la misma solicitud para reintentar sin duplicar el comprobante. Si deseas cambiar datos, "
      "consulta primero el listado para verificar si se creó."));
  notice->setWordWrap(true);
  return notice;
}

}  // namespace document_form_parts
}  // namespace tallora
