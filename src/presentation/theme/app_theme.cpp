/*
 * Builds two fixed theme records, light and dark, each holding a palette and a style sheet with
 * its @names replaced by colours, and puts them on widget trees. Applying a theme marks the root
 * with a dynamic property, and a lookup climbs the parents to the nearest mark. A keeper object
 * attached to a widget resolves that widget's private sheet again when the theme found this way
 * changes. An application-wide event filter notes which widget is being painted, so drawing code
 * that has no widget at hand can still ask for the right theme.
 */
#include "presentation/theme/app_theme.h"

#include "presentation/theme/app_style.h"
#include "presentation/theme/colors.h"
#include "presentation/theme/popup_theme.h"
#include "presentation/theme/theme_roles.h"
#include "presentation/widgets/app_input_filter.h"
#include "presentation/widgets/popup_placement.h"

#include <QApplication>
#include <QEvent>
#include <QHash>
#include <QPointer>
#include <QWidget>

#include <optional>

namespace tallora {
namespace {

// Set on every root a theme was applied to: whether it shows the dark one.
constexpr const char* kThemeProperty = "talloraThemeDark";

// Reads the scheme and the page background, so build() has to fill both before it calls this.
QPalette paletteOf(const AppThemeData& theme) {
  const ColorScheme& c = theme.scheme;
  QPalette palette;
  palette.setColor(QPalette::Window, theme.pageBackground);
  palette.setColor(QPalette::WindowText, c.onSurface);
  palette.setColor(QPalette::Base, c.surfaceContainerLowest);
  palette.setColor(QPalette::AlternateBase, c.surfaceContainerLow);
  palette.setColor(QPalette::Text, c.onSurface);
  palette.setColor(QPalette::Button, c.surfaceContainerHigh);
  palette.setColor(QPalette::ButtonText, c.onSurface);
  palette.setColor(QPalette::BrightText, c.onError);
  palette.setColor(QPalette::Highlight, AppTheme::accent());
  palette.setColor(QPalette::HighlightedText, Qt::white);
  palette.setColor(QPalette::Link, AppTheme::accent());
  palette.setColor(QPalette::PlaceholderText, c.onSurfaceVariant);
  palette.setColor(QPalette::ToolTipBase, c.inverseSurface);
  palette.setColor(QPalette::ToolTipText, c.onInverseSurface);
  palette.setColor(QPalette::Light, c.surfaceContainerLowest);
  palette.setColor(QPalette::Midlight, c.outlineVariant);
  palette.setColor(QPalette::Mid, c.outline);
  palette.setColor(QPalette::Dark, c.onSurfaceVariant);
  palette.setColor(QPalette::Shadow, c.shadow);
  // setColor() without a group writes the role for all groups, the disabled one included. This
  // loop therefore has to come after the plain assignments above, or they would overwrite the
  // faded text.
  for (const auto role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText}) {
    palette.setColor(QPalette::Disabled, role, withAlpha(c.onSurface, 0.38));
  }
  return palette;
}

// The sheet is a template: names such as @accent mean nothing to Qt until they are replaced, so
// the raw text must not reach a widget. Type selectors write a namespace's "::" as "--". Sizes and
// radii belong together: a filled button at its minimum is 20 px of text, 2 x 8 of padding and 2 x
// 2 of border, 40 px high, so a radius of 20 rounds its ends fully. Changing one of these numbers
// means checking the others.
QString appStyleSheet(const AppThemeData& theme) {
  QString sheet = QStringLiteral(R"(
QWidget { color: @onSurface; }
QToolTip { background: @inverseSurface; color: @onInverseSurface; border: none; border-radius: 4px; padding: 4px 8px; }

/* The focus ring is a border the button always has, clear until it takes focus: its box, sized to the text, stays the same. */
QPushButton[variant="filled"] {
  background: @accent; color: @onAccent; border: 2px solid transparent; border-radius: 20px;
  padding: 8px 22px; font-weight: 600; min-height: 20px;
}
QPushButton[variant="filled"]:hover { background: @accentHover; }
QPushButton[variant="filled"]:pressed { background: @accentPressed; }
QPushButton[variant="filled"]:disabled { background: @onSurfaceFaint; color: @onSurfaceDisabled; }
QPushButton[variant="filled"]:focus { outline: none; border-color: @accentSoft; }

QFrame[card="true"] { background: @surfaceLowest; border: 1px solid @cardBorder; border-radius: 16px; }
QLabel[textRole="title"] { color: @onSurface; font-size: 20px; font-weight: 600; }
QLabel[textRole="headline"] { color: @onSurface; font-size: 40px; font-weight: 700; }
QLabel[textRole="muted"] { color: @onSurfaceVariant; font-size: 14px; }
QLabel[textRole="pill"] {
  color: @accentText; background: @accentSoft; border-radius: 12px; padding: 4px 12px; font-weight: 600;
}
QLabel[textRole="iconTile"] { color: @accentText; background: @accentSoft; border-radius: 16px; }
QLabel[textRole="icon"] { color: @onSurfaceVariant; }
QLabel[textRole="accentIcon"] { color: @accentText; }
QLabel[textRole="accent"] { color: @accentText; }
QLabel[textRole="error"] { color: @error; }
QLabel[textRole="authorized"] { color: @authorized; }
QLabel[textRole="refused"] { color: @refused; }
QLabel[textRole="pending"] { color: @pending; }
QLabel[textRole="warning"] { color: @warning; }
QLabel[textRole="heading"] { color: @onSurface; font-size: 28px; font-weight: 800; }
QLabel[textRole="subheading"] { color: @onSurfaceVariant; font-size: 15px; }
QLabel[textRole="fieldError"] { color: @error; font-size: 12px; }
QLabel[textRole="version"] { color: @onSurfaceVariant; font-size: 12px; }
QLabel[textRole="status"] { color: @onSurface; font-size: 15px; font-weight: 600; }
QLabel[textRole="cardTitle"] { color: @onSurface; font-size: 15px; font-weight: 600; }
QLabel[textRole="cardSubtitle"] { color: @onSurfaceVariant; font-size: 12px; }
QLabel[textRole="avatar"] { color: @onAccent; background: @accent; border-radius: 20px; font-weight: 700; font-size: 16px; }
QLabel[textRole="chevron"] { color: @onSurfaceVariant; }

QFrame#AppToastContent { background: @toastBackground; border: 1px solid @toastOutline; border-radius: 8px; }
QFrame#AppToastContent QLabel { color: @toastText; background: transparent; border: none; }
QFrame#AppToastContent QToolButton { background: transparent; border: none; }

tallora--DesktopTableSearchField {
  background: @surfaceLow; color: @onSurface; border: 1px solid @outlineVariant; border-radius: 10px;
  padding: 6px 6px; min-height: 24px; selection-background-color: @accent; selection-color: @onAccent;
}
tallora--DesktopTableSearchField:focus { border: 1px solid @accent; }
tallora--DesktopTableSearchField:disabled { color: @onSurfaceDisabled; }

QLabel[textRole="fieldLabel"] { color: @onSurfaceVariant; font-size: 13px; font-weight: 600; }
QLineEdit#ProductFormFieldEdit, QPlainTextEdit#ProductFormFieldEdit, QComboBox#ProductFormDropdownBox {
  background: @fieldFill; color: @onSurface; border: 1px solid @outlineVariant; border-radius: 12px;
  padding: 8px 12px; selection-background-color: @accent; selection-color: @onAccent;
}
QLineEdit#ProductFormFieldEdit:focus, QPlainTextEdit#ProductFormFieldEdit:focus, QComboBox#ProductFormDropdownBox:focus { border: 2px solid @accent; }
QComboBox#ProductFormDropdownBox::drop-down { border: none; width: 28px; }
QFrame#CustomerFormDivider { background: @divider; border: none; }
QLineEdit#ProductFormFieldEdit[hasError="true"], QPlainTextEdit#ProductFormFieldEdit[hasError="true"], QComboBox#ProductFormDropdownBox[hasError="true"] { border: 1px solid @error; }
QLineEdit#ProductFormFieldEdit[hasError="true"]:focus, QPlainTextEdit#ProductFormFieldEdit[hasError="true"]:focus, QComboBox#ProductFormDropdownBox[hasError="true"]:focus { border: 2px solid @error; }
QLineEdit#ProductFormFieldEdit:disabled, QComboBox#ProductFormDropdownBox:disabled { border: 1px solid @onSurfaceFaint; }
QLabel#ProductFormFieldMessage { color: @error; font-size: 12px; }
QPushButton[variant="text"] {
  background: transparent; color: @accentText; border: none; border-radius: 20px; padding: 10px 18px; font-weight: 600;
}
QPushButton[variant="text"]:hover { background: @accentFaint; }
QPushButton[variant="text"]:disabled { color: @onSurfaceDisabled; }
QPushButton[variant="tonal"] {
  background: @accentSoft; color: @accentText; border: none; border-radius: 20px; padding: 10px 20px; font-weight: 600;
}
QPushButton[variant="tonal"]:disabled { background: @onSurfaceFaint; color: @onSurfaceDisabled; }
QPushButton[variant="outlined"] {
  background: transparent; color: @accentText; border: 1px solid @outlineVariant; border-radius: 16px;
  padding: 10px 20px; font-weight: 600;
}
QPushButton[variant="outlined"]:hover { background: @accentFaint; }
QPushButton[variant="outlined"]:disabled { color: @onSurfaceDisabled; border-color: @onSurfaceFaint; }
QPushButton[variant="outlined"]:checked { background: @accentSoft; border-color: @accent; }
/* A drop-down's list is a window of its own: the sheet gives it the theme, as the palette of the combo box it
   opens from is the desktop's. */
QComboBox QAbstractItemView {
  background: @surfaceLowest; color: @onSurface; border: 1px solid @outlineVariant;
  selection-background-color: @accent; selection-color: @onAccent; outline: none;
}
/* Read-only text (an XML file, a log) on the theme's surface, never the platform's white. */
QPlainTextEdit, QTextEdit { background: @surfaceLowest; color: @onSurface; }
QPushButton[variant="danger"] {
  background: @danger; color: @onAccent; border: none; border-radius: 20px; padding: 10px 22px; font-weight: 600;
}
QPushButton[variant="danger"]:disabled { background: @onSurfaceFaint; color: @onSurfaceDisabled; }
QToolButton[variant="icon"] { background: transparent; border: none; border-radius: 18px; padding: 6px; }
QToolButton[variant="icon"]:hover { background: @onSurfaceFaint; }
/* A button that opens its menu shows its own icon for it (the three dots), not the style's arrow. */
QToolButton[popupMode="2"]::menu-indicator { image: none; width: 0px; }
QFrame[errorCard="true"] { background: @errorContainer; border-radius: 12px; }
QFrame[errorCard="true"] QLabel { color: @onErrorContainer; background: transparent; }
QFrame[warningCard="true"] { background: @warningSoft; border-radius: 12px; }
QFrame[outlinedBox="true"] { border: 1px solid @outlineVariant; border-radius: 14px; background: transparent; }
QFrame#AppDialogPanel { background: @surfaceLowest; border-radius: 20px; }

QWidget#AppBottomSheetBarrier { background: @barrier; }
QWidget#AppBottomSheet { background: @surfaceLowest; border-top-left-radius: 20px; border-top-right-radius: 20px; }
QFrame#AppBottomSheetHandle { background: @onSurfaceVariant; border-radius: 2px; }

QScrollBar:vertical { background: transparent; width: 10px; margin: 2px; }
QScrollBar::handle:vertical { background: @scrollThumb; border-radius: 3px; min-height: 32px; }
QScrollBar:horizontal { background: transparent; height: 10px; margin: 2px; }
QScrollBar::handle:horizontal { background: @scrollThumb; border-radius: 3px; min-width: 32px; }
QScrollBar::add-line, QScrollBar::sub-line { width: 0; height: 0; }
QScrollBar::add-page, QScrollBar::sub-page { background: transparent; }
QScrollArea { background: transparent; border: none; }
QScrollArea > QWidget > QWidget { background: transparent; }
)");
  // Last, so a colour given by role wins over a look's own.
  sheet += textColorRules();
  // Resolving comes after the append, so the added rules go through the same replacement as the
  // sheet above.
  return AppTheme::resolveStyleSheet(sheet, theme);
}

