/*
 * Gives a sign-in page its style sheet and replaces it when the theme around the page switches
 * between light and dark. install() attaches a follower object to the page, which filters events
 * of both the page and its root view and resolves the sheet again when the dark flag has changed.
 * The sheet selects widgets by dynamic properties, so code that changes such a property on a
 * polished widget has to call repolish().
 */
#include "features/auth/presentation/theme/signin_style.h"

#include "presentation/theme/app_theme.h"
#include "presentation/widgets/overlay_host.h"

#include <QEvent>
#include <QPointer>
#include <QStyle>
#include <QWidget>

namespace tallora {
namespace {

// Widgets opt in through properties such as variant, textRole, notice, appField or card; one that
// sets none of them is matched only by the object name rules.
QString sheetOf(const AppThemeData& theme) {
  // Where a focus border grows from 1px to 2px, the padding shrinks by 1px to keep the text in
  // place: an appField has 1 + 10 = 11px above its text before and 2 + 9 = 11px after, and 1 + 8 =
  // 2 + 7 = 9px at the side. Change such pairs together.
  QString sheet = QStringLiteral(R"(
QLabel[textRole="fieldLabel"] { color: @onSurface; font-size: 13px; font-weight: 600; }
QLabel[textRole="accentIcon"] { color: @accent; background: @accentSoft; border-radius: 32px; }
QPushButton[variant="accountCard"] QLabel[textRole="avatar"] {
  color: @onAccent; background: @accent; border-radius: 20px; font-weight: 700; font-size: 16px;
}
QFrame[notice="error"] { background: @errorContainer; border-radius: 12px; }
QFrame[notice="error"] QLabel { color: @onErrorContainer; background: transparent; }
QFrame[notice="info"] { background: @accentSoft; border-radius: 12px; }
QFrame[notice="info"] QLabel { color: @onSurface; background: transparent; }

QLineEdit[appField="true"] {
  background: @fieldFill; color: @onSurface; border: 1px solid @outlineVariant; border-radius: 12px;
  padding: 10px 8px; font-size: 15px; selection-background-color: @accent; selection-color: @onAccent;
}
QLineEdit[appField="true"]:focus { border: 2px solid @accent; padding: 9px 7px; }
QLineEdit[appField="true"][fieldState="error"] { border: 1px solid @error; }
QLineEdit[appField="true"][fieldState="error"]:focus { border: 2px solid @error; padding: 9px 7px; }
QLineEdit[appField="true"]:disabled { color: @onSurfaceDisabled; }

QLineEdit[otpBox="true"] {
  background: @fieldFill; color: @onSurface; border: 1px solid @outlineVariant; border-radius: 12px;
  font-size: 22px; font-weight: 700; padding: 0;
}
QLineEdit[otpBox="true"]:focus { border: 2px solid @accent; }
QLineEdit[otpBox="true"]:disabled { color: @onSurfaceDisabled; }

/* A focus border never changes a button's box: the borders are there, clear or thinner, before it. */
QPushButton[variant="filled"] {
  background: @accent; color: @onAccent; border: 2px solid transparent; border-radius: 12px;
  padding: 10px 22px; font-size: 15px; font-weight: 600; min-height: 22px;
}
QPushButton[variant="filled"]:hover { background: @accentHover; }
QPushButton[variant="filled"]:pressed { background: @accentPressed; }
QPushButton[variant="filled"]:focus { border-color: @accentPressed; outline: none; }
QPushButton[variant="filled"]:disabled { background: @onSurfaceFaint; color: @onSurfaceDisabled; }
QPushButton[variant="filled"][busy="true"]:disabled { background: @accent; }

QPushButton[variant="outlined"] {
  background: transparent; color: @accent; border: 1px solid @outline; border-radius: 12px;
  padding: 10px 20px; font-weight: 600;
}
QPushButton[variant="outlined"]:hover { background: @accentFaint; }
QPushButton[variant="outlined"]:focus { border: 2px solid @accent; padding: 9px 19px; outline: none; }
QPushButton[variant="outlined"]:disabled { color: @onSurfaceDisabled; border-color: @onSurfaceFaint; }

QPushButton[variant="tonal"] {
  background: @accentSoft; color: @accent; border: 2px solid transparent; border-radius: 12px; padding: 8px 18px;
  font-weight: 600;
}
QPushButton[variant="tonal"]:hover { background: @accentFaint; }
QPushButton[variant="tonal"]:focus { border-color: @accent; outline: none; }

QPushButton[variant="text"] {
  background: transparent; color: @accent; border: none; border-radius: 10px; padding: 8px 12px; font-weight: 600;
}
QPushButton[variant="text"]:hover { background: @accentFaint; }
QPushButton[variant="text"]:pressed { background: @accentSoft; }
QPushButton[variant="text"]:focus { background: @accentSoft; outline: none; }
QPushButton[variant="text"]:disabled { color: @onSurfaceDisabled; }

QPushButton[variant="accountCard"] {
  background: @surfaceLowest; border: 1px solid @cardBorder; border-radius: 14px; padding: 0; text-align: left;
}
QPushButton[variant="accountCard"]:hover { border: 1px solid @accent; background: @accentFaint; }
QPushButton[variant="accountCard"]:focus { border: 2px solid @accent; outline: none; }
QPushButton[variant="accountCard"]:disabled { background: @surfaceLowest; }
QPushButton[variant="accountCard"] QLabel[textRole="cardTitle"], QPushButton[variant="accountCard"] QLabel[textRole="cardSubtitle"],
QPushButton[variant="accountCard"] QLabel[textRole="chevron"] { background: transparent; }

QToolButton#AppBarBack { background: transparent; border: none; border-radius: 20px; }
QToolButton#AppBarBack:hover, QToolButton#AppBarBack:focus { background: @accentSoft; outline: none; }

QFrame[card="signin"] { background: @surfaceLowest; border: 1px solid @cardBorder; border-radius: 20px; }
)");
  // Replaces the @names with the colours of the given theme; they are not Qt style sheet syntax,
  // so the raw text cannot be set on a widget.
  return AppTheme::resolveStyleSheet(sheet, theme);
}

// Keeps a page's sheet in step with the theme of the root view it sits in.
// The root's palette is watched, not the page's: a page with a style sheet
// holds a palette of its own once polished, which no longer follows.
class StyleFollower : public QObject {
 public:
  // The page owns the follower as its child, so page_ can be a plain pointer.
  explicit StyleFollower(QWidget* page) : QObject(page), page_(page) { page->installEventFilter(this); }

