#include "features/pos/presentation/widgets/pos_inline_price.h"

#include "features/pos/application/pos_number_input.h"

#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QStackedLayout>

namespace tallora {

PosInlinePrice::PosInlinePrice(QWidget* parent)
    : QWidget(parent), stack_(new QStackedLayout(this)), label_(new QLabel(this)), editor_(new QLineEdit(this)) {
  stack_->setContentsMargins(0, 0, 0, 0);
  label_->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  label_->setToolTip(QStringLiteral("Doble clic para editar el precio"));
  editor_->setAlignment(Qt::AlignRight);
  editor_->installEventFilter(this);
  stack_->addWidget(label_);
  stack_->addWidget(editor_);
  connect(editor_, &QLineEdit::returnPressed, this, [this] { finishEditing(true); });
  connect(editor_, &QLineEdit::editingFinished, this, [this] { finishEditing(true); });
  setPrice(0);
}

void PosInlinePrice::setPrice(double price) {
  price_ = price;
  label_->setText(QStringLiteral("$") + QString::number(price, 'f', 2));
}

void PosInlinePrice::setEditable(bool editable) {
  editable_ = editable;
  if (!editable && isEditing()) finishEditing(false);
}

bool PosInlinePrice::isEditing() const { return stack_->currentWidget() == editor_; }

void PosInlinePrice::startEditing() {
  if (!editable_ || isEditing()) return;
  editor_->setText(QString::number(price_, 'f', 2));
  stack_->setCurrentWidget(editor_);
  editor_->setFocus(Qt::OtherFocusReason);
  editor_->selectAll();
}

void PosInlinePrice::mouseDoubleClickEvent(QMouseEvent* event) {
  QWidget::mouseDoubleClickEvent(event);
  startEditing();
}

bool PosInlinePrice::eventFilter(QObject* watched, QEvent* event) {
  if (watched == editor_ && event->type() == QEvent::KeyPress &&
      static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape) {
    finishEditing(false);
    return true;
  }
  return QWidget::eventFilter(watched, event);
}

void PosInlinePrice::finishEditing(bool confirm) {
  // Enter also ends the editing, and hiding the editor moves the focus: one pass only.
  if (finishing_ || !isEditing()) return;
  finishing_ = true;
  const auto value = confirm ? parsePosDecimal(editor_->text()) : std::nullopt;
  stack_->setCurrentWidget(label_);
  finishing_ = false;
  if (value && *value >= 0 && *value != price_) emit priceChanged(*value);
}

}  // namespace tallora
