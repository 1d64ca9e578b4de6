/*
 * Builds the form that creates or edits a category, with its searchable icon chooser, and opens it
 * as a modal dialog. A click on a tile travels from the grid through the selector to the form,
 * which stores the key and hands it back down, so the highlight follows the form's choice and not
 * the click itself. Saving checks name and icon locally, then runs a detached coroutine on the
 * shared `CategoriesNotifier`. That notifier's `changed` signal redraws the form as busy or idle,
 * while error messages are kept in the form and drawn separately. The presenter waits for the
 * dialog to close and returns the saved category, if there is one.
 */
#include "features/categories/presentation/widgets/category_form.h"

#include "core/async/detached.h"
#include "core/errors/app_errors.h"
#include "core/network/api_exception.h"
#include "core/providers/provider_container.h"
#include "core/providers/provider_scope.h"
#include "features/categories/presentation/providers/category_providers.h"
#include "features/categories/presentation/widgets/category_icon.h"
#include "presentation/layout/breakpoints.h"
#include "presentation/theme/app_theme.h"
#include "presentation/theme/material_icons.h"
#include "presentation/theme/text_style.h"
#include "presentation/widgets/assistant_background.h"
#include "presentation/widgets/barrier_dialog.h"
#include "presentation/widgets/error_card.h"
#include "presentation/widgets/form/form_heading.h"
#include "presentation/widgets/form/product_form_field.h"
#include "presentation/widgets/overlay_host.h"
#include "presentation/widgets/progress_ring.h"

#include <QAction>
#include <QDialog>
#include <QFrame>
#include <QGraphicsOpacityEffect>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>

