#include "presentation/widgets/form/product_form_field.h"

#include "presentation/theme/app_theme.h"
#include "presentation/theme/material_icons.h"

#include <QEvent>
#include <QGraphicsOpacityEffect>
#include <QStyle>
#include <QVBoxLayout>

namespace tallora {

ProductFormField::ProductFormField(const QString& label, char16_t prefixIcon, QWidget* parent)
    : QWidget(parent), label_(new QLabel(label, this)), edit_(new QLineEdit(this)), message_(new QLabel(this)) {
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(4);
  label_->setProperty("textRole", "fieldLabel");
  edit_->setObjectName(QStringLiteral("ProductFormFieldEdit"));
  edit_->setMinimumHeight(44);
  if (prefixIcon) {
    edit_->addAction(MaterialIcons::icon(prefixIcon, AppTheme::themeOf(this).scheme.onSurfaceVariant),
                     QLineEdit::LeadingPosition);
  }
  message_->setObjectName(QStringLiteral("ProductFormFieldMessage"));
  message_->setWordWrap(true);
  message_->setVisible(false);
  column->addWidget(label_);
  column->addWidget(edit_);
  column->addWidget(message_);
  connect(edit_, &QLineEdit::textEdited, this, &ProductFormField::changed);
  connect(edit_, &QLineEdit::returnPressed, this, [this] { emit submitted(edit_->text()); });
}

void ProductFormField::setLabel(const QString& label) { label_->setText(label); }

void ProductFormField::setErrorText(const std::optional<QString>& error) {
  errorText_ = error && !error->trimmed().isEmpty() ? error : std::nullopt;
  refreshMessage();
}

bool ProductFormField::validate() {
  validationError_ = validator_ ? validator_(edit_->text()) : std::nullopt;
  refreshMessage();
  return !validationError_.has_value();
}

QString ProductFormField::shownMessage() const { return message_->isVisibleTo(this) ? message_->text() : QString(); }

void ProductFormField::refreshMessage() {
  const std::optional<QString> shown = validationError_ ? validationError_ : errorText_;
  message_->setText(shown.value_or(QString()));
  message_->setVisible(shown.has_value());
  edit_->setProperty("hasError", shown.has_value());
  edit_->style()->unpolish(edit_);
  edit_->style()->polish(edit_);
}

void ProductFormField::changeEvent(QEvent* event) {
  if (event->type() == QEvent::EnabledChange) {
    // A disabled field shows at 45 % opacity.
    if (isEnabled()) {
      edit_->setGraphicsEffect(nullptr);
    } else {
      auto* fade = new QGraphicsOpacityEffect(edit_);
      fade->setOpacity(0.45);
      edit_->setGraphicsEffect(fade);
    }
  }
  QWidget::changeEvent(event);
}

}  // namespace tallora
