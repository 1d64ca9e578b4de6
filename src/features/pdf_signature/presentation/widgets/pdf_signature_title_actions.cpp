/*
 * Fills the title bar with the actions that fit the signing state, replacing the whole row of
 * widgets on each change instead of updating it in place. rebuild() chooses the buttons from the
 * document, phase, placement and compact flag, and the helpers above it assemble them. Between
 * those helpers an empty callback means a disabled button. Clicks go to the viewer controls, the
 * notifier or the callbacks of the owner, and a change signalled by either of the first two leads
 * back to rebuild(). Pointers to the buttons are therefore good only until the next change.
 */
#include "features/pdf_signature/presentation/widgets/pdf_signature_title_actions.h"

#include "features/pdf_signature/presentation/widgets/pdf_signature_glyphs.h"
#include "features/pdf_signature/presentation/widgets/pdf_viewer_controls.h"
#include "features/pdf_signature/presentation/widgets/pdf_viewer_geometry.h"
#include "presentation/theme/app_theme.h"
#include "presentation/theme/material_icons.h"
#include "presentation/theme/theme_roles.h"
#include "presentation/widgets/app_menu.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QToolButton>

namespace tallora {
namespace {

// Makes one icon button whose tooltip is also its accessible name and the key button() searches
// by. An empty `onTap` gives a disabled button, so callers express "not available now" by passing
// no callback.
QToolButton* toolButton(const QString& tooltip, char16_t icon, const std::function<void()>& onTap, bool active,
                        QWidget* parent) {
  auto* button = new QToolButton(parent);
  button->setObjectName(QStringLiteral("PdfToolButton"));
  button->setToolTip(tooltip);
  button->setAccessibleName(tooltip);
  // By role: the bar is built before it reaches the themed window, and a
  // colour read then is the light theme's, nearly invisible on a dark bar.
  button->setIcon(MaterialIcons::icon(icon, active ? ColorRole::accent : ColorRole::onSurface));
  button->setIconSize(QSize(16, 16));
  button->setFixedSize(28, 28);
  // Hovered, pressed and checked on the theme's soft accent, not the style's
  // light square (glaring on the dark bar).
  AppTheme::setThemedStyleSheet(button, QStringLiteral("QToolButton { background: transparent; border: none; border-radius: 7px; }"
                                                      " QToolButton:hover, QToolButton:pressed, QToolButton:checked"
                                                      " { background: @accentSoft; }"));
  button->setAutoRaise(true);
  // Only an active button is checkable, so an ordinary one does not stay highlighted after a
  // click. An active one is drawn checked from the start.
  button->setCheckable(active);
  button->setChecked(active);
  button->setEnabled(bool(onTap));
  // The callback is captured by copy, because the reference may point to a temporary that is gone
  // once this call returns.
  if (onTap) QObject::connect(button, &QToolButton::clicked, button, [onTap] { onTap(); });
  return button;
}

// Frames the given widgets as one unit. They arrive with another parent, and adding them to the
// row moves them under the group. The height of 34 leaves 3 pixels above and below a button of 28.
QFrame* toolGroup(const QList<QWidget*>& views, QWidget* parent) {
  auto* group = new QFrame(parent);
  group->setObjectName(QStringLiteral("PdfToolGroup"));
  group->setFixedHeight(34);
  // The id selector keeps the border on the group; without it the labels inside would be outlined
  // as well.
  AppTheme::setThemedStyleSheet(group, QStringLiteral("#PdfToolGroup { border: 1px solid @outlineVariant; border-radius: 10px; }"));
  auto* row = new QHBoxLayout(group);
  row->setContentsMargins(3, 0, 3, 0);
  row->setSpacing(2);
  for (QWidget* view : views) row->addWidget(view);
  return group;
}

QLabel* groupLabel(const QString& text, const QString& name, QWidget* parent) {
  auto* label = new QLabel(text, parent);
  label->setObjectName(name);
  // The minimum width keeps the buttons on either side from shifting while the text changes
  // between short values such as "1 / 9" and "2 / 9".
  label->setMinimumWidth(48);
  label->setAlignment(Qt::AlignCenter);
  return label;
}

}  // namespace

PdfSignatureTitleActions::PdfSignatureTitleActions(std::shared_ptr<PdfSignatureNotifier> notifier,
                                                   PdfViewerControls* controls, Actions actions, bool compact,
                                                   QWidget* parent)
    : QWidget(parent), notifier_(std::move(notifier)), controls_(controls), actions_(std::move(actions)),
      compact_(compact) {
  setObjectName(compact ? QStringLiteral("PdfSignatureTitleActionsCompact") : QStringLiteral("PdfSignatureTitleActions"));
  row_ = new QHBoxLayout(this);
  row_->setContentsMargins(0, 0, 0, 0);
  // Two sources feed the bar: the document, phase and placement come from the notifier, page, zoom
  // and focus from the controls. The controls may be null, in which case the page, zoom, fit and
  // focus groups are left out.
  connect(notifier_.get(), &StateNotifierBase::changed, this, &PdfSignatureTitleActions::rebuild);
  if (controls_) connect(controls_, &PdfViewerControls::changed, this, &PdfSignatureTitleActions::rebuild);
  rebuild();
}

// Matches the tooltip or the text, since icon buttons carry their name in the first and push
// buttons in the second. Returns the first match, or nullptr. The name must be the one shown now:
// during signing the wide button reads "Firmando…", so a search for "Firmar documento" does not
// match it.
QAbstractButton* PdfSignatureTitleActions::button(const QString& name) const {
  if (!content_) return nullptr;
  for (QAbstractButton* button : content_->findChildren<QAbstractButton*>()) {
    if (button->toolTip() == name || button->text() == name) return button;
  }
  return nullptr;
}

// Reads the text back from the label on screen. The result is empty when the page group was not
// built: no document, the compact bar, or no controls.
QString PdfSignatureTitleActions::pageLabel() const {
  const auto* label = content_ ? content_->findChild<QLabel*>(QStringLiteral("PdfPageLabel")) : nullptr;
  return label ? label->text() : QString();
}

// Works like pageLabel() and is empty in the same cases, as both groups are built together.
QString PdfSignatureTitleActions::zoomLabel() const {
  const auto* label = content_ ? content_->findChild<QLabel*>(QStringLiteral("PdfZoomLabel")) : nullptr;
  return label ? label->text() : QString();
}

void PdfSignatureTitleActions::rebuild() {
  // A click on one of the old buttons may be what asked for this rebuild.
  if (content_) {
    // deleteLater() acts only once control is back in the event loop. Until then the old row must
    // be hidden and out of the layout, or it would show beside the new one.
    content_->hide();
    row_->removeWidget(content_);
    content_->deleteLater();
  }
  // The new container is stored before the document is checked, so with no document the bar is
  // empty but content_ still points to a live widget and the lookups find nothing.
  content_ = new QWidget(this);
  row_->addWidget(content_);
  auto* row = new QHBoxLayout(content_);
  row->setContentsMargins(0, 0, 0, 0);
  row->setSpacing(compact_ ? 0 : 4);
  const PdfSignatureState& state = notifier_->state();
  if (!state.document) return;
  const bool isSigned = state.phase == PdfSignaturePhase::signed_;
  const bool signing = state.phase == PdfSignaturePhase::signing;
  // The order matters: the placement is dereferenced only after it is known to exist, and
  // validate() runs only with at least one page. A truthy result from validate() blocks signing.
  const bool canSign = !isSigned && state.placement && state.document->pageCount >= 1 &&
                       !state.placement->validate(state.document->pageCount);
  // The place mode handler captures this shared copy, so it does not depend on `this` and holds
  // the notifier itself.
  const std::shared_ptr<PdfSignatureNotifier> notifier = notifier_;

  if (!compact_ && isSigned) {
    auto* dot = new QLabel(QStringLiteral("●"), content_);
    dot->setObjectName(QStringLiteral("PdfSignedDot"));
    setTextRole(dot, TextRole::authorized);
    row->addWidget(dot);
    row->addWidget(new QLabel(QStringLiteral("Firmado"), content_));
  }
  if (!compact_ && controls_) {
    PdfViewerControls* c = controls_;
    const int page = c->currentPage();
    const int count = c->pageCount();
    const double zoom = c->zoom();
    // Makes a step handler for either direction. Pages count from 1: on page 1 of 3 only "next"
    // gets a handler, on page 3 of 3 only "previous", and with a single page both buttons are
    // disabled.
    const auto stepBy = [c](int delta) { return [c, delta] { c->step(delta); }; };
    row->addWidget(toolGroup({toolButton(QStringLiteral("Página anterior"), MaterialIcons::chevronLeft,
                                         page >= 2 ? stepBy(-1) : std::function<void()>(), false, content_),
                              groupLabel(QStringLiteral("%1 / %2").arg(page).arg(count), QStringLiteral("PdfPageLabel"), content_),
                              toolButton(QStringLiteral("Página siguiente"), MaterialIcons::chevronRight,
                                         page < count ? stepBy(1) : std::function<void()>(), false, content_)},
                             content_));
    row->addSpacing(4);
    // The factors are inverses, so zooming in and out again returns to the start: 1.0 * 1.25 * 0.8
    // = 1.0. The `zoom` read above only decides which buttons are enabled; the handlers read the
    // zoom again at the click.
    row->addWidget(toolGroup(
        {toolButton(QStringLiteral("Alejar"), PdfSignatureGlyphs::zoomOut,
                    zoom > PdfViewerGeometry::kMinZoom ? std::function<void()>([c] { c->setZoom(c->zoom() * 0.8); })
                                                        : std::function<void()>(),
                    false, content_),
         groupLabel(c->zoomLabel(), QStringLiteral("PdfZoomLabel"), content_),
         toolButton(QStringLiteral("Acercar"), PdfSignatureGlyphs::zoomIn,
                    zoom < PdfViewerGeometry::kMaxZoom ? std::function<void()>([c] { c->setZoom(c->zoom() * 1.25); })
                                                        : std::function<void()>(),
                    false, content_)},
        content_));
    row->addSpacing(4);
    row->addWidget(toolGroup({toolButton(QStringLiteral("Ajustar página"), PdfSignatureGlyphs::fit, [c] { c->fitPage(); },
                                         false, content_)},
                             content_));
    row->addSpacing(4);
    // One flag picks the tooltip, the icon and the checked look, so the three cannot disagree.
    const bool focus = c->focus();
    row->addWidget(toolGroup({toolButton(focus ? QStringLiteral("Salir de pantalla completa") : QStringLiteral("Pantalla completa"),
                                         focus ? PdfSignatureGlyphs::fullscreenExit : PdfSignatureGlyphs::fullscreen,
                                         [c] { c->toggleFocus(); }, focus, content_)},
                             content_));
  }
  // The bar only switches place mode on. While it is on the button is left out, and it returns
  // with the rebuild after the mode ends.
  if (!isSigned && !state.placeMode) {
    const auto toggle = [notifier] { notifier->togglePlaceMode(); };
    if (compact_) {
      row->addWidget(toolButton(QStringLiteral("Colocar firma"), PdfSignatureGlyphs::draw, toggle, false, content_));
    } else {
      auto* place = new QPushButton(MaterialIcons::icon(PdfSignatureGlyphs::draw, ColorRole::accentText),
                                    QStringLiteral("Colocar firma"), content_);
      place->setProperty("variant", "text");
      connect(place, &QPushButton::clicked, place, toggle);
      row->addWidget(place);
    }
  }
  if (isSigned) {
    if (compact_) {
      // Without a toggleView callback this compact button is disabled, while the wide one below
      // stays enabled and its click does nothing.
      row->addWidget(toolButton(QStringLiteral("Alternar vista"), MaterialIcons::visibility, actions_.toggleView, false, content_));
    } else {
      auto* toggle = new QPushButton(QStringLiteral("Ver original"), content_);
      toggle->setProperty("variant", "text");
      const auto action = actions_.toggleView;
      connect(toggle, &QPushButton::clicked, toggle, [action] { if (action) action(); });
      row->addWidget(toggle);
    }
  } else {
    // Empty in three cases: signing is already running, canSign is false, or the owner gave no
    // callback. Both forms of the button take their enabled state from it, which also stops a
    // second signing from being started here while one is running.
    const std::function<void()> onSign = !signing && canSign ? actions_.sign : std::function<void()>();
    if (compact_) {
      row->addWidget(toolButton(QStringLiteral("Firmar documento"), PdfSignatureGlyphs::draw, onSign, false, content_));
    } else {
      auto* sign = new QPushButton(MaterialIcons::icon(PdfSignatureGlyphs::draw, ColorRole::onAccent),
                                   signing ? QStringLiteral("Firmando…") : QStringLiteral("Firmar documento"), content_);
      sign->setObjectName(QStringLiteral("PdfSignButton"));
      sign->setProperty("variant", "filled");
      sign->setEnabled(bool(onSign));
      connect(sign, &QPushButton::clicked, sign, [onSign] { if (onSign) onSign(); });
      row->addWidget(sign);
      row->addSpacing(8);
    }
  }
  if (compact_) {
    row->addWidget(toolButton(QStringLiteral("Cambiar documento"), PdfSignatureGlyphs::swap, actions_.pickNew, false, content_));
  } else {
    auto* more = new QToolButton(content_);
    more->setToolTip(QStringLiteral("Más acciones"));
    more->setIcon(MaterialIcons::icon(PdfSignatureGlyphs::more, ColorRole::onSurface));
    more->setAutoRaise(true);
    more->setProperty("variant", "icon");
    // InstantPopup opens the menu on press, as the button has no action of its own.
    more->setPopupMode(QToolButton::InstantPopup);
    auto* menu = new AppMenu(more);
    QAction* pick = menu->addAction(QStringLiteral("Cambiar documento"));
    pick->setData(QStringLiteral("pick"));
    // Copied so that the handler does not reach back into this widget for the callback.
    const auto pickNew = actions_.pickNew;
    connect(pick, &QAction::triggered, more, [pickNew] { if (pickNew) pickNew(); });
    more->setMenu(menu);
    row->addWidget(more);
  }
  // Both the phase and the bytes are required, since the buttons below act on the signed file. The
  // compact bar offers sharing but not downloading.
  const bool hasSigned = isSigned && state.signedBytes;
  if (!compact_ && hasSigned) {
    row->addWidget(toolButton(QStringLiteral("Descargar PDF firmado"), PdfSignatureGlyphs::download, actions_.download, false, content_));
  }
  if (hasSigned) {
    row->addWidget(toolButton(QStringLiteral("Compartir PDF firmado"), PdfSignatureGlyphs::share, actions_.share, false, content_));
  }
  // Unlike the other buttons, this one is left out and not merely disabled when the owner supplies
  // no callback.
  if (compact_ && actions_.more) {
    row->addWidget(toolButton(QStringLiteral("Acciones de firma"), PdfSignatureGlyphs::more, actions_.more, false, content_));
  }
}

}  // namespace tallora
