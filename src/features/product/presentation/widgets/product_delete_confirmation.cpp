/*
 * Asks the user to confirm a deletion, runs it and reports the outcome. The widget holds the
 * state: confirm starts a detached coroutine that awaits the delete action, then either emits
 * closed or shows the error and enables the buttons for another try. The presenter wraps the
 * widget in a bottom sheet on a phone platform or in a dialog elsewhere, and turns closed into the
 * awaited bool. The flags deleting_ and done_ keep a second press from starting another deletion
 * or closing twice.
 */
#include "features/product/presentation/widgets/product_delete_confirmation.h"

#include "core/async/detached.h"
#include "features/product/presentation/widgets/product_platform.h"
#include "presentation/theme/app_theme.h"
#include "presentation/theme/material_icons.h"
#include "presentation/theme/text_style.h"
#include "presentation/widgets/app_bottom_sheet.h"
#include "presentation/widgets/barrier_dialog.h"
#include "presentation/widgets/error_card.h"
#include "presentation/widgets/overlay_host.h"

#include <QDialog>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace tallora {

// Trimmed first, so a code of only spaces counts as absent. Code "A1" with category "Bebidas"
// gives "A1 · Bebidas"; with a blank category it gives "A1", and with both blank the product type
// stands in.
QString ProductDeleteConfirmation::secondaryLine(const ProductSummary& product) {
  const QString code = product.codeMain.trimmed();
  const QString category = product.categoryName.trimmed();
  if (!code.isEmpty() && !category.isEmpty()) return code + QStringLiteral(" · ") + category;
  if (!code.isEmpty()) return code;
  if (!category.isEmpty()) return category;
  return product.service ? QStringLiteral("Servicio") : QStringLiteral("Producto");
}

ProductDeleteConfirmation::ProductDeleteConfirmation(ProductSummary product, ProductDeleteAction onDelete,
                                                     QWidget* parent)
    : QWidget(parent), product_(std::move(product)), onDelete_(std::move(onDelete)) {
  setObjectName(QStringLiteral("ProductDeleteConfirmation"));
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(24, 24, 24, 24);
  column->setSpacing(14);

  auto* tile = new QLabel(MaterialIcons::glyph(MaterialIcons::deleteOutline), this);
  tile->setFont(MaterialIcons::font(26));
  tile->setFixedSize(48, 48);
  tile->setAlignment(Qt::AlignCenter);
  AppTheme::setThemedStyleSheet(tile, QStringLiteral("color: @error; background: @errorContainer; border-radius: 14px;"));
  column->addWidget(tile, 0, Qt::AlignLeft);
  auto* title = new QLabel(QStringLiteral("Eliminar producto"), this);
  title->setObjectName(QStringLiteral("ProductDeleteTitle"));
  setTextStyle(title, TextStyle::title);
  column->addWidget(title);
  auto* text = new QLabel(QStringLiteral("Esta acción eliminará el producto seleccionado."), this);
  text->setProperty("textRole", "muted");
  text->setWordWrap(true);
  column->addWidget(text);

  // The product card.
  auto* card = new QFrame(this);
  card->setObjectName(QStringLiteral("ProductDeleteCard"));
  card->setProperty("outlinedBox", true);
  auto* cardRow = new QHBoxLayout(card);
  cardRow->setContentsMargins(12, 12, 12, 12);
  cardRow->setSpacing(12);
  auto* icon =
      new QLabel(MaterialIcons::glyph(product_.service ? MaterialIcons::work : MaterialIcons::inventory2), card);
  icon->setObjectName(QStringLiteral("ProductDeleteIcon"));
  icon->setProperty("service", product_.service);
  icon->setProperty("textRole", "iconTile");
  icon->setFont(MaterialIcons::font(22));
  icon->setFixedSize(42, 42);
  icon->setAlignment(Qt::AlignCenter);
  icon->setStyleSheet(QStringLiteral("border-radius: 12px;"));
  auto* texts = new QVBoxLayout;
  texts->setSpacing(2);
  auto* name = new QLabel(product_.name, card);
  name->setObjectName(QStringLiteral("ProductDeleteName"));
  name->setWordWrap(true);
  setTextStyle(name, TextStyle::caption, TextWeight::semibold);
  // Limits the wrapped name to about two lines, with 4 pixels to spare, so a long name can't
  // stretch the card.
  name->setMaximumHeight(name->fontMetrics().lineSpacing() * 2 + 4);
  auto* secondary = new QLabel(secondaryLine(product_), card);
  secondary->setObjectName(QStringLiteral("ProductDeleteSecondary"));
  secondary->setProperty("textRole", "muted");
  // An explicit small minimum replaces the one taken from the text, so a long line doesn't force
  // the card wider.
  secondary->setMinimumWidth(10);
  texts->addWidget(name);
  texts->addWidget(secondary);
  cardRow->addWidget(icon, 0, Qt::AlignTop);
  cardRow->addLayout(texts, 1);
  column->addWidget(card);

  errorBox_ = new ErrorCard(QMargins(12, 10, 12, 10), this);
  errorBox_->setObjectName(QStringLiteral("ProductDeleteError"));
  column->addWidget(errorBox_);

  actions_ = new QWidget(this);
  cancel_ = new QPushButton(QStringLiteral("Cancelar"), actions_);
  cancel_->setObjectName(QStringLiteral("ProductDeleteCancel"));
  cancel_->setProperty("variant", "outlined");
  delete_ = new QPushButton(actions_);
  delete_->setObjectName(QStringLiteral("ProductDeleteButton"));
  delete_->setProperty("variant", "danger");
  column->addWidget(actions_);
  connect(cancel_, &QPushButton::clicked, this, &ProductDeleteConfirmation::cancel);
  connect(delete_, &QPushButton::clicked, this, &ProductDeleteConfirmation::confirm);
  // Both calls need the buttons and the error box to exist: the first places the buttons, the
  // second gives the delete button its text and icon.
  relayoutActions();
  render();
}