namespace tallora {
namespace {

constexpr int kTileGap = 10;

// Treats a message of spaces like a missing one, so a blank text from the server opens no empty
// error line or banner.
std::optional<QString> blankToNone(const std::optional<QString>& text) {
  if (!text || text->trimmed().isEmpty()) return std::nullopt;
  return text->trimmed();
}

}  // namespace

// ---- grid ----

CategoryIconGrid::CategoryIconGrid(QWidget* parent) : QWidget(parent), empty_(new QWidget(this)) {
  setObjectName(QStringLiteral("CategoryIconGrid"));
  QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
  // Makes layouts ask `heightForWidth`, since the number of rows depends on how many columns fit.
  policy.setHeightForWidth(true);
  setSizePolicy(policy);
  auto* column = new QVBoxLayout(empty_);
  column->setContentsMargins(0, 16, 0, 16);
  auto* icon = new QLabel(MaterialIcons::glyph(MaterialIcons::searchOff), empty_);
  icon->setFont(MaterialIcons::font(32));
  icon->setProperty("textRole", "icon");
  icon->setAlignment(Qt::AlignCenter);
  auto* text = new QLabel(QStringLiteral("No se encontraron iconos"), empty_);
  text->setObjectName(QStringLiteral("CategoryIconGridEmpty"));
  text->setProperty("textRole", "muted");
  text->setAlignment(Qt::AlignCenter);
  column->addWidget(icon);
  column->addWidget(text);
  empty_->hide();
}

// Each bound belongs to the wider step: 359 gives 4 columns, 360 gives 5, 499 still 5 and 500
// gives 6.
int CategoryIconGrid::columnsFor(int width) {
  if (width < 360) return 4;
  if (width < 500) return 5;
  if (width < Breakpoints::kNarrowPage) return 6;
  if (width < Breakpoints::kWideShell) return 7;
  return 8;
}

// Rebuilds all the tiles. `tiles_` and `options_` must stay the same length and order, because the
// other methods pair them by index. The old tiles are deleted at once, so this must not be called
// from within a tile's own click.
void CategoryIconGrid::setOptions(const QList<CategoryIconOption>& options, const QString& selectedKey) {
  qDeleteAll(tiles_);
  tiles_.clear();
  options_ = options;
  selectedKey_ = selectedKey;
  for (const CategoryIconOption& option : options_) {
    auto* tile = new QPushButton(this);
    tile->setObjectName(QStringLiteral("icon-") + option.key);
    tile->setToolTip(option.label);
    tile->setAccessibleName(option.label);
    tile->setCheckable(true);
    // A dialog presses its first such button on Enter: a tile is picked by a
    // click or the space bar only, never by Enter typed in the form's fields.
    tile->setAutoDefault(false);
    tile->setCursor(Qt::PointingHandCursor);
    tile->setText(MaterialIcons::glyph(option.icon));
    tile->setFont(MaterialIcons::font(28));
    // A child created after its parent is on screen stays hidden until shown, as happens to the
    // tiles of each later search.
    tile->show();
    connect(tile, &QPushButton::clicked, this, [this, option, tile] {
      // Qt has already toggled the checkable button by now. The mark is put back to match the
      // stored key, so a click that is refused, or one on the tile already chosen, leaves the grid
      // as it was. `setSelectedKey` moves the mark once the choice is accepted.
      tile->setChecked(selectedKey_.trimmed().toLower() == option.key.toLower());
      if (tilesEnabled_) emit selected(option);
    });
    tiles_ << tile;
  }
  // Has to follow the loop: it styles the tiles just created and reads `options_` at the same
  // positions.
  setSelectedKey(selectedKey);
  empty_->setVisible(options_.isEmpty());
  relayout();
  updateGeometry();
}

// Ignores surrounding spaces and case, so " Tag " marks the tile whose key is "tag". A key that is
// not among the current options leaves every tile unmarked.
void CategoryIconGrid::setSelectedKey(const QString& selectedKey) {
  selectedKey_ = selectedKey;
  for (qsizetype i = 0; i < tiles_.size(); ++i) {
    styleTile(tiles_[i], selectedKey.trimmed().toLower() == options_[i].key.toLower());
  }
}

// The tiles are not disabled as widgets: they keep their look and still take clicks, but
// `selected` is no longer emitted.
void CategoryIconGrid::setTilesEnabled(bool enabled) { tilesEnabled_ = enabled; }

// `isHidden` reports the explicit hide and not the state on screen, so the answer also holds
// before the window is shown.
bool CategoryIconGrid::isShowingEmpty() const { return !empty_->isHidden(); }

void CategoryIconGrid::styleTile(QPushButton* tile, bool selected) {
  tile->setChecked(selected);
  tile->setAccessibleDescription(selected ? QStringLiteral("seleccionado") : QString());
  AppTheme::setThemedStyleSheet(
      tile, selected ? QStringLiteral("QPushButton { background: @accentContainer; color: @onAccentContainer;"
                                      " border: 2px solid @accentText; border-radius: 14px; }")
                     : QStringLiteral("QPushButton { background: @surfaceHighest; color: @onSurfaceVariant;"
                                      " border: 1px solid @outlineVariant; border-radius: 14px; }"
                                      "QPushButton:hover { border-color: @accentText; }"));
  // The check badge in the top right corner of a chosen tile.
  QLabel* badge = tile->findChild<QLabel*>(QStringLiteral("check"));
  // The badge is created the first time a tile is chosen and then kept, shown or hidden as the
  // choice moves.
  if (selected && !badge) {
    badge = new QLabel(MaterialIcons::glyph(MaterialIcons::check), tile);
    badge->setObjectName(QStringLiteral("check"));
    badge->setFont(MaterialIcons::font(12));
    badge->setAlignment(Qt::AlignCenter);
    badge->setFixedSize(18, 18);
    AppTheme::setThemedStyleSheet(
        badge, QStringLiteral("background: @accentText; color: @onAccentText; border-radius: 9px; border: none;"));
    // Without this the label would take the clicks that land on the badge, and that corner of the
    // tile would not respond.
    badge->setAttribute(Qt::WA_TransparentForMouseEvents);
  }
  if (badge) {
    badge->setVisible(selected);
    // Leaves 6 pixels to the right of the 18 pixel badge: on a tile 72 wide it starts at 48. A
    // tile without its final size yet is corrected by `relayout`, which repeats this sum with the
    // real side.
    badge->move(tile->width() - 6 - 18, 6);
  }
}

int CategoryIconGrid::heightForWidth(int width) const {
  // With no options the formula below would give minus one gap, so the height of the "no icons"
  // message is used instead.
  if (options_.isEmpty()) return empty_->sizeHint().height();
  const int columns = columnsFor(width);
  // Width 400 gives 5 columns and a side of (400 - 40) / 5 = 72. Twelve options then need (12 + 4)
  // / 5 = 3 rows, which makes 3 * 72 + 2 * 10 = 236. The lower bound of 1 covers widths smaller
  // than the gaps: at width 0 the division would give a negative side.
  const int side = std::max(1, (width - (columns - 1) * kTileGap) / columns);
  const int rows = static_cast<int>((options_.size() + columns - 1) / columns);
  return rows * side + (rows - 1) * kTileGap;
}

void CategoryIconGrid::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  relayout();
}