// Fills the record in order of dependence: the plain colours first, then the palette and the
// sheet, which are both computed from the record as it stands at that moment. A colour set after
// those two calls would be missing from them.
AppThemeData build(bool dark) {
  AppThemeData theme;
  theme.dark = dark;
  theme.scheme = ColorScheme::fromSourceColor(AppTheme::brandBlue, dark);
  theme.pageBackground = dark ? QColor(0x0D, 0x0F, 0x12) : QColor(0xF5, 0xF6, 0xF8);
  // On the dark theme a light grey line would glare: the text colour at 12 %
  // over the page.
  theme.divider = dark ? QColor(0x26, 0x29, 0x2D) : QColor(0xE5, 0xE7, 0xEB);
  theme.toast = dark ? ToastColors{QColor(0x1D, 0x21, 0x27), QColor(0x29, 0x2D, 0x34), QColor(0xE8, 0xEA, 0xED),
                                   QColor(0x75, 0xA7, 0xFF), QColor(0x56, 0x5C, 0x65), QColor(0xA8, 0xAD, 0xB5)}
                     : ToastColors{QColor(0x1C, 0x1E, 0x21), withAlpha(Qt::white, 0.12), QColor(Qt::white),
                                   QColor(0xAF, 0xC8, 0xFF), QColor(0xAD, 0xB1, 0xB8), withAlpha(Qt::white, 0.70)};
  theme.palette = paletteOf(theme);
  // A new colour that the sheet is to use by name has to be set above this line.
  theme.styleSheet = appStyleSheet(theme);
  return theme;
}

}  // namespace

