/*
 * Wraps a combo box with a label above and a message or helper line below. Two kinds of error are
 * kept apart: the one validate() gets from the validator, and the one the caller sets with
 * setErrorText. Every change to either, or to the helper, ends in refreshMessage(), which decides
 * what is shown. A user's choice leaves as the chosen signal, while setItems and setValue change
 * the combo box silently.
 */
#include "presentation/widgets/form/product_form_dropdown.h"

#include "presentation/theme/app_theme.h"
#include "presentation/theme/material_icons.h"
#include "presentation/theme/text_style.h"

#include <QAbstractItemView>
#include <QAbstractScrollArea>
#include <QCoreApplication>
#include <QSignalBlocker>
#include <QStyle>
#include <QVBoxLayout>

namespace tallora {

// A glyph of 0 means no prefix icon.
ProductFormDropdown::ProductFormDropdown(const QString& label, QWidget* parent) : ProductFormDropdown(label, 0, parent) {}

ProductFormDropdown::ProductFormDropdown(const QString& label, char16_t prefixIcon, QWidget* parent)
    : QWidget(parent),
      label_(new QLabel(label, this)),
      combo_(new QComboBox(this)),
      message_(new QLabel(this)),
      helper_(new QLabel(this)) {
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(4);
  label_->setProperty("textRole", "fieldLabel");
  combo_->setObjectName(QStringLiteral("ProductFormDropdownBox"));
  combo_->setMinimumHeight(44);
  // Long names are cut with an ellipsis instead of widening the field.
  combo_->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
  combo_->setMinimumContentsLength(8);
  combo_->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
  combo_->view()->setTextElideMode(Qt::ElideRight);
  // The open list is at most 360 high.
  combo_->setMaxVisibleItems(9);
  // The wheel changes the value only once the user has put the focus on it (click or Tab).
  combo_->setFocusPolicy(Qt::StrongFocus);
  combo_->installEventFilter(this);
  if (prefixIcon) {
    combo_->setProperty("prefixIcon", true);
    combo_->setIconSize(QSize(18, 18));
  }
  // Kept because the icon is drawn by the items themselves, so setItems needs it each time it
  // fills the list.
  prefixIcon_ = prefixIcon;
  message_->setObjectName(QStringLiteral("ProductFormFieldMessage"));
  message_->setWordWrap(true);
  message_->setVisible(false);
  helper_->setObjectName(QStringLiteral("ProductFormFieldHelper"));
  setTextLook(helper_, {TextStyle::caption, std::nullopt, ColorRole::onSurfaceVariant});
  helper_->setWordWrap(true);
  helper_->setVisible(false);
  column->addWidget(label_);
  column->addWidget(combo_);
  column->addWidget(message_);
  column->addWidget(helper_);
  // activated comes only from the user, and also when the current item is picked again, so even
  // that clears the validation error and emits chosen.
  connect(combo_, &QComboBox::activated, this, [this](int index) {
    validationError_.reset();
    refreshMessage();
    emit chosen(combo_->itemData(index));
  });
}

void ProductFormDropdown::setItems(const QList<std::pair<QVariant, QString>>& items, const QVariant& selected) {
  const QSignalBlocker quiet(combo_);
  // Read before the list is emptied, so that refilling it with the same value selected keeps the
  // validation message.
  const QVariant before = value();
  combo_->clear();
  const QIcon icon = prefixIcon_ ? MaterialIcons::icon(prefixIcon_, ColorRole::onSurfaceVariant)
                                 : QIcon();
  for (const auto& [value, text] : items) combo_->addItem(icon, text, value);
  // An invalid variant, or a value missing from the items, gives index -1, which leaves the box
  // with nothing selected.
  combo_->setCurrentIndex(selected.isValid() ? combo_->findData(selected) : -1);
  if (value() != before) validationError_.reset();
  refreshMessage();
}

void ProductFormDropdown::setValue(const QVariant& selected) {
  const QSignalBlocker quiet(combo_);
  const QVariant before = value();
  combo_->setCurrentIndex(selected.isValid() ? combo_->findData(selected) : -1);
  // A new value is a fresh field: the old value's validation message goes.
  if (value() != before) validationError_.reset();
  refreshMessage();
}

void ProductFormDropdown::setHelperText(const std::optional<QString>& helper) {
  helper_->setText(helper.value_or(QString()));
  refreshMessage();
}

void ProductFormDropdown::setErrorText(const std::optional<QString>& error) {
  // A blank text counts as no error, otherwise an empty message line would show and the box would
  // be marked.
  errorText_ = error && !error->trimmed().isEmpty() ? error : std::nullopt;
  refreshMessage();
}

bool ProductFormDropdown::validate() {
  // Without a validator the field passes. The caller's errorText_ stays on show but does not
  // affect the result.
  validationError_ = validator_ ? validator_(value()) : std::nullopt;
  refreshMessage();
  return !validationError_.has_value();
}

QString ProductFormDropdown::shownMessage() const {
  // Asks for visibility relative to this field, so the answer holds even before the window is
  // shown.
  return message_->isVisibleTo(this) ? message_->text() : QString();
}

void ProductFormDropdown::refreshMessage() {
  // The validator's error wins over the caller's, which shows again once the first is reset.
  const std::optional<QString> shown = validationError_ ? validationError_ : errorText_;
  message_->setText(shown.value_or(QString()));
  message_->setVisible(shown.has_value());
  // The helper gives way to an error and comes back when it is gone.
  helper_->setVisible(!shown && !helper_->text().isEmpty());
  combo_->setProperty("hasError", shown.has_value());
  // Style sheet rules that depend on a property are not applied again when it changes, so the box
  // is polished anew to pick up hasError.
  combo_->style()->unpolish(combo_);
  combo_->style()->polish(combo_);
}

// A wheel turned over a drop-down the user is not on scrolls the form around it.
bool ProductFormDropdown::eventFilter(QObject* watched, QEvent* event) {
  if (watched == combo_ && event->type() == QEvent::Wheel && !combo_->hasFocus()) {
    for (QWidget* current = parentWidget(); current; current = current->parentWidget()) {
      if (auto* scroll = qobject_cast<QAbstractScrollArea*>(current)) {
        QCoreApplication::sendEvent(scroll->viewport(), event);
        break;
      }
    }
    // Stops the event here, so the combo box does not change its value even when no scroll area
    // was found around the field.
    return true;
  }
  return QWidget::eventFilter(watched, event);
}

}  // namespace tallora