// Places the tiles by hand, without a layout. Columns and side must be worked out exactly as in
// `heightForWidth`, or the reserved height would no longer fit the rows.
void CategoryIconGrid::relayout() {
  empty_->setGeometry(0, 0, width(), empty_->sizeHint().height());
  const int w = width();
  columns_ = columnsFor(w);
  const int side = std::max(1, (w - (columns_ - 1) * kTileGap) / columns_);
  for (qsizetype i = 0; i < tiles_.size(); ++i) {
    const int row = static_cast<int>(i / columns_);
    const int column = static_cast<int>(i % columns_);
    // With 5 columns and a side of 72, the tile at index 7 lands in row 1, column 2, at x = 164
    // and y = 82.
    tiles_[i]->setGeometry(column * (side + kTileGap), row * (side + kTileGap), side, side);
    if (QLabel* badge = tiles_[i]->findChild<QLabel*>(QStringLiteral("check"))) badge->move(side - 6 - 18, 6);
  }
  const int height = heightForWidth(w);
  // Stops the surrounding layout from squeezing the rows. The height depends on the width and the
  // options alone, so a resize caused by this settles on the same value.
  if (minimumHeight() != height) setMinimumHeight(height);
}

// ---- selector ----

CategoryIconSelector::CategoryIconSelector(QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("CategoryIconSelector"));
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(10);
  QLabel* title = textLabel(QStringLiteral("Icono"), {TextStyle::emphasis}, this);
  column->addWidget(title);

  preview_ = new QFrame(this);
  preview_->setObjectName(QStringLiteral("CategorySelectedIcon"));
  preview_->setProperty("outlinedBox", true);
  auto* previewRow = new QHBoxLayout(preview_);
  previewRow->setContentsMargins(12, 10, 12, 10);
  previewRow->setSpacing(12);
  previewIcon_ = new CategoryIcon(QStringLiteral("tag"), 24, 44, preview_);
  auto* lines = new QVBoxLayout;
  lines->setSpacing(2);
  previewTitle_ = new QLabel(preview_);
  QFont semibold = previewTitle_->font();
  semibold.setWeight(QFont::DemiBold);
  previewTitle_->setFont(semibold);
  previewKey_ = new QLabel(preview_);
  setTextLook(previewKey_, {TextStyle::caption, {}, ColorRole::onSurfaceVariant});
  lines->addWidget(previewTitle_);
  lines->addWidget(previewKey_);
  previewCheck_ = new QLabel(MaterialIcons::glyph(MaterialIcons::checkCircle), preview_);
  previewCheck_->setFont(MaterialIcons::font(22));
  AppTheme::setThemedStyleSheet(previewCheck_, QStringLiteral("color: @accentText;"));
  previewRow->addWidget(previewIcon_);
  previewRow->addLayout(lines, 1);
  previewRow->addWidget(previewCheck_);
  // `setSelectorEnabled` casts the preview's effect to this exact type without a check, so the two
  // must change together.
  preview_->setGraphicsEffect(new QGraphicsOpacityEffect(preview_));
  column->addWidget(preview_);

  search_ = new QLineEdit(this);
  search_->setObjectName(QStringLiteral("CategoryIconSearch"));
  search_->setPlaceholderText(QStringLiteral("Buscar icono"));
  search_->setMinimumHeight(42);
  // This colour is a fixed value taken from the theme at construction, and both search icons are
  // drawn with it.
  const QColor muted = roleColor(ColorRole::onSurfaceVariant, this);
  search_->addAction(MaterialIcons::icon(MaterialIcons::search, muted), QLineEdit::LeadingPosition);
  clearSearch_ = search_->addAction(MaterialIcons::icon(MaterialIcons::close, muted), QLineEdit::TrailingPosition);
  clearSearch_->setToolTip(QStringLiteral("Limpiar búsqueda"));
  clearSearch_->setVisible(false);
  search_->setStyleSheet(AppTheme::resolveStyleSheet(
      QStringLiteral("QLineEdit { border: 1px solid @outlineVariant; border-radius: 12px; padding: 0 8px;"
                     " background: @fieldFill; color: @onSurface; }"
                     "QLineEdit:focus { border: 2px solid @accent; }"),
      AppTheme::themeOf(this)));
  column->addWidget(search_);
  connect(search_, &QLineEdit::textChanged, this, &CategoryIconSelector::onSearchChanged);
  connect(clearSearch_, &QAction::triggered, this, [this] {
    // Clearing the field fires `textChanged`, which refills the grid and hides this action through
    // `onSearchChanged`.
    if (!enabled_ || search_->text().isEmpty()) return;
    search_->clear();
  });

  grid_ = new CategoryIconGrid(this);
  column->addWidget(grid_);
  // Reports the pick without applying it: preview and highlight change when the owner answers with
  // `setSelectedKey`.
  connect(grid_, &CategoryIconGrid::selected, this, [this](const CategoryIconOption& option) {
    if (enabled_) emit iconChanged(option.key);
  });

  error_ = new QLabel(this);
  error_->setObjectName(QStringLiteral("CategoryIconError"));
  error_->setWordWrap(true);
  AppTheme::setThemedStyleSheet(error_, QStringLiteral("font-size: 12px; color: @error;"));
  error_->hide();
  column->addWidget(error_);

  // The same empty search that a cleared field makes, so the opening grid and the one after
  // clearing list the same icons.
  grid_->setOptions(CategoryIconCatalog::search(QString()), QString());
  refreshPreview();
}