// Built at the first call and kept until the program ends, so callers may hold the reference, and
// later switches between themes cost no rebuilding.
const AppThemeData& AppTheme::light() {
  static const AppThemeData theme = build(false);
  return theme;
}

const AppThemeData& AppTheme::dark() {
  static const AppThemeData theme = build(true);
  return theme;
}

const AppThemeData& AppTheme::forMode(ThemeMode mode) {
  switch (mode) {
    case ThemeMode::light: return light();
    case ThemeMode::dark: return dark();
    // Leaves the switch for the desktop check below, while the two explicit modes return without
    // asking the desktop.
    case ThemeMode::system: break;
  }
  // The desktop is asked again on each call, so the result for the system mode can differ between
  // two calls.
  return systemPrefersDark() ? dark() : light();
}

// Qt 6.4 has no colour-scheme hint: the desktop's palette tells it, and the
// app never replaces the application palette, only its windows' palettes.
bool AppTheme::systemPrefersDark() {
  const QPalette system = QApplication::palette();
  // A window colour darker than the text on it means a dark desktop: lightness 30 under text of
  // 230 gives true, 240 under 20 gives false. Equal values count as light. Giving the application
  // palette the app's own colours would make this read the app's choice instead of the desktop's.
  return system.color(QPalette::Window).lightness() < system.color(QPalette::WindowText).lightness();
}