// Derives the error box and both buttons from error_ and deleting_, so it has to run after either
// changes while the widget stays open.
void ProductDeleteConfirmation::render() {
  errorBox_->setVisible(error_.has_value());
  errorBox_->setText(error_.value_or(QString()));
  cancel_->setEnabled(!deleting_);
  delete_->setEnabled(!deleting_);
  delete_->setText(deleting_ ? QStringLiteral("Eliminando...") : QStringLiteral("Eliminar"));
  delete_->setIcon(MaterialIcons::icon(deleting_ ? MaterialIcons::schedule : MaterialIcons::deleteOutline, ColorRole::onAccent));
}

void ProductDeleteConfirmation::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  relayoutActions();
}

// One row ending with "Eliminar" from 420 wide; below that a column of
// full-width buttons with "Eliminar" on top.
void ProductDeleteConfirmation::relayoutActions() {
  const int available = actions_->width() > 0 ? actions_->width() : 0;
  // A width of 0 counts as wide. Otherwise 420 gives the row and 419 the column.
  const bool row = available == 0 || available >= 420;
  // Resizes that don't cross the limit leave the layout alone. inRow_ starts true, so the check
  // for an existing layout is what lets a first call that wants a row build it.
  if (row == inRow_ && actions_->layout()) return;
  inRow_ = row;
  // A widget accepts a new layout only once the old one is gone. Deleting the layout leaves the
  // buttons alive, as they belong to actions_.
  delete actions_->layout();
  if (row) {
    auto* line = new QHBoxLayout(actions_);
    line->setContentsMargins(0, 6, 0, 0);
    line->setSpacing(12);
    line->addStretch(1);
    line->addWidget(cancel_);
    line->addWidget(delete_);
  } else {
    auto* stack = new QVBoxLayout(actions_);
    stack->setContentsMargins(0, 6, 0, 0);
    stack->setSpacing(10);
    stack->addWidget(delete_);
    stack->addWidget(cancel_);
  }
}

// Ignored while a deletion runs or after closed was emitted. An error from an earlier try is
// cleared before the new one starts.
void ProductDeleteConfirmation::confirm() {
  if (deleting_ || done_) return;
  deleting_ = true;
  error_.reset();
  render();
  runDetached(runDelete(this, onDelete_));
}