// The chosen key is passed on to the new tiles, so a choice survives a search that filters out its
// tile; the preview goes on showing it.
void CategoryIconSelector::onSearchChanged(const QString& text) {
  clearSearch_->setVisible(!text.isEmpty());
  grid_->setOptions(CategoryIconCatalog::search(text), selectedKey_);
}

// Emits nothing, which lets the form call it from its `iconChanged` handler without starting a
// loop.
void CategoryIconSelector::setSelectedKey(const QString& key) {
  selectedKey_ = key;
  grid_->setSelectedKey(key);
  refreshPreview();
}

void CategoryIconSelector::setSelectorEnabled(bool enabled) {
  enabled_ = enabled;
  search_->setEnabled(enabled);
  clearSearch_->setEnabled(enabled);
  grid_->setTilesEnabled(enabled);
  static_cast<QGraphicsOpacityEffect*>(preview_->graphicsEffect())->setOpacity(enabled ? 1.0 : 0.55);
}

void CategoryIconSelector::setErrorText(const std::optional<QString>& error) {
  const std::optional<QString> shown = blankToNone(error);
  error_->setText(shown.value_or(QString()));
  error_->setVisible(shown.has_value());
}

QString CategoryIconSelector::errorText() const { return error_->isHidden() ? QString() : error_->text(); }
QString CategoryIconSelector::previewTitle() const { return previewTitle_->text(); }
QString CategoryIconSelector::previewSubtitle() const { return previewKey_->text(); }

void CategoryIconSelector::refreshPreview() {
  // A key missing from the catalogue is shown like no choice at all, with the "tag" icon as
  // placeholder and no check mark. For a known one, the catalogue's own spelling of the key is
  // displayed.
  const bool known = !selectedKey_.trimmed().isEmpty() && CategoryIconCatalog::contains(selectedKey_);
  if (known) {
    const CategoryIconOption& option = CategoryIconCatalog::resolveOption(selectedKey_);
    previewIcon_->setIconKey(option.key);
    previewTitle_->setText(option.label);
    previewKey_->setText(option.key);
  } else {
    previewIcon_->setIconKey(QStringLiteral("tag"));
    previewTitle_->setText(QStringLiteral("Selecciona un icono"));
    previewKey_->setText(QStringLiteral("Ningún icono seleccionado"));
  }
  previewCheck_->setVisible(known);
}

// ---- form ----

std::optional<QString> CategoryForm::validateName(const QString& text) {
  const QString name = text.trimmed();
  if (name.isEmpty()) return QStringLiteral("El nombre de la categoría es obligatorio.");
  // The length is counted after trimming and in UTF-16 units: 100 pass, 101 fail, and an emoji
  // outside the basic plane counts as two.
  if (name.size() > kNameMaxLength) return QStringLiteral("El nombre no puede superar los 100 caracteres.");
  return std::nullopt;
}