QString AppTheme::resolveStyleSheet(QString sheet, const AppThemeData& theme) {
  return resolveRoleNames(std::move(sheet), theme);
}

namespace {

// Keeps a widget's "@name" style sheet in the theme the widget shows.
class ThemedStyleSheet : public QObject {
 public:
  // The class has no Q_OBJECT macro, so keepers are searched for by this object name and then cast
  // with static_cast. No other kind of object in the widget tree may carry the name.
  static constexpr const char* kName = "ThemedStyleSheet";

  // The widget is the parent and so owns the keeper, which is deleted with it; that is why a plain
  // pointer back to the widget is enough. Nothing is applied yet: the first sheet arrives through
  // setSheet().
  ThemedStyleSheet(QWidget* widget, QString sheet) : QObject(widget), widget_(widget), sheet_(std::move(sheet)) {
    setObjectName(QLatin1String(kName));
    widget->installEventFilter(this);
  }

  void setSheet(QString sheet) {
    sheet_ = std::move(sheet);
    // Forgetting the last theme forces apply() to run even though the theme is the same; otherwise
    // a new sheet would wait for the next switch.
    dark_.reset();
    apply();
  }

  // Costs little when nothing changed: apply() returns early if the sheet is already resolved for
  // the current theme.
  void refresh() { apply(); }

