#include "features/pos/presentation/widgets/pos_inline_price.h"

#include "core/money/money_text.h"
#include "core/providers/provider_container.h"
#include "core/providers/provider_scope.h"
#include "features/pos/application/pos_number_input.h"
#include "features/pos/presentation/providers/pos_providers.h"
#include "presentation/theme/text_style.h"
#include "presentation/theme/theme_roles.h"
#include "presentation/widgets/amount_label.h"
#include "presentation/widgets/app_snack_bar.h"

#include <QFrame>
#include <QHideEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPointer>
#include <QStackedLayout>
#include <QTimer>

namespace tallora {
namespace {

constexpr int kCellWidth = 112;
constexpr int kCellHeight = 40;

}  // namespace

PosInlinePrice::PosInlinePrice(QWidget* parent)
    : QWidget(parent), stack_(new QStackedLayout(this)), label_(new AmountLabel(QString(), textFont(TextStyle::body, TextWeight::semibold), this)), frame_(new QFrame(this)),
      prefix_(new QLabel(QStringLiteral("$ "), frame_)), editor_(new QLineEdit(frame_)) {
  stack_->setContentsMargins(0, 0, 0, 0);
  label_->setObjectName(QStringLiteral("posPriceCell"));
  label_->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  label_->setFixedHeight(kCellHeight);
  frame_->setObjectName(QStringLiteral("posPriceEditorFrame"));
  frame_->setFixedHeight(kCellHeight);
  setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
  frame_->setProperty("invalid", false);
  auto* row = new QHBoxLayout(frame_);
  row->setContentsMargins(8, 0, 8, 0);
  row->setSpacing(0);
  prefix_->setObjectName(QStringLiteral("posPricePrefix"));
  editor_->setObjectName(QStringLiteral("posPriceEditor"));
  setTextStyle(prefix_, TextStyle::body, TextWeight::semibold);
  setTextStyle(editor_, TextStyle::body);
  editor_->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  editor_->setInputMethodHints(Qt::ImhFormattedNumbersOnly);
  editor_->installEventFilter(this);
  row->addWidget(prefix_);
  row->addWidget(editor_, 1);
  stack_->addWidget(label_);
  stack_->addWidget(frame_);
  // Typing again takes the red away.
  connect(editor_, &QLineEdit::textEdited, this, [this] { setInvalid(false); });
  // Enter is taken in the event filter; this is the focus leaving the field,
  // or the cell leaving the screen: a window that closes takes the focus
  // before anything in it is hidden, and is marked hidden by then.
  connect(editor_, &QLineEdit::editingFinished, this, [this] {
    if (!isEditing() || editor_->hasFocus()) return;
    isVisible() && !window()->isHidden() ? submit() : leave();
  });
  setPrice(0);
  setEditable(true);
}

void PosInlinePrice::setPrice(double price) {
  // While the cashier types, what was typed stays; the label follows at once.
  price_ = price;
  label_->setAmount(MoneyText::plainUnitPrice(price));
  updateGeometry();
}

QSize PosInlinePrice::sizeHint() const { return {std::max(kCellWidth, label_->sizeHint().width()), kCellHeight}; }

QSize PosInlinePrice::minimumSizeHint() const {
  return {std::max(kCellWidth, label_->minimumSizeHint().width()), kCellHeight};
}

void PosInlinePrice::setEditable(bool editable) {
  editable_ = editable;
  label_->setToolTip(editable ? QStringLiteral("Doble clic para cambiar el precio") : QStringLiteral("Precio unitario"));
  label_->setCursor(editable ? Qt::IBeamCursor : Qt::ArrowCursor);
  if (!editable && isEditing()) cancel();
}

bool PosInlinePrice::isEditing() const { return stack_->currentWidget() == frame_; }

void PosInlinePrice::startEditing() {
  if (!editable_ || isEditing()) return;
  setInvalid(false);
  editor_->setText(posUnitPriceText(price_));
  stack_->setCurrentWidget(frame_);
  editor_->setFocus(Qt::OtherFocusReason);
  editor_->selectAll();
}

void PosInlinePrice::mouseDoubleClickEvent(QMouseEvent* event) {
  QWidget::mouseDoubleClickEvent(event);
  // The line beneath has a double click of its own.
  event->accept();
  startEditing();
}

void PosInlinePrice::hideEvent(QHideEvent* event) {
  QWidget::hideEvent(event);
  // Off the screen (a line gone, the other layout) a refused entry cannot be
  // corrected: the price it showed before comes back, as with Escape. A
  // readable one is taken, as when the focus leaves. A minimised window keeps both.
  if (!event->spontaneous()) leave();
}

void PosInlinePrice::leave() {
  if (!isEditing()) return;
  if (readPosUnitPrice(editor_->text(), line_).value) {
    submit();
  } else {
    cancel();
  }
}

bool PosInlinePrice::eventFilter(QObject* watched, QEvent* event) {
  if (watched == editor_ && event->type() == QEvent::KeyPress) {
    const int key = static_cast<QKeyEvent*>(event)->key();
    if (key == Qt::Key_Escape) {
      cancel();
      return true;
    }
    // Enter ends here: the line beneath would take it as its own.
    if (key == Qt::Key_Return || key == Qt::Key_Enter) {
      submit();
      return true;
    }
  }
  return QWidget::eventFilter(watched, event);
}

void PosInlinePrice::submit() {
  // Hiding the editor moves the focus, which would submit again: one pass only.
  if (finishing_ || !isEditing()) return;
  const PosLineNumber read = readPosUnitPrice(editor_->text(), line_);
  const std::optional<double> value = read.value;
  if (!value) {
    setInvalid(true);
    QString reason = read.reason.isEmpty() ? QStringLiteral("no se puede leer") : read.reason;
    while (reason.endsWith(u'.')) reason.chop(1);
    holdSale(QStringLiteral("El precio escrito para %1 no se acepta: %2. Corrígelo o pulsa Esc para volver a %3.")
                 .arg(line_.name.trimmed(), reason, MoneyText::plainUnitPrice(price_)));
    // The reason for this text, not one still queued for an earlier entry.
    AppSnackBar::hideCurrent(this);
    if (!read.reason.isEmpty()) AppSnackBar::show(this, {.message = read.reason});
    // The focus may be on its way elsewhere: take it back once it got there.
    QTimer::singleShot(0, editor_, [self = QPointer<PosInlinePrice>(this)] {
      if (self && self->isEditing() && self->isVisible()) self->editor_->setFocus(Qt::OtherFocusReason);
    });
    return;
  }
  finishing_ = true;
  setInvalid(false);
  stack_->setCurrentWidget(label_);
  finishing_ = false;
  // The new price reaches the sale before checkout may go on.
  if (*value != price_) emit priceChanged(*value);
  holdSale({});
}

void PosInlinePrice::cancel() {
  if (finishing_ || !isEditing()) return;
  finishing_ = true;
  editor_->setText(posUnitPriceText(price_));
  setInvalid(false);
  editor_->clearFocus();
  stack_->setCurrentWidget(label_);
  finishing_ = false;
  holdSale({});
}

void PosInlinePrice::holdSale(const QString& reason) {
  if (reason == holdReason_) return;
  holdReason_ = reason;
  ProviderContainer* container = ProviderScope::maybeOf(this);
  if (!container) return;
  const auto sale = container->read(posProvider);
  reason.isEmpty() ? sale->releaseEntry(this) : sale->holdEntry(this, reason);
}

void PosInlinePrice::setInvalid(bool invalid) {
  if (invalid_ == invalid) return;
  invalid_ = invalid;
  setStyleFlag(frame_, "invalid", invalid);
}

}  // namespace tallora