// The fields are filled before any signal is connected, so loading a saved category does not run
// the handlers meant for the user's changes.
CategoryForm::CategoryForm(std::shared_ptr<CategoriesNotifier> categories, std::optional<Category> category,
                           QWidget* parent)
    : QWidget(parent), categories_(std::move(categories)), category_(std::move(category)) {
  setObjectName(QStringLiteral("CategoryForm"));
  setAttribute(Qt::WA_TranslucentBackground);
  const bool editing = category_.has_value();
  const AppThemeData& theme = AppTheme::themeOf(this);
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(24, 24, 24, 24);
  column->setSpacing(18);

  const FormHeading heading = formHeading(
      MaterialIcons::localOffer, editing ? QStringLiteral("Editar categoría") : QStringLiteral("Nueva categoría"),
      editing ? QStringLiteral("Actualiza la información de la categoría.")
              : QStringLiteral("Ingresa la información de la nueva categoría."),
      this);
  heading.title->setObjectName(QStringLiteral("CategoryFormTitle"));
  heading.description->setWordWrap(true);
  heading.titles->addStretch(1);
  column->addLayout(heading.row);

  banner_ = new ErrorCard(QMargins(14, 12, 14, 12), this);
  banner_->setObjectName(QStringLiteral("CategoryFormError"));
  banner_->hide();
  column->addWidget(banner_);

  auto* nameBlock = new QVBoxLayout;
  nameBlock->setSpacing(2);
  name_ = new ProductFormField(QStringLiteral("Nombre"), MaterialIcons::label, this);
  name_->setObjectName(QStringLiteral("field-name"));
  name_->setHint(QStringLiteral("Ej. Alimentos"));
  name_->setValidator(&CategoryForm::validateName);
  name_->setText(editing ? category_->name : QString());
  // The starting point for the length limit below; it must match the text the field opens with.
  lastName_ = name_->text();
  helper_ = new QLabel(QStringLiteral("Nombre que identificará la categoría"), this);
  setTextLook(helper_, {TextStyle::caption, {}, ColorRole::onSurfaceVariant});
  nameBlock->addWidget(name_);
  nameBlock->addWidget(helper_);
  column->addLayout(nameBlock);

  selector_ = new CategoryIconSelector(this);
  column->addWidget(selector_);
  // A saved icon that the catalogue does not know leaves the key unset, so the user has to pick a
  // new one before the category can be saved again.
  if (editing && CategoryIconCatalog::contains(category_->img)) {
    selectedKey_ = CategoryIconCatalog::resolveOption(category_->img).key;
  }
  selector_->setSelectedKey(selectedKey_.value_or(QString()));

  auto* actions = new QHBoxLayout;
  actions->setSpacing(12);
  cancel_ = new QPushButton(QStringLiteral("Cancelar"), this);
  cancel_->setObjectName(QStringLiteral("CategoryFormCancel"));
  cancel_->setMinimumHeight(44);
  cancel_->setStyleSheet(AppTheme::resolveStyleSheet(
      QStringLiteral("QPushButton { background: transparent; color: @onSurface; border: 1px solid @outlineVariant;"
                     " border-radius: 12px; padding: 0 16px; font-weight: 600; }"
                     "QPushButton:hover { background: @onSurfaceFaint; }"
                     "QPushButton:disabled { color: @onSurfaceDisabled; }"),
      theme));
  submit_ = new QPushButton(editing ? QStringLiteral("Guardar cambios") : QStringLiteral("Crear categoría"), this);
  submit_->setObjectName(QStringLiteral("CategoryFormSubmit"));
  submit_->setProperty("variant", "filled");
  submit_->setMinimumHeight(44);
  submit_->setIcon(MaterialIcons::icon(editing ? MaterialIcons::save : MaterialIcons::check, ColorRole::onAccent));
  busy_ = new ProgressRing(20, ColorRole::onAccent, submit_);
  busy_->hide();
  // Centres the ring inside the button, whose text and icon `render` removes while it turns.
  auto* busyRow = new QHBoxLayout(submit_);
  busyRow->setContentsMargins(0, 0, 0, 0);
  busyRow->addWidget(busy_, 0, Qt::AlignCenter);
  // Enter in the name saves through the field itself; no button answers it too
  // (the dialog would otherwise press "Cancelar" or save a second time).
  cancel_->setAutoDefault(false);
  submit_->setAutoDefault(false);
  actions->addWidget(cancel_, 1);
  actions->addWidget(submit_, 1);
  column->addLayout(actions);
  column->addStretch(1);

  QLineEdit* edit = name_->lineEdit();
  // Typing stops at 100 characters; a longer saved name still opens whole.
  connect(edit, &QLineEdit::textEdited, this, [this, edit](const QString& text) {
    // Refuses an edit only when it is both over the limit and longer than the text before it. A
    // saved name of 120 characters can thus be cut to 119, but not grown back to 120. A paste that
    // goes over is dropped whole, not shortened.
    if (text.size() > kNameMaxLength && text.size() > lastName_.size()) {
      // Moves the cursor back by the characters refused: after one typed at position 50 it stands
      // at 51 and returns to 50. `setText` does not emit `textEdited`, so this handler is not
      // entered again.
      const int cursor = edit->cursorPosition() - static_cast<int>(text.size() - lastName_.size());
      edit->setText(lastName_);
      edit->setCursorPosition(std::max(0, cursor));
      return;
    }
    lastName_ = text;
  });
  connect(name_, &ProductFormField::changed, this, [this] {
    // Typing drops the server's message on the name and the banner, but leaves an icon error
    // standing until an icon is picked or the form is submitted again.
    if (!nameError_ && !formError_) return;
    nameError_.reset();
    formError_.reset();
    showErrors();
  });
  connect(name_, &ProductFormField::submitted, this, [this] {
    // Goes by the state last drawn, so Enter is ignored for as long as the buttons appear
    // disabled; `submit` checks the live state as well.
    if (!mutatingWhenDrawn_) submit();
  });
  connect(selector_, &CategoryIconSelector::iconChanged, this, [this](const QString& key) {
    selectedKey_ = key;
    selector_->setSelectedKey(key);
    iconError_.reset();
    formError_.reset();
    showErrors();
  });
  connect(submit_, &QPushButton::clicked, this, &CategoryForm::submit);
  connect(cancel_, &QPushButton::clicked, this, [this] { emit cancelled(); });
  connect(categories_.get(), &StateNotifierBase::changed, this, &CategoryForm::render);
  // Deferred to the event loop, because the form is still being built and is not on screen yet.
  // The field is the timer's context, so nothing runs if it is destroyed first.
  if (!editing) QTimer::singleShot(0, name_->lineEdit(), qOverload<>(&QWidget::setFocus));
  // The notifier is shared and may already be busy when the form opens, so the first drawing
  // cannot wait for its `changed` signal.
  render();
  showErrors();
}

