/*
 * Asks the user to confirm the deletion of a category, carries it out and reports whether it
 * happened. The presenter finds the shared categories notifier, puts the confirmation panel in a
 * dialog and waits until that closes. Confirming runs the deletion through the notifier, whose
 * isMutating flag drives the buttons and the progress ring. Success emits a signal that closes the
 * dialog with a true result, while a failure shows its message and leaves the dialog open for
 * another try.
 */
#include "features/categories/presentation/widgets/category_delete_confirmation.h"

#include "core/async/detached.h"
#include "core/errors/app_errors.h"
#include "core/network/api_exception.h"
#include "core/providers/provider_container.h"
#include "core/providers/provider_scope.h"
#include "features/categories/presentation/providers/category_providers.h"
#include "features/categories/presentation/widgets/category_icon.h"
#include "presentation/theme/app_theme.h"
#include "presentation/theme/material_icons.h"
#include "presentation/theme/text_style.h"
#include "presentation/widgets/barrier_dialog.h"
#include "presentation/widgets/error_card.h"
#include "presentation/widgets/overlay_host.h"
#include "presentation/widgets/progress_ring.h"

#include <QDialog>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace tallora {
namespace {

// Wraps to at most two lines and cuts the rest with an ellipsis.
QString twoLines(const QString& text, const QFontMetrics& metrics, int width) {
  // The first line breaks at the last space that fits, and the second takes all the rest, elided.
  // If ten characters fit, "Ropa de invierno para niños" is first cut to "Ropa de in", then back
  // to the space at index 7: line one is "Ropa de", and "invierno para niños" is shortened to fit
  // line two. An empty text gives an empty result.
  QString rest = text;
  QStringList lines;
  while (!rest.isEmpty() && lines.size() < 2) {
    if (lines.size() == 1 || metrics.horizontalAdvance(rest) <= width) {
      lines << (lines.size() == 1 ? metrics.elidedText(rest, Qt::ElideRight, width) : rest);
      break;
    }
    // Drops characters from the end until the piece fits, but keeps at least one, so even a very
    // narrow width makes progress.
    int cut = static_cast<int>(rest.size());
    while (cut > 1 && metrics.horizontalAdvance(rest.left(cut)) > width) --cut;
    const int space = static_cast<int>(rest.left(cut).lastIndexOf(u' '));
    // Without a usable space, as in one very long word, the cut stays in the middle of the word.
    if (space > 0) cut = space;
    lines << rest.left(cut);
    rest = rest.mid(cut).trimmed();
  }
  return lines.join(u'\n');
}

}  // namespace