  void apply() {
    // Done before the early return below, so that a page moved to another root of the same theme
    // still watches the new one.
    follow(OverlayHost::of(page_));
    const bool dark = SigninStyle::themeOf(page_).dark;
    // dark_ starts as false, so without applied_ a page first placed in a light view would count
    // as up to date and never get its sheet.
    if (applied_ && dark == dark_) return;
    // Both fields are set before the sheet, so an event that leads back into apply() meanwhile
    // finds them current and returns.
    applied_ = true;
    dark_ = dark;
    page_->setStyleSheet(sheetOf(dark ? AppTheme::dark() : AppTheme::light()));
  }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    const QEvent::Type type = event->type();
    // A new parent can mean another root view, and Show catches a page that had no styled view
    // around it earlier.
    if (watched == page_ && (type == QEvent::ParentChange || type == QEvent::Show)) apply();
    if (watched == root_ && type == QEvent::PaletteChange) apply();
    // The events are only observed; they still go on to the widget they were meant for.
    return QObject::eventFilter(watched, event);
  }

 private:
  void follow(QWidget* root) {
    // The page is never taken as its own root: when the root changed later, removeEventFilter()
    // would also remove the filter the constructor put on the page. A null root is accepted and
    // just ends the watch on the old one.
    if (root == root_ || root == page_) return;
    if (root_) root_->removeEventFilter(this);
    root_ = root;
    if (root_) root_->installEventFilter(this);
  }

  QWidget* page_;
  // Not owned and may be destroyed before the page, in which case the pointer becomes null and
  // follow() skips the removal.
  QPointer<QWidget> root_;
  bool applied_ = false;
  bool dark_ = false;
};

}  // namespace

// A page built on its own gets its sheet once it is placed (or shown): given
// before, the move into the app's styled view would restyle every widget of
// the page right away, and again when it is first shown.
void SigninStyle::install(QWidget* page) {
  // Each call adds another follower, so a page should be installed once, as a rule in its
  // constructor.
  auto* follower = new StyleFollower(page);
  if (page->parentWidget()) follower->apply();
}

// The root view decides the theme; a widget with no root found is asked itself. The cast is there
// because the lookup takes a non-const widget.
const AppThemeData& SigninStyle::themeOf(const QWidget* widget) {
  const QWidget* root = OverlayHost::of(const_cast<QWidget*>(widget));
  return AppTheme::themeOf(root ? root : widget);
}

// Call it after changing a property that the sheet selects on, as the page does for "busy".
// Unpolishing first drops the old match, polishing applies the rules that fit now, and update()
// schedules the repaint.
void SigninStyle::repolish(QWidget* widget) {
  widget->style()->unpolish(widget);
  widget->style()->polish(widget);
  widget->update();
}

}  // namespace tallora