// Reads the shared state, so a change started elsewhere through the same notifier blocks this form
// too.
bool CategoryForm::isMutating() const { return categories_->state().isMutating; }

QString CategoryForm::formError() const { return banner_->isHidden() ? QString() : banner_->text(); }

void CategoryForm::render() {
  const bool mutating = isMutating();
  mutatingWhenDrawn_ = mutating;
  name_->setEnabled(!mutating);
  selector_->setSelectorEnabled(!mutating);
  cancel_->setEnabled(!mutating);
  submit_->setEnabled(!mutating);
  submit_->setText(mutating ? QString()
                            : category_ ? QStringLiteral("Guardar cambios") : QStringLiteral("Crear categoría"));
  submit_->setIcon(mutating ? QIcon()
                            : MaterialIcons::icon(category_ ? MaterialIcons::save : MaterialIcons::check, ColorRole::onAccent));
  busy_->setVisible(mutating);
}

void CategoryForm::showErrors() {
  name_->setErrorText(blankToNone(nameError_));
  // Must come after `setErrorText`: the hint gives way to whatever message the field now shows,
  // including one from its own validator.
  helper_->setVisible(name_->shownMessage().isEmpty());
  selector_->setErrorText(iconError_);
  const std::optional<QString> banner = blankToNone(formError_);
  banner_->setText(banner.value_or(QString()));
  banner_->setVisible(banner.has_value());
}

// Leaves its result in `iconError_` for `showErrors` to draw. On true, `selectedKey_` is certain
// to hold a value, which `submit` relies on when it dereferences it.
bool CategoryForm::validateIcon() {
  if (!selectedKey_ || selectedKey_->trimmed().isEmpty()) {
    iconError_ = QStringLiteral("Debes seleccionar un icono.");
    return false;
  }
  if (!CategoryIconCatalog::contains(*selectedKey_)) {
    iconError_ = QStringLiteral("El icono seleccionado no es válido.");
    return false;
  }
  iconError_.reset();
  return true;
}