  bool eventFilter(QObject*, QEvent* event) override {
    const QEvent::Type type = event->type();
    // A new parent can put the widget under a differently themed root, and a widget built before
    // its root was themed catches up when it is shown. Returning false lets the widget handle the
    // event itself as well.
    if (type == QEvent::PaletteChange || type == QEvent::ParentChange || type == QEvent::Show) apply();
    return false;
  }

 private:
  void apply() {
    // Setting a sheet can itself send a palette change to this widget, which comes back here
    // through the filter; the flag stops that second round.
    if (applying_) return;
    const AppThemeData& theme = AppTheme::themeOf(widget_);
    // An empty optional equals neither true nor false, so the first call after setSheet() gets
    // past this test.
    if (dark_ == theme.dark) return;
    // Noted before the sheet is set, so that events sent during the change already find the new
    // value.
    dark_ = theme.dark;
    applying_ = true;
    widget_->setStyleSheet(AppTheme::resolveStyleSheet(sheet_, theme));
    applying_ = false;
  }

  QWidget* widget_;
  QString sheet_;
  std::optional<bool> dark_;
  bool applying_ = false;
};

}  // namespace

namespace {

// Delivers every paint event with the widget it paints noted, so that an icon
// drawn by role while it paints (a button's, a field's) takes that widget's
// theme: two windows may show two themes (the customer display follows the
// desktop, the main window the user's choice).
class PaintScope final : public QObject {
 public:
  static void install() {
    // One filter per application is enough, and a second would deliver paint events once more; the
    // named child of qApp shows that it is already there.
    if (qApp->findChild<QObject*>(QLatin1String(kName), Qt::FindDirectChildrenOnly)) return;
    qApp->installEventFilter(new PaintScope(qApp));
  }

  // Null outside a paint event, which current() takes as the sign to look elsewhere.
  static const QWidget* painting() { return painting_; }

  bool eventFilter(QObject* watched, QEvent* event) override {
    // The event sent again below passes through this same filter. Letting the widget now being
    // delivered through is what ends the recursion and lets it really paint.
    if (event->type() != QEvent::Paint || watched == delivering_ || !watched->isWidgetType()) return false;
    // Delivered again inside the scope; a widget that paints another while it
    // paints (a grab) gets its own widget back after.
    const QPointer<const QWidget> outerWidget = painting_;
    // If A grabs B while painting, B's event saves A here, sets B for its own painting and puts A
    // back afterwards. Both values are saved, as the widget and the delivery mark have to change
    // together.
    QObject* const outerDelivering = delivering_;
    painting_ = static_cast<const QWidget*>(watched);
    delivering_ = watched;
    // The widget paints inside this call, so whatever it draws sees painting_ set to it.
    QCoreApplication::sendEvent(watched, event);
    delivering_ = outerDelivering;
    painting_ = outerWidget;
    // The widget has already painted; true stops the original delivery, which would paint it a
    // second time.
    return true;
  }

 private:
  static constexpr const char* kName = "PaintScope";

  explicit PaintScope(QObject* parent) : QObject(parent) { setObjectName(QLatin1String(kName)); }

  // A QPointer, as a widget may be deleted during a nested paint: it then reads as null and not as
  // a dangling address. The delivery mark beside it is only compared and never dereferenced, so a
  // plain pointer does there.
  static inline QPointer<const QWidget> painting_;
  static inline QObject* delivering_ = nullptr;
};

}  // namespace