CategoryDeleteConfirmation::CategoryDeleteConfirmation(std::shared_ptr<CategoriesNotifier> categories,
                                                       Category category, QWidget* parent)
    : QWidget(parent), categories_(std::move(categories)), category_(std::move(category)) {
  setObjectName(QStringLiteral("CategoryDeleteConfirmation"));
  const AppThemeData& theme = AppTheme::themeOf(this);
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(24, 24, 24, 24);
  column->setSpacing(16);

  auto* header = new QHBoxLayout;
  header->setSpacing(14);
  auto* badge = new QLabel(MaterialIcons::glyph(MaterialIcons::deleteIcon), this);
  badge->setFont(MaterialIcons::font(24));
  badge->setFixedSize(48, 48);
  badge->setAlignment(Qt::AlignCenter);
  badge->setStyleSheet(AppTheme::resolveStyleSheet(
      QStringLiteral("color: @onErrorContainer; background: @errorContainer; border-radius: 14px;"), theme));
  auto* titles = new QVBoxLayout;
  titles->setSpacing(2);
  QLabel* title = textLabel(QStringLiteral("Eliminar categoría"), {TextStyle::title}, this);
  auto* text = new QLabel(QStringLiteral("Confirma que deseas eliminar esta categoría."), this);
  text->setProperty("textRole", "muted");
  text->setWordWrap(true);
  titles->addWidget(title);
  titles->addWidget(text);
  header->addWidget(badge);
  header->addLayout(titles, 1);
  column->addLayout(header);

  auto* card = new QFrame(this);
  card->setObjectName(QStringLiteral("CategoryDeleteItem"));
  card->setStyleSheet(AppTheme::resolveStyleSheet(
      QStringLiteral("QFrame#CategoryDeleteItem { border: 1px solid @outlineVariant; border-radius: 16px; }"), theme));
  auto* cardRow = new QHBoxLayout(card);
  cardRow->setContentsMargins(14, 12, 14, 12);
  cardRow->setSpacing(12);
  auto* lines = new QVBoxLayout;
  lines->setSpacing(2);
  auto* name = new QLabel(card);
  name->setObjectName(QStringLiteral("CategoryDeleteName"));
  QFont semibold = name->font();
  semibold.setWeight(QFont::DemiBold);
  name->setFont(semibold);
  // Measured after the semibold font is set, as the wider letters decide where the line breaks.
  // The tooltip holds the uncut name.
  name->setText(twoLines(category_.name, name->fontMetrics(), 360));
  name->setToolTip(category_.name);
  auto* kind = new QLabel(QStringLiteral("Categoría"), card);
  setTextLook(kind, {TextStyle::caption, {}, ColorRole::onSurfaceVariant});
  lines->addWidget(name);
  lines->addWidget(kind);
  cardRow->addWidget(new CategoryIcon(category_.img, 24, 46, card));
  cardRow->addLayout(lines, 1);
  column->addWidget(card);

  error_ = new ErrorCard(QMargins(12, 10, 12, 10), this);
  error_->setObjectName(QStringLiteral("CategoryDeleteError"));
  error_->hide();
  column->addWidget(error_);

  auto* buttons = new QHBoxLayout;
  buttons->setSpacing(12);
  cancel_ = new QPushButton(QStringLiteral("Cancelar"), this);
  cancel_->setMinimumHeight(44);
  cancel_->setStyleSheet(AppTheme::resolveStyleSheet(
      QStringLiteral("QPushButton { background: transparent; color: @onSurface; border: 1px solid @outlineVariant;"
                     " border-radius: 12px; padding: 0 16px; font-weight: 600; }"
                     "QPushButton:hover { background: @onSurfaceFaint; }"
                     "QPushButton:disabled { color: @onSurfaceDisabled; }"),
      theme));
  delete_ = new QPushButton(this);
  delete_->setObjectName(QStringLiteral("CategoryDeleteButton"));
  delete_->setProperty("variant", "danger");
  delete_->setMinimumHeight(44);
  // The ring sits inside the delete button and takes the place of its text and icon while a
  // deletion runs.
  busy_ = new ProgressRing(20, ColorRole::onAccent, delete_);
  busy_->hide();
  auto* busyRow = new QHBoxLayout(delete_);
  busyRow->setContentsMargins(0, 0, 0, 0);
  busyRow->addWidget(busy_, 0, Qt::AlignCenter);
  buttons->addWidget(cancel_, 1);
  buttons->addWidget(delete_, 1);
  column->addLayout(buttons);

  connect(cancel_, &QPushButton::clicked, this, &CategoryDeleteConfirmation::cancelled);
  connect(delete_, &QPushButton::clicked, this, &CategoryDeleteConfirmation::confirm);
  // Buttons follow the notifier's state and not the click, so any mutation running on this shared
  // notifier blocks them too. The direct call below covers a state that was already set before the
  // connection.
  connect(categories_.get(), &StateNotifierBase::changed, this, &CategoryDeleteConfirmation::render);
  render();
}

// isHidden() tells whether the card itself was hidden, so the message can be read even while the
// surrounding window is not on screen.
QString CategoryDeleteConfirmation::errorMessage() const { return error_->isHidden() ? QString() : error_->text(); }

// No message, or a blank one, clears the text and hides the card.
void CategoryDeleteConfirmation::setError(const std::optional<QString>& message) {
  const bool shown = message && !message->trimmed().isEmpty();
  error_->setText(shown ? *message : QString());
  error_->setVisible(shown);
  // The dialog grows or shrinks with the banner.
  if (auto* dialog = qobject_cast<BarrierDialog*>(window())) {
    // The layout has to take in the card's new visibility before the panel is sized again; the
    // panel's present width is passed on unchanged.
    layout()->activate();
    dialog->setPanelSize(dialog->panel()->width());
  }
}

