#include "features/pos/presentation/widgets/pos_inline_price.h"

#include "features/pos/application/pos_number_input.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QLabel>
#include <QLineEdit>
#include <QStackedLayout>

namespace tallora {

PosInlinePrice::PosInlinePrice(QWidget* parent)
    : QWidget(parent), stack_(new QStackedLayout(this)), label_(new QLabel(this)), editor_(new QLineEdit(this)) {
  stack_->setContentsMargins(0, 0, 0, 0);
  label_->setObjectName(QStringLiteral("posPriceCell"));
  label_->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  label_->setFixedHeight(40);
  editor_->setObjectName(QStringLiteral("posPriceEditor"));
  editor_->setFixedHeight(40);
  editor_->setAlignment(Qt::AlignRight);
  editor_->installEventFilter(this);
  stack_->addWidget(label_);
  stack_->addWidget(editor_);
  connect(editor_, &QLineEdit::editingFinished, this, [this] { finishEditing(true); });
  setPrice(0);
  setEditable(true);
}

void PosInlinePrice::setPrice(double price) {
  price_ = price;
  label_->setText(QStringLiteral("$") + QString::number(price, 'f', 2));
}

void PosInlinePrice::setEditable(bool editable) {
  editable_ = editable;
  label_->setToolTip(editable ? QStringLiteral("Doble clic para cambiar el precio") : QStringLiteral("Precio unitario"));
  label_->setCursor(editable ? Qt::IBeamCursor : Qt::ArrowCursor);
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
  // The line beneath has a double click of its own.
  event->accept();
  startEditing();
}

bool PosInlinePrice::eventFilter(QObject* watched, QEvent* event) {
  if (watched == editor_ && event->type() == QEvent::KeyPress) {
    const int key = static_cast<QKeyEvent*>(event)->key();
    if (key == Qt::Key_Escape) {
      finishEditing(false);
      return true;
    }
    // Enter ends here: the line beneath would take it as its own.
    if (key == Qt::Key_Return || key == Qt::Key_Enter) {
      finishEditing(true);
      return true;
    }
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
