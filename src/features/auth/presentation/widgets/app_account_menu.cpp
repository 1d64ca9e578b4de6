/*
 * Draws the account button and floats a panel over the window beside or below it. Opening puts a
 * full-size layer on the overlay host with the panel as its child, and the menu counts as open for
 * as long as that layer is set. Closing fades the panel out and ends in removeOverlayImmediately,
 * which resets the state and then runs the queued callbacks; an account choice is instead handed
 * over as soon as closing starts. One event filter serves the host, the panel and the button's
 * labels, to keep the panel in place and the texts shortened.
 */
#include "features/auth/presentation/widgets/app_account_menu.h"

#include "features/auth/presentation/widgets/account_dropdown.h"
#include "presentation/theme/app_theme.h"
#include "presentation/theme/material_icons.h"
#include "presentation/theme/text_style.h"
#include "presentation/widgets/overlay_host.h"

#include <QEvent>
#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPropertyAnimation>
#include <QPushButton>
#include <QRegularExpression>
#include <QStyle>
#include <QVBoxLayout>

#include <tuple>

namespace tallora {
namespace {

constexpr int kFadeMilliseconds = 140;

// The `open` selector matches the dynamic property written by setOpenLook; the names after @ are
// filled in from the theme.
QString accountMenuStyleSheet(const AppThemeData& theme) {
  const QString sheet = QStringLiteral(R"(
QPushButton#AccountMenuButton { background: transparent; border: none; border-radius: 14px; padding: 0; }
QPushButton#AccountMenuButton:hover { background: @accentFaint; }
QPushButton#AccountMenuButton[open="true"] { background: @accentSoft; }
QLabel#AccountMenuAvatar { background: @accent; color: @onAccent; border-radius: 18px; }
QLabel#AccountMenuName { color: @onSurface; }
QLabel#AccountMenuRole { color: @onSurfaceVariant; }
QLabel#AccountMenuMore { color: @onSurfaceVariant; }
)");
  return AppTheme::resolveStyleSheet(sheet, theme);
}

// Splits on runs of white space: "  Ana   López " gives "Ana" and "López", and a blank text gives
// an empty list, which the callers replace with a default.
QStringList wordsOf(const QString& text) {
  static const QRegularExpression blanks(QStringLiteral("\\s+"));
  return text.trimmed().split(blanks, Qt::SkipEmptyParts);
}

// The panel's full-window layer: a click anywhere outside the panel closes it.
class MenuLayer : public QWidget {
 public:
  MenuLayer(QWidget* host, std::function<void()> onOutsideClick)
      : QWidget(host), onOutsideClick_(std::move(onOutsideClick)) {
    setObjectName(QStringLiteral("AccountMenuLayer"));
    setGeometry(host->rect());
  }

 protected:
  void mousePressEvent(QMouseEvent* event) override {
    // Accepting the press stops it here, so it does not travel on to the host beneath the layer.
    event->accept();
    if (onOutsideClick_) onOutsideClick_();
  }

