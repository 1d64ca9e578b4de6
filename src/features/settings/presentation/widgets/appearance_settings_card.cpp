/*
 * Offers the theme choice as three button rows and keeps them in step with the application's theme
 * mode. A click does not mark its row: it passes the mode to the notifier, and the resulting state
 * returns through render(), which marks the matching row and shows or hides the error line. The
 * subscription starts when the card is first shown inside a provider scope; until then the
 * constructor's mark on the system row stands.
 */
#include "features/settings/presentation/widgets/appearance_settings_card.h"

#include "core/async/detached.h"
#include "core/providers/provider_container.h"
#include "core/providers/provider_scope.h"
#include "presentation/theme/text_style.h"
#include "presentation/widgets/divider_line.h"
#include "presentation/theme/app_theme.h"
#include "presentation/theme/material_icons.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QStyle>
#include <QVBoxLayout>

namespace tallora {
namespace {

constexpr char16_t kSystemIcon = 0xe1b1;  // brightness_auto
constexpr char16_t kLightIcon = 0xe518;   // light_mode
constexpr char16_t kDarkIcon = 0xe51c;    // dark_mode
constexpr char16_t kSelected = 0xe837;    // radio_button_checked

// A failed theme store is caught here: the notifier keeps the failure in its state.
QCoro::Task<> chooseMode(std::shared_ptr<ThemeModeNotifier> notifier, ThemeMode mode) {
  // The task runs detached, with nobody awaiting it, so an exception has to end here.
  try {
    // The notifier is held by value in the coroutine, so it outlives the wait even if the card is
    // deleted by closing its section.
    co_await notifier->setMode(mode);
  } catch (...) {
  }
}

}  // namespace

ThemeModeTile::ThemeModeTile(ThemeMode mode, const QString& title, const QString& subtitle, char16_t icon,
                             QWidget* parent)
    : QAbstractButton(parent), mode_(mode), icon_(icon) {
  setObjectName(QStringLiteral("ThemeModeTile"));
  // This text is not painted by the tile; what the user reads is the title_ label.
  setText(title);
  setAccessibleName(title);
  setCursor(Qt::PointingHandCursor);
  // A button's policy would keep the whole title on one line as its least width.
  setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
  auto* row = new QHBoxLayout(this);
  row->setContentsMargins(4, 10, 4, 10);
  row->setSpacing(14);
  iconLabel_ = new QLabel(MaterialIcons::glyph(icon), this);
  iconLabel_->setFont(MaterialIcons::font(22));
  row->addWidget(iconLabel_);
  auto* texts = new QVBoxLayout;
  texts->setSpacing(2);
  title_ = new QLabel(title, this);
  title_->setWordWrap(true);
  texts->addWidget(title_);
  auto* line = new QLabel(subtitle, this);
  line->setProperty("textRole", "muted");
  line->setWordWrap(true);
  texts->addWidget(line);
  row->addLayout(texts, 1);
  mark_ = new QLabel(this);
  mark_->setFont(MaterialIcons::font(22));
  row->addWidget(mark_);
  // The labels cover most of the tile. Letting mouse events through makes a press on them count as
  // a press on the button. This has to run after the labels are created, since it only reaches
  // those that exist.
  for (QLabel* label : findChildren<QLabel*>()) label->setAttribute(Qt::WA_TransparentForMouseEvents);
  // Gives the tile its unselected look; it needs the icon, title and mark labels made above.
  setCurrent(false);
}

// Changes the look and the flag only. It emits no click, so render() can call it without starting
// another save.
void ThemeModeTile::setCurrent(bool current) {
  current_ = current;
  setTextStyle(title_, TextStyle::emphasis, current ? TextWeight::bold : TextWeight::regular);
  const QString accent = QStringLiteral("color: @accent;");
  AppTheme::setThemedStyleSheet(iconLabel_, current ? accent : QString());
  // The accent comes from the label's own style sheet, the unselected look from its "textRole"
  // property. Each state sets one and clears the other; an invalid QVariant removes the property.
  iconLabel_->setProperty("textRole", current ? QVariant() : QVariant(QStringLiteral("icon")));
  mark_->setText(MaterialIcons::glyph(current ? kSelected : MaterialIcons::radioButtonUnchecked));
  AppTheme::setThemedStyleSheet(mark_, current ? accent : QString());
  mark_->setProperty("textRole", current ? QVariant() : QVariant(QStringLiteral("icon")));
  // Qt does not reapply style sheet rules when a property they match on changes. Taking the style
  // off and putting it back makes the new "textRole" count.
  style()->unpolish(mark_);
  style()->polish(mark_);
  style()->unpolish(iconLabel_);
  style()->polish(iconLabel_);
}

// Paints only the hover wash, with an alpha of 10 out of 255. The labels are child widgets and are
// drawn on top of it.
void ThemeModeTile::paintEvent(QPaintEvent*) {
  if (!underMouse()) return;
  QPainter painter(this);
  QColor wash = roleColor(ColorRole::onSurface, this);
  wash.setAlpha(10);
  painter.fillRect(rect(), wash);
}

AppearanceSettingsCard::AppearanceSettingsCard(QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("AppearanceSettingsCard"));
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(4);
  auto* heading = new QLabel(QStringLiteral("Tema de la aplicación"), this);
  setTextStyle(heading, TextStyle::emphasis, TextWeight::bold);
  column->addWidget(heading);
  auto* line = new QLabel(QStringLiteral("El cambio se aplica inmediatamente y se conserva al reiniciar."), this);
  line->setProperty("textRole", "muted");
  line->setWordWrap(true);
  column->addWidget(line);
  column->addSpacing(6);
  // This is the order on screen, and the constructor's last line relies on the system tile being
  // first.
  tiles_ = {new ThemeModeTile(ThemeMode::system, QStringLiteral("Usar configuración del sistema"),
                              QStringLiteral("Cambia automáticamente según Windows, Android o el dispositivo."),
                              kSystemIcon, this),
            new ThemeModeTile(ThemeMode::light, QStringLiteral("Tema claro"),
                              QStringLiteral("Superficies claras y texto oscuro."), kLightIcon, this),
            new ThemeModeTile(ThemeMode::dark, QStringLiteral("Tema oscuro"),
                              QStringLiteral("Reduce el brillo con superficies oscuras."), kDarkIcon, this)};
  for (qsizetype i = 0; i < tiles_.size(); ++i) {
    if (i > 0) column->addWidget(dividerLine(this));
    column->addWidget(tiles_[i]);
    // Each connection keeps its own tile's mode. The container is looked up at the click, so
    // outside a provider scope a click does nothing.
    connect(tiles_[i], &QAbstractButton::clicked, this, [this, mode = tiles_[i]->mode()] {
      if (ProviderContainer* container = ProviderScope::maybeOf(this)) {
        runDetached(chooseMode(container->read(themeModeProvider), mode));
      }
    });
  }
  error_ = new QLabel(QStringLiteral("No se pudo guardar la preferencia del tema."), this);
  error_->setObjectName(QStringLiteral("ThemeSaveError"));
  error_->setWordWrap(true);
  setTextColor(error_, ColorRole::error);
  error_->hide();
  column->addWidget(error_);
  // Matches what render() shows for a state without a value.
  tiles_[0]->setCurrent(true);
}

// Subscribing waits for the first show because the settings tile builds this card without a
// parent, and the scope is looked up from the card. An active subscription is kept on later shows;
// if no container was found, the next show tries again.
void AppearanceSettingsCard::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  if (subscription_.isActive()) return;
  ProviderContainer* container = ProviderScope::maybeOf(this);
  if (!container) return;
  subscription_ = container->listenState(
      themeModeProvider, [this](const AsyncValue<ThemeMode>& state) { render(state); }, true);
}

// Goes through all the tiles on each state, so the old mark is cleared as the new one is set: for
// dark, the third tile is marked and the first two are cleared. A state without a value counts as
// system. The error line is decided separately and can appear beside a valid choice.
void AppearanceSettingsCard::render(const AsyncValue<ThemeMode>& state) {
  const ThemeMode current = state.value().value_or(ThemeMode::system);
  for (ThemeModeTile* tile : tiles_) tile->setCurrent(tile->mode() == current);
  error_->setVisible(state.hasError());
}

}  // namespace tallora
