/*
 * Stacks a label, a line edit and a message line, and keeps their error and visibility states in
 * step. validate passes the result of the check to showError, which stores the message and updates
 * the message line and the outline together. Whether the text is hidden is recorded only in the
 * line edit's echo mode, which the toggle and the eye icon both read.
 */
#include "features/auth/presentation/widgets/app_text_field.h"

#include "features/auth/presentation/theme/signin_style.h"
#include "presentation/theme/material_icons.h"

#include <QAction>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

namespace tallora {

AppTextField::AppTextField(const QString& label, char16_t leadingIcon, QWidget* parent)
    : QWidget(parent), label_(new QLabel(label, this)), input_(new QLineEdit(this)), message_(new QLabel(this)) {
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(6);
  label_->setProperty("textRole", "fieldLabel");
  label_->setBuddy(input_);
  input_->setProperty("appField", true);
  input_->setAccessibleName(label);
  // Icons by role take the theme on screen when they are drawn: this field
  // is not in its window yet.
  input_->addAction(MaterialIcons::icon(leadingIcon, ColorRole::onSurfaceVariant), QLineEdit::LeadingPosition);
  message_->setProperty("textRole", "fieldError");
  message_->setWordWrap(true);
  message_->hide();
  column->addWidget(label_);
  column->addWidget(input_);
  column->addWidget(message_);
  // Focus given to the whole widget goes on to the line edit.
  setFocusProxy(input_);
  connect(input_, &QLineEdit::returnPressed, this, &AppTextField::submitted);
}

QString AppTextField::text() const { return input_->text(); }

// Does not run the check, so a message already shown stays until the next validate.
void AppTextField::setText(const QString& text) { input_->setText(text); }

void AppTextField::setHint(const QString& hint) { input_->setPlaceholderText(hint); }

bool AppTextField::validate() {
  // Without a check any text is valid, and a message from before is cleared.
  showError(check_ ? check_(input_->text()) : std::nullopt);
  return !error_;
}

void AppTextField::showError(const std::optional<QString>& message) {
  error_ = message;
  message_->setText(message.value_or(QString()));
  message_->setVisible(message.has_value());
  input_->setProperty("fieldState", message ? "error" : "normal");
  // The outline depends on a property, and the style has to be applied again for the change to
  // show.
  SigninStyle::repolish(input_);
}

void AppTextField::makeObscurable(bool openEyeWhileHidden) {
  // A second call changes nothing, not even the eye's meaning, and so adds no second button.
  if (visibilityAction_) return;
  openEyeWhileHidden_ = openEyeWhileHidden;
  input_->setEchoMode(QLineEdit::Password);
  input_->setInputMethodHints(Qt::ImhHiddenText | Qt::ImhSensitiveData | Qt::ImhNoPredictiveText);
  visibilityAction_ = input_->addAction(QIcon(), QLineEdit::TrailingPosition);
  visibilityAction_->setObjectName(QStringLiteral("VisibilityToggle"));
  connect(visibilityAction_, &QAction::triggered, this, &AppTextField::toggleObscured);
  updateVisibilityIcon();
}

bool AppTextField::isObscured() const { return input_->echoMode() == QLineEdit::Password; }

void AppTextField::toggleObscured() {
  input_->setEchoMode(isObscured() ? QLineEdit::Normal : QLineEdit::Password);
  updateVisibilityIcon();
}

void AppTextField::updateVisibilityIcon() {
  const bool hidden = isObscured();
  // Equal values give the open eye. With the default false, hidden text shows the crossed-out eye
  // and visible text the open one; true swaps them. The tooltip ignores this choice and names what
  // a click will do.
  const bool openEye = hidden == openEyeWhileHidden_;
  visibilityAction_->setIcon(
      MaterialIcons::icon(openEye ? MaterialIcons::visibility : MaterialIcons::visibilityOff, ColorRole::onSurfaceVariant));
  visibilityAction_->setToolTip(hidden ? QStringLiteral("Mostrar contraseña") : QStringLiteral("Ocultar contraseña"));
}

}  // namespace tallora