// The label and icon are cleared while the ring shows, and come back when isMutating falls, which
// also makes a retry possible after a failure.
void CategoryDeleteConfirmation::render() {
  const bool deleting = categories_->state().isMutating;
  cancel_->setEnabled(!deleting);
  delete_->setEnabled(!deleting);
  delete_->setText(deleting ? QString() : QStringLiteral("Eliminar"));
  delete_->setIcon(deleting ? QIcon() : MaterialIcons::icon(MaterialIcons::deleteIcon, ColorRole::onAccent));
  busy_->setVisible(deleting);
}

// Ignores a confirmation while a mutation is running, and removes the message of an earlier
// attempt before starting a new one.
void CategoryDeleteConfirmation::confirm() {
  if (categories_->state().isMutating) return;
  setError(std::nullopt);
  runDetached(runDelete(this, categories_, category_.id));
}

// The coroutine holds its own share of the notifier and its own copy of the id, so the deletion
// can go on after the widget is gone. The QPointer shows whether there is still a widget to tell.
QCoro::Task<> CategoryDeleteConfirmation::runDelete(QPointer<CategoryDeleteConfirmation> self,
                                                    std::shared_ptr<CategoriesNotifier> categories, QString id) {
  std::optional<QString> failure;
  // Every exception ends as a text for the user, so none leaves the detached coroutine from this
  // call. API errors keep their own message, argument errors do so unless it is empty, and
  // anything else gets a general text.
  try {
    co_await categories->deleteCategory(id);
  } catch (const ApiException& error) {
    failure = error.message();
  } catch (const ArgumentError& error) {
    failure = error.message().isEmpty() ? QStringLiteral("No fue posible eliminar la categoría.") : error.message();
  } catch (...) {
    failure = QStringLiteral("No fue posible eliminar la categoría. Inténtalo nuevamente.");
  }
  // The widget may have been destroyed during the wait; the outcome is then dropped here.
  if (!self) co_return;
  if (!failure) {
    emit self->deleted();
    co_return;
  }
  self->setError(failure);
}

// Returns true only after a completed deletion. Cancelling gives false, as does a missing context
// or one without a provider container, in which case no dialog opens.
QCoro::Task<bool> CategoryDeletePresenter::show(QWidget* context, Category category) {
  ProviderContainer* container = context ? ProviderScope::maybeOf(context) : nullptr;
  if (!container) co_return false;
  const auto categories = container->read(categoriesProvider);
  QWidget* host = OverlayHost::of(context);
  auto* panel = new QFrame;
  panel->setObjectName(QStringLiteral("AppDialogPanel"));
  // Built before the dialog exists: the confirmation takes the host's theme now.
  panel->setPalette(host->palette());
  auto* inner = new QVBoxLayout(panel);
  inner->setContentsMargins(0, 0, 0, 0);
  auto* confirmation = new CategoryDeleteConfirmation(categories, std::move(category), panel);
  inner->addWidget(confirmation);
  panel->setStyleSheet(AppTheme::resolveStyleSheet(
      QStringLiteral("QFrame#AppDialogPanel { background: @surfaceLowest; border-radius: 24px; }"),
      AppTheme::themeOf(host)));
  auto* dialog = new BarrierDialog(host, panel, false);
  dialog->setObjectName(QStringLiteral("CategoryDeleteDialog"));
  // Leaves 64 pixels of the host's width free, up to a limit of 500: a host 1200 wide gives 500,
  // and one 480 wide gives 480 - 64 = 416.
  dialog->setPanelSize(std::min(500, host->width() - 64));
  bool deleted = false;
  // The lambda writes to a local of this coroutine, which stays alive in the coroutine frame while
  // openUntilClosed() is awaited. The flag is set before accept(), so it already holds the result
  // when the wait ends.
  QObject::connect(confirmation, &CategoryDeleteConfirmation::deleted, dialog, [&deleted, dialog] {
    deleted = true;
    dialog->accept();
  });
  QObject::connect(confirmation, &CategoryDeleteConfirmation::cancelled, dialog, [dialog] { dialog->reject(); });
  co_await openUntilClosed(dialog);
  co_return deleted;
}

}  // namespace tallora