 private:
  std::function<void()> onOutsideClick_;
};

}  // namespace

AppAccountMenu::AppAccountMenu(Inputs inputs, Callbacks callbacks, QWidget* parent)
    : QWidget(parent), inputs_(std::move(inputs)), callbacks_(std::move(callbacks)) {
  setObjectName(QStringLiteral("AppAccountMenu"));
  auto* layout = new QHBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  button_ = new QPushButton(this);
  button_->setObjectName(QStringLiteral("AccountMenuButton"));
  button_->setCursor(Qt::PointingHandCursor);
  button_->setAccessibleName(QStringLiteral("Cuenta"));
  connect(button_, &QPushButton::clicked, this, &AppAccountMenu::toggleMenu);
  layout->addWidget(button_);
  buildButton();
  applyTheme();
}

// A menu that goes away takes its panel with it and calls nobody.
AppAccountMenu::~AppAccountMenu() {
  // Removing the overlay runs whatever is still queued, so the queue has to be emptied first.
  afterClose_.clear();
  // The button still exists here, as child widgets are deleted later in QWidget's destructor;
  // setOpenLook needs it.
  removeOverlayImmediately();
}

QString AppAccountMenu::displayNameOf(const QString& fullName) {
  const QStringList words = wordsOf(fullName);
  if (words.isEmpty()) return QStringLiteral("Usuario");
  return words.size() >= 2 ? words[0] + u' ' + words[1] : words[0];
}

QString AppAccountMenu::initialsOf(const QString& fullName) {
  const QStringList words = wordsOf(fullName);
  return words.isEmpty() ? QStringLiteral("U") : words.first().left(1).toUpper();
}

void AppAccountMenu::setInputs(Inputs inputs) {
  inputs_ = std::move(inputs);
  buildButton();
  // A panel that is fading out is left alone: rebuilding would delete it together with its running
  // fade, and the fade's end is what removes the layer.
  if (isOpen() && !closing_) {
    // Read before buildPanel deletes the old panel, so the saved accounts stay unfolded across the
    // rebuild.
    const bool expanded = panel_ && panel_->accountsExpanded();
    buildPanel();
    panel_->setAccountsExpanded(expanded);
    placePanel();
  }
}

void AppAccountMenu::buildButton() {
  // The old layout goes first, because a widget does not take a new layout while it still has one.
  delete button_->layout();
  qDeleteAll(button_->findChildren<QWidget*>(Qt::FindDirectChildrenOnly));
  const QString name = displayNameOf(inputs_.fullName);
  auto* layout = new QHBoxLayout(button_);
  auto* avatar = new QLabel(initialsOf(inputs_.fullName), button_);
  avatar->setObjectName(QStringLiteral("AccountMenuAvatar"));
  setTextStyle(avatar, TextStyle::emphasis);
  avatar->setAlignment(Qt::AlignCenter);
  avatar->setFixedSize(36, 36);
  // An expanded sidebar gets the full row with name and role; a collapsed sidebar and an app bar
  // both get the avatar alone.
  const bool row = inputs_.sidebarExpanded.value_or(false);
  // Undoes the fixed width of 44 that an earlier build in an app bar may have left behind.
  button_->setMinimumWidth(0);
  button_->setMaximumWidth(QWIDGETSIZE_MAX);
  if (row) {
    layout->setContentsMargins(8, 6, 6, 6);
    layout->setSpacing(10);
    layout->addWidget(avatar);
    auto* texts = new QVBoxLayout;
    texts->setSpacing(0);
    for (const auto& [objectName, text, look] :
         {std::tuple{QStringLiteral("AccountMenuName"), name, TextLook{TextStyle::body, TextWeight::semibold}},
          std::tuple{QStringLiteral("AccountMenuRole"), inputs_.roleLabel, TextLook{TextStyle::caption}}}) {
      QLabel* label = textLabel(QString(), look, button_);
      label->setObjectName(objectName);
      // Ignoring the text's own width lets the label shrink below it. The whole text is kept in
      // `fullText`, from which the event filter cuts a version that fits at each resize.
      label->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
      label->setProperty("fullText", text);
      label->setText(text);
      texts->addWidget(label);
    }
    layout->addLayout(texts, 1);
    auto* more = new QLabel(MaterialIcons::glyph(MaterialIcons::moreHoriz), button_);
    more->setObjectName(QStringLiteral("AccountMenuMore"));
    more->setFont(MaterialIcons::font(20));
    layout->addWidget(more);
    button_->setToolTip(QString());
    button_->setMinimumHeight(52);
    button_->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
  } else {
    layout->setContentsMargins(4, 4, 4, 4);
    layout->addWidget(avatar, 0, Qt::AlignCenter);
    button_->setToolTip(QStringLiteral("Cuenta"));
    button_->setMinimumHeight(44);
    // This tests whether a value is present, not what it is: a collapsed sidebar (false) lets the
    // button fill the width, while an app bar (none) fixes it at 44.
    button_->setSizePolicy(inputs_.sidebarExpanded ? QSizePolicy::Expanding : QSizePolicy::Fixed, QSizePolicy::Fixed);
    if (!inputs_.sidebarExpanded) button_->setFixedWidth(44);
  }
  // The children let the mouse through so that hover and clicks reach the button itself. The
  // filter is what lets the labels be shortened when they are resized.
  for (QWidget* child : button_->findChildren<QWidget*>()) {
    child->setAttribute(Qt::WA_TransparentForMouseEvents);
    child->installEventFilter(this);
  }
  setOpenLook(isOpen() && !closing_);
}

// The theme is read from the parent: this widget's own sheet changes its palette.
void AppAccountMenu::applyTheme() {
  const QString sheet = accountMenuStyleSheet(AppTheme::themeOf(parentWidget() ? parentWidget() : this));
  // Setting a sheet can raise another palette change, which leads back here; skipping an equal
  // sheet ends that loop.
  if (sheet != styleSheet()) setStyleSheet(sheet);
}

void AppAccountMenu::changeEvent(QEvent* event) {
  QWidget::changeEvent(event);
  // A new parent counts too, since the theme is read from it.
  if (event->type() == QEvent::PaletteChange || event->type() == QEvent::ParentChange) applyTheme();
}

// The panel belongs to its button: when the button leaves the screen (the
// window narrowed and the sidebar gave way to the bottom tabs), the panel
// must not stay floating over what took its place.
void AppAccountMenu::hideEvent(QHideEvent* event) {
  QWidget::hideEvent(event);
  // There is no fade here, and callbacks already queued by a fade under way run now instead of
  // being dropped.
  if (isOpen()) removeOverlayImmediately();
}

// A click during the closing fade matches neither branch and does nothing, as the layer is still
// there but on its way out.
void AppAccountMenu::toggleMenu() {
  if (isOpen() && !closing_) {
    closeMenu();
  } else if (!isOpen()) {
    openMenu();
  }
}

void AppAccountMenu::openMenu() {
  if (isOpen()) return;
  QWidget* host = OverlayHost::of(this);
  // Without a host, or before the button and host have a size, there is nothing to anchor to; the
  // menu stays closed.
  if (!host || !isVisible() || button_->width() <= 0 || host->width() <= 0) return;
  auto* layer = new MenuLayer(host, [this] { closeMenu(); });
  // Set before buildPanel, which makes the panel a child of this layer.
  layer_ = layer;
  host->installEventFilter(this);
  buildPanel();
  placePanel();
  layer->show();
  layer->raise();

  // The effect and the animation both belong to the panel and are destroyed with it.
  auto* effect = new QGraphicsOpacityEffect(panel_);
  panel_->setGraphicsEffect(effect);
  auto* fade = new QPropertyAnimation(effect, "opacity", panel_);
  fade->setDuration(kFadeMilliseconds);
  fade->setStartValue(0.0);
  fade->setEndValue(1.0);
  fade->setEasingCurve(QEasingCurve::OutCubic);
  // The animation deletes itself when it stops; the guarded pointer then reads null, so closeMenu
  // can test it.
  fade_ = fade;
  fade->start(QAbstractAnimation::DeleteWhenStopped);
  setOpenLook(true);
}

void AppAccountMenu::buildPanel() {
  delete panel_;
  AccountDropdownActions actions;
  const QPointer<AppAccountMenu> self(this);
  actions.selectAccount = [self](const Session& account) {
    if (!self) return;
    // The panel starts closing; the choice is handed over at once.
    const auto select = self->callbacks_.onSelectAccount;
    // The callback was copied beforehand, so calling it afterwards needs nothing from the menu.
    self->closeMenu();
    if (select) select(account);
  };
  // These three wait for the overlay to be gone before calling back, while the legal links below
  // only close the panel.
  actions.profile = [this] { executeAndClose(callbacks_.onProfile); };
  actions.addAccount = [this] { executeAndClose(callbacks_.onAddAccount); };
  actions.logout = [this] { executeAndClose(callbacks_.onLogout); };
  actions.privacy = [this] { closeMenu(); };
  actions.terms = [this] { closeMenu(); };
  panel_ = new AccountDropdown(displayNameOf(inputs_.fullName), initialsOf(inputs_.fullName), inputs_.accounts,
                               inputs_.currentTenantId, std::move(actions), layer_);
  // A layout request from the panel means its contents changed, which the filter answers by
  // placing it again.
  panel_->installEventFilter(this);
  // Opening the saved accounts grows the panel as far as it has room; beyond that it scrolls.
  connect(panel_.data(), &AccountDropdown::preferredHeightChanged, this, &AppAccountMenu::placePanel);
  panel_->show();
}

// Works in the host's coordinates and can be called at any time; it does nothing without a layer
// and a panel. QRect's right() and bottom() lie one pixel inside the edge, hence the + 1 on each.
void AppAccountMenu::placePanel() {
  if (!layer_ || !panel_) return;
  QWidget* host = layer_->parentWidget();
  layer_->setGeometry(host->rect());
  const QRect button(button_->mapTo(host, QPoint(0, 0)), button_->size());
  const int width = AccountDropdown::kWidth;
  const int wanted = panel_->preferredHeight();
  const auto clampX = [&](int x) {
    // The left margin wins: in a host too narrow for the panel and both margins, x is 12 and the
    // panel runs past the right margin.
    return std::max(kEdgeMargin, std::min(x, host->width() - kEdgeMargin - width));
  };
  QRect place;
  // Any value, true or false, means a sidebar; only none takes the app bar's branch.
  if (inputs_.sidebarExpanded) {
    // Beside the sidebar, bottom at the button's bottom, growing upwards.
    const int bottom = button.bottom() + 1;
    // With 700 wanted and the button ending at y 600, the smallest of 700, 620 and 588 gives a
    // height of 588, and the panel starts at y 12.
    const int height = std::min({wanted, kPanelMaxHeight, bottom - kEdgeMargin});
    place = QRect(clampX(button.right() + 1 + kGap), bottom - height, width, height);
  } else {
    // Below the button, right edges aligned, growing downwards.
    const int top = button.bottom() + 1 + kGap;
    // With the button ending at y 56 the panel starts at 64; a host 500 high then leaves it at
    // most 424. The limit of 620 does not apply in this branch.
    const int height = std::min(wanted, host->height() - kEdgeMargin - top);
    place = QRect(clampX(button.right() + 1 - width), top, width, height);
  }
  panel_->setGeometry(place);
}

void AppAccountMenu::executeAndClose(const std::function<void()>& callback) {
  closeMenu([callback] {
    if (callback) callback();
  });
}

// Nothing runs when the menu is not open, not even `then`. During a fade a further call only adds
// its callback to the queue, so one fade can end in several callbacks.
void AppAccountMenu::closeMenu(std::function<void()> then) {
  if (!isOpen()) return;
  // Queued before the check for a running fade, so a choice made while the panel is already
  // closing still reaches the caller.
  if (then) afterClose_.push_back(std::move(then));
  if (closing_) return;
  closing_ = true;
  setOpenLook(false);
  if (fade_) fade_->stop();
  auto* effect = qobject_cast<QGraphicsOpacityEffect*>(panel_ ? panel_->graphicsEffect() : nullptr);
  // The effect is attached in openMenu, not in buildPanel, so a panel rebuilt by setInputs has
  // none to fade and is removed at once.
  if (!effect) {
    removeOverlayImmediately();
    return;
  }
  auto* fade = new QPropertyAnimation(effect, "opacity", panel_);
  fade->setDuration(kFadeMilliseconds);
  // Starts from the opacity reached so far: closing while the panel is still at 0.4 fades from 0.4
  // to 0, without a jump to full.
  fade->setStartValue(effect->opacity());
  fade->setEndValue(0.0);
  fade_ = fade;
  const QPointer<AppAccountMenu> self(this);
  connect(fade, &QAbstractAnimation::finished, this, [self] {
    if (self) self->removeOverlayImmediately();
  });
  fade->start(QAbstractAnimation::DeleteWhenStopped);
}

// The single end of each closing, with or without a fade. It also accepts being called when
// nothing is open.
void AppAccountMenu::removeOverlayImmediately() {
  if (layer_) {
    if (QWidget* host = layer_->parentWidget()) host->removeEventFilter(this);
    layer_->hide();
    // Deletion is deferred because this can run inside the layer's own mouse handler or an action
    // of the panel.
    layer_->deleteLater();
  }
  layer_ = nullptr;
  panel_ = nullptr;
  fade_ = nullptr;
  closing_ = false;
  // The state is reset and the queue moved out before any callback runs, so a callback finds the
  // menu closed and can open it again. The loop reads only the local list; callbacks queued
  // meanwhile wait for the next closing.
  const auto pending = std::move(afterClose_);
  afterClose_.clear();
  setOpenLook(false);
  for (const auto& then : pending) then();
}

void AppAccountMenu::setOpenLook(bool open) {
  if (button_->property("open").toBool() == open) return;
  button_->setProperty("open", open);
  // A style sheet does not re-evaluate a property selector when the property changes; polishing
  // again makes the new look appear.
  button_->style()->unpolish(button_);
  button_->style()->polish(button_);
}

bool AppAccountMenu::eventFilter(QObject* watched, QEvent* event) {
  if (layer_ && watched == layer_->parentWidget() && event->type() == QEvent::Resize) {
    placePanel();
  } else if (watched == panel_ && event->type() == QEvent::LayoutRequest) {
    placePanel();
  } else if (event->type() == QEvent::Resize && watched->objectName().startsWith(QStringLiteral("AccountMenu")) &&
             watched->property("fullText").isValid()) {
    // The cast holds because `fullText` is set only on the labels made in buildButton. Changing
    // the text does not change the label's width, which ignores its size hint, so this causes no
    // chain of resizes.
    auto* label = static_cast<QLabel*>(watched);
    label->setText(label->fontMetrics().elidedText(label->property("fullText").toString(), Qt::ElideRight,
                                                   label->contentsRect().width()));
  }
  // The filter only watches; the event still goes on to its receiver.
  return QWidget::eventFilter(watched, event);
}

}  // namespace tallora