// Answers for callers that have no widget to name. The widget being painted comes first, since its
// window need not be the active one; then the active window; and light when there is neither, as
// before the first window is shown.
const AppThemeData& AppTheme::current() {
  if (const QWidget* widget = PaintScope::painting()) return themeOf(widget);
  if (const QWidget* active = QApplication::activeWindow()) return themeOf(active);
  return light();
}

// Themes a root and prepares the whole application for it; adopt() alone does only the part that
// concerns the one window. It may be called again for each theme switch, as the style and the
// paint filter check whether they are already in place.
void AppTheme::apply(QWidget* root, const AppThemeData& theme) {
  AppStyle::install();
  AppInputFilter::install();
  PopupTheme::install();
  PopupPlacement::install();
  PaintScope::install();
  // A styled widget puts back the palette it had when its first sheet came
  // whenever the sheet changes: the palette goes after the sheet, or a theme
  // switched at run time would keep the first theme's colours.
  adopt(root, theme);
  // The sheet gives plain widgets a text colour but no background, so the page colour shows only
  // because the root fills itself with its palette's window colour.
  root->setAutoFillBackground(true);
  // Lists, menus and dialogs already made follow the switch while they exist.
  PopupTheme::refreshAll();
}

void AppTheme::adopt(QWidget* window, const AppThemeData& theme) {
  // The mark has to come first: the sheet and palette set next can send palette changes down the
  // tree, and the keepers there look the theme up through this property. Set last, it would make
  // them resolve against the old theme.
  window->setProperty(kThemeProperty, theme.dark);
  window->setStyleSheet(theme.styleSheet);
  window->setPalette(theme.palette);
  // Screen parts with sheets of their own follow at once, whether or not a
  // palette change reaches them through their own sheets.
  for (QObject* keeper : window->findChildren<QObject*>(QLatin1String(ThemedStyleSheet::kName))) {
    // A part under a nested root with a theme of its own finds that root's mark first and keeps
    // its colours.
    static_cast<ThemedStyleSheet*>(keeper)->refresh();
  }
}

// Gives the widget a sheet written with @names that follows its theme from then on. Calling it
// again replaces the sheet in the existing keeper, so a widget has one keeper however often its
// look changes. A later plain setStyleSheet() on the widget would be overwritten at the next theme
// switch.
void AppTheme::setThemedStyleSheet(QWidget* widget, const QString& sheet) {
  auto* keeper = static_cast<ThemedStyleSheet*>(
      widget->findChild<QObject*>(QLatin1String(ThemedStyleSheet::kName), Qt::FindDirectChildrenOnly));
  // Made with an empty sheet, as setSheet() below both stores the real one and applies it, for new
  // and existing keepers alike.
  if (!keeper) keeper = new ThemedStyleSheet(widget, QString());
  keeper->setSheet(sheet);
}

// Tells whether this very widget was marked, without asking its parents. A light root holds the
// value false, which is still valid, so the test is for presence and not for the value.
bool AppTheme::hasOwnTheme(const QWidget* widget) { return widget->property(kThemeProperty).isValid(); }

// The nearest root a theme was applied to decides (a dialog's parent chain
// leads to it too). A widget's own style sheet may change its own palette, and
// the top-level window around the app's root may never be themed. Outside any
// themed root the text colour tells: light text, dark theme.
const AppThemeData& AppTheme::themeOf(const QWidget* widget) {
  // With a dark main window and a dialog inside it marked light, a button in the dialog meets the
  // dialog's mark first and gets light; without that mark the climb goes on to the window and
  // gives dark.
  for (const QWidget* w = widget; w; w = w->parentWidget()) {
    const QVariant dark = w->property(kThemeProperty);
    if (dark.isValid()) return dark.toBool() ? AppTheme::dark() : AppTheme::light();
  }
  // The widget must not be null, as its palette is read here. Lightness runs from 0 to 255 and is
  // split in the middle: text at 230 gives dark, text at 30 gives light.
  const bool dark = widget->palette().color(QPalette::WindowText).lightness() > 127;
  return dark ? AppTheme::dark() : AppTheme::light();
}

}  // namespace tallora
