#include "presentation/widgets/form/product_form_dropdown.h"

#include <QSignalBlocker>
#include <QVBoxLayout>

namespace tallora {

ProductFormDropdown::ProductFormDropdown(const QString& label, QWidget* parent)
    : QWidget(parent), label_(new QLabel(label, this)), combo_(new QComboBox(this)), message_(new QLabel(this)) {
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(4);
  label_->setProperty("textRole", "fieldLabel");
  combo_->setObjectName(QStringLiteral("ProductFormDropdownBox"));
  combo_->setMinimumHeight(44);
  message_->setObjectName(QStringLiteral("ProductFormFieldMessage"));
  message_->setWordWrap(true);
  message_->setVisible(false);
  column->addWidget(label_);
  column->addWidget(combo_);
  column->addWidget(message_);
  connect(combo_, &QComboBox::activated, this, [this](int index) { emit chosen(combo_->itemData(index)); });
}

void ProductFormDropdown::setItems(const QList<std::pair<QVariant, QString>>& items, const QVariant& selected) {
  const QSignalBlocker quiet(combo_);
  combo_->clear();
  for (const auto& [value, text] : items) combo_->addItem(text, value);
  combo_->setCurrentIndex(std::max(0, combo_->findData(selected)));
}

void ProductFormDropdown::setErrorText(const std::optional<QString>& error) {
  const bool shown = error && !error->trimmed().isEmpty();
  message_->setText(shown ? *error : QString());
  message_->setVisible(shown);
}

QString ProductFormDropdown::shownMessage() const {
  return message_->isVisibleTo(this) ? message_->text() : QString();
}

}  // namespace tallora