// Can't interrupt a running deletion. done_ is set before the signal, so a handler that calls back
// into cancel or confirm has no effect.
void ProductDeleteConfirmation::cancel() {
  if (deleting_ || done_) return;
  done_ = true;
  emit closed(false);
}

// Static, with its own copy of the action and a guarded pointer, because the widget may be
// destroyed while the deletion is awaited. Nothing here reads the widget before the pointer is
// checked.
QCoro::Task<> ProductDeleteConfirmation::runDelete(QPointer<ProductDeleteConfirmation> self,
                                                   ProductDeleteAction onDelete) {
  std::optional<QString> message;
  bool failed = false;
  try {
    // Starting the action and awaiting it both sit inside the try, so an exception from either one
    // ends as the same failure.
    QCoro::Task<std::optional<QString>> call = onDelete();
    message = co_await std::move(call);
  } catch (...) {
    failed = true;
  }
  // The widget is gone: the deletion has run its course, but there is nobody left to tell.
  if (!self) co_return;
  if (failed) {
    self->deleting_ = false;
    self->error_ = QStringLiteral("Ocurrió un error inesperado al eliminar el producto.");
    self->render();
    co_return;
  }
  // No message means the product was deleted. deleting_ stays true here, so the buttons remain
  // disabled while the host closes.
  if (!message) {
    self->done_ = true;
    emit self->closed(true);
    co_return;
  }
  // The action refused: its message is shown and the buttons work again, so the user can retry or
  // cancel.
  self->deleting_ = false;
  self->error_ = *message;
  self->render();
}

// The arguments are taken by value, so the product and the action live in the coroutine while the
// user decides. Without a context nothing opens and the answer is false.
QCoro::Task<bool> ProductDeletePresenter::show(QWidget* context, ProductDeleteAction onDelete, ProductSummary product) {
  if (!context) co_return false;
  if (ProductPlatform::isPhone()) {
    // Named before the await: a capturing lambda made inside the awaited call
    // is a temporary that GCC 12 destroys twice.
    AppBottomSheet::Builder builder = [=]() -> QWidget* {
      auto* container = new QFrame;
      container->setObjectName(QStringLiteral("AppDialogPanel"));
      auto* column = new QVBoxLayout(container);
      // The overlay gives the sheet its drag handle.
      column->setContentsMargins(0, 4, 0, 20);
      column->setSpacing(16);
      auto* confirmation = new ProductDeleteConfirmation(product, onDelete);
      column->addWidget(confirmation);
      // The container is the connection's context object, so the handler is dropped along with the
      // container it captures.
      QObject::connect(confirmation, &ProductDeleteConfirmation::closed, container,
                       [container](bool deleted) { AppBottomSheet::close(container, deleted); });
      return container;
    };
    const QVariant result = co_await AppBottomSheet::show(context, std::move(builder));
    // An invalid variant converts to false, so a result that carries no value counts as not
    // deleted.
    co_return result.toBool();
  }
  QWidget* host = OverlayHost::of(context);
  auto* panel = new QFrame;
  panel->setObjectName(QStringLiteral("AppDialogPanel"));
  auto* inner = new QVBoxLayout(panel);
  inner->setContentsMargins(0, 0, 0, 0);
  auto* confirmation = new ProductDeleteConfirmation(product, onDelete);
  inner->addWidget(confirmation);
  // A tap outside does nothing: the user answers with a button.
  auto* dialog = new BarrierDialog(host, panel, false);
  dialog->setObjectName(QStringLiteral("ProductDeleteDialog"));
  // Leaves 48 pixels of the host's width free, within 280 to 520: a host of 400 gives 352, one of
  // 1000 gives 520, and one of 300 gives 280, where the minimum wins over the margin.
  dialog->setPanelSize(std::min(520, std::max(280, host->width() - 48)));
  bool outcome = false;
  // outcome is captured by reference and lives in the coroutine's frame, which waits below until
  // the dialog has closed. It is set before accept, since accepting ends that wait.
  QObject::connect(confirmation, &ProductDeleteConfirmation::closed, dialog, [&outcome, dialog](bool deleted) {
    outcome = deleted;
    dialog->accept();
  });
  co_await openUntilClosed(dialog);
  co_return outcome;
}

}  // namespace tallora