void CategoryForm::submit() {
  if (isMutating()) return;
  if (QWidget* focus = focusWidget()) focus->clearFocus();
  nameError_.reset();
  iconError_.reset();
  formError_.reset();
  // Both checks run before either result is tested, so a missing name and a missing icon are
  // reported together. The name's local message stays in the field; `nameError_` carries just the
  // server's.
  const bool nameValid = name_->validate();
  const bool iconValid = validateIcon();
  showErrors();
  if (!nameValid || !iconValid) return;
  // Trims as `validateName` does, so the text sent is the one that was measured.
  runDetached(runSave(this, categories_, category_, name_->text().trimmed(), *selectedKey_));
}

QCoro::Task<> CategoryForm::runSave(QPointer<CategoryForm> self, std::shared_ptr<CategoriesNotifier> categories,
                                    std::optional<Category> edited, QString name, QString img) {
  // Everything needed is held by value in the coroutine, and the shared pointer keeps the notifier
  // alive, so the save can finish even if the form is closed meanwhile.
  std::optional<Category> saved;
  std::optional<QString> nameError;
  std::optional<QString> iconError;
  std::optional<QString> formError;
  try {
    if (edited) {
      saved = co_await categories->updateCategory(edited->id, name, img);
    } else {
      saved = co_await categories->createCategory(name, img);
    }
  } catch (const ApiException& error) {
    nameError = error.getFieldError(QStringLiteral("name"));
    iconError = error.getFieldError(QStringLiteral("img"));
    // The banner is used just when neither field has a message. An error on "name" alone appears
    // under the name and leaves the banner closed.
    if (!nameError && !iconError) formError = error.message();
  } catch (const ArgumentError& error) {
    formError = error.message().isEmpty() ? QStringLiteral("Los datos ingresados no son válidos.") : error.message();
  } catch (...) {
    // Catches whatever is left, so that no exception escapes a coroutine nobody awaits.
    formError = QStringLiteral("No fue posible guardar la categoría. Inténtalo nuevamente.");
  }
  // The form may have been destroyed during the await; from here on its members can be touched
  // only if it still exists.
  if (!self) co_return;
  if (saved) {
    // Listeners may close the dialog in response, so the coroutine ends without using the form
    // again.
    emit self->saved(*saved);
    co_return;
  }
  self->nameError_ = nameError;
  self->iconError_ = iconError;
  self->formError_ = formError;
  self->showErrors();
}

// ---- presenter ----

QCoro::Task<std::optional<Category>> CategoryFormPresenter::show(QWidget* context, std::optional<Category> category) {
  ProviderContainer* container = context ? ProviderScope::maybeOf(context) : nullptr;
  // Without a context or a provider scope around it no dialog opens, and the caller gets the same
  // empty result as for a cancelled one.
  if (!container) co_return std::nullopt;
  const auto categories = container->read(categoriesProvider);
  QWidget* host = OverlayHost::of(context);

  // A modal panel over a dark barrier at every width; a tap outside does nothing.
  auto* background = new AssistantBackground(0.9);
  background->setObjectName(QStringLiteral("CategoryFormPanel"));
  // Built before the dialog exists: the form takes the host's theme now.
  background->setPalette(host->palette());
  QScrollArea* scroll = AssistantBackground::addScrollArea(background);
  auto* form = new CategoryForm(categories, std::move(category), scroll->viewport());
  scroll->setWidget(form);
  auto* dialog = new BarrierDialog(host, background, false);
  dialog->setObjectName(QStringLiteral("CategoryFormDialog"));
  // Keeps a margin to the host until the maximum size is reached: a host of 400 by 700 gives 368
  // by 636, one of 1000 by 900 gives 680 by 760.
  dialog->setPanelSize(std::min(680, host->width() - 32), std::min(host->height() - 64, 760));
  std::optional<Category> outcome;
  // `outcome` is captured by reference and lives in this coroutine, which stays suspended until
  // the dialog closes. It has to be set before `accept`, which lets the wait below end.
  QObject::connect(form, &CategoryForm::saved, dialog, [&outcome, dialog](const Category& saved) {
    outcome = saved;
    dialog->accept();
  });
  QObject::connect(form, &CategoryForm::cancelled, dialog, [dialog] { dialog->reject(); });
  // Nothing after this point uses `context` or `host`, which may be gone by the time the dialog
  // closes.
  co_await openUntilClosed(dialog);
  co_return outcome;
}

}  // namespace tallora
