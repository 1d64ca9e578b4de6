#pragma once

#include <QColor>
#include <QString>

class QWidget;

namespace tallora {

struct AppThemeData;

// The colours every screen part names. Style sheets write them as "@name"
// (`AppTheme::setThemedStyleSheet` resolves them in the theme the widget
// shows); code names a `ColorRole`. Each theme fills every role, so a screen
// part never picks a colour of its own and reads in both themes.
enum class ColorRole {
  // The brand blue as a fill (white text on it), its states and tints.
  accent,
  accentHover,
  accentPressed,
  accentSoft,
  accentFaint,
  // The accent as text or an icon on a surface or on accentSoft.
  accentText,
  onAccent,
  // Glyphs on an accentText fill (a voice button while it listens).
  onAccentText,
  // A quiet accent fill (a busy voice button, an avatar's disc) and text on it.
  accentContainer,
  onAccentContainer,
  // The accent as an action's text on an inverseSurface (a snack bar's).
  inverseAccentText,
  // The hues the assistant's voice wave blends with accentText.
  voiceSecondary,
  voiceTertiary,
  // Text and icons on the page and its cards.
  onSurface,
  onSurfaceVariant,
  onSurfaceDisabled,
  onSurfaceFaint,
  // Surfaces, lowest (cards) to highest; surfaceBase sits under them (a
  // panel's fill, the glyph on an onSurface fill).
  pageBackground,
  surfaceBase,
  surfaceLowest,
  surfaceLow,
  // Between surfaceLow and surface: a tile lifted under the pointer.
  surfaceLifted,
  surface,
  surfaceHighest,
  fieldFill,
  outline,
  outlineVariant,
  divider,
  cardBorder,
  scrollThumb,
  barrier,
  // Black in both themes, given an alpha for a drop shadow.
  shadow,
  // A control's track and thumb while it cannot be used (a swipe to confirm).
  trackInactive,
  thumbInactive,
  // Paper is white in both themes: a PDF's page and its thumbnails, with the
  // faint shadow that lifts a page off the desk.
  paper,
  paperShadow,
  inverseSurface,
  onInverseSurface,
  error,
  onError,
  errorContainer,
  onErrorContainer,
  // A destructive action's fill, with onAccent text.
  danger,
  // A document's or a task's state: the colour as text or an icon on a
  // surface, and its soft tint (a pill's background) under that text.
  authorized,
  authorizedSoft,
  refused,
  refusedSoft,
  pending,
  pendingSoft,
  warning,
  warningSoft,
  // A finished task's fill (a success check's disc, a progress bar) with
  // onAccent glyphs, the same in both themes; its tints make the halos.
  success,
  // Fills of the coloured icon tiles that tell apart the rows of a card
  // (with onAccent glyphs, at 3:1 or more; accent is the blue one).
  tileGreen,
  tilePurple,
  tileOrange,
  // The electronic documents' kinds, told apart at a glance: each glyph on
  // its own tile, 4.5:1 or more in either theme.
  documentCredit,
  documentCreditTile,
  documentDebit,
  documentDebitTile,
  documentRetention,
  documentRetentionTile,
  documentLiquidation,
  documentLiquidationTile,
  documentGuide,
  documentGuideTile,
  toastBackground,
  toastOutline,
  toastText,
};

// "@name" of a role, for a themed style sheet.
QString roleName(ColorRole role);
// The faint tint that carries text or an icon in `role` (a pill's or an icon
// square's background): the state's own soft role, else the accent's or a
// neutral one.
ColorRole softRoleOf(ColorRole role);
// The role's colour in `theme`.
QColor roleColor(ColorRole role, const AppThemeData& theme);
// `sheet` with every "@name" in the colours of `theme`.
QString resolveRoleNames(QString sheet, const AppThemeData& theme);
// The colour of a role in the theme `widget` shows. Only for painting (a
// paintEvent runs once the widget sits in its window); anything built ahead
// of that takes a themed style sheet.
QColor roleColor(ColorRole role, const QWidget* widget);

// The app style sheet's rules that give a widget whose "textColor" property
// names a role that role's colour (see `setTextColor`).
QString textColorRules();

// The text looks of the app's style sheet, given to a label as its
// "textRole" property.
enum class TextRole {
  title,
  headline,
  muted,
  fieldLabel,
  pill,
  iconTile,
  icon,
  accentIcon,
  accent,
  error,
  authorized,
  refused,
  pending,
  warning,
  // The sign-in and onboarding screens' own: a page's large heading and the
  // line under it, a field's error, the app's version, a step's status, an
  // account card's title, subtitle, avatar and chevron.
  heading,
  subheading,
  fieldError,
  version,
  status,
  cardTitle,
  cardSubtitle,
  avatar,
  chevron,
};

QString textRoleName(TextRole role);
// Gives `widget` the look of `role`, now or later (the style is re-read).
void setTextRole(QWidget* widget, TextRole role);
// Sets the flag `name` that `widget`'s style sheet selects on
// (`[invalid="true"]`) and has the style read again when it changed.
void setStyleFlag(QWidget* widget, const char* name, bool on);

}  // namespace tallora
