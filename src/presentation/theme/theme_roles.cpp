/*
 * Gives each colour role a name for style sheets and a colour in a given theme. A sheet written
 * with names such as "@accentSoft" passes through resolveRoleNames, which puts in the colours
 * roleColor works out from the theme's scheme, the accent and a few tones computed once. The
 * setters at the end work from the other side: they mark a widget with a property that the sheet's
 * selectors can match, then have the style read the sheet again for it.
 */
#include "presentation/theme/theme_roles.h"

#include "presentation/theme/app_theme.h"
#include "presentation/theme/colors.h"
#include "presentation/theme/tonal_palette.h"

#include <QDebug>
#include <QRegularExpression>
#include <QSet>
#include <QStyle>
#include <QVariant>
#include <QWidget>

#include <algorithm>
#include <array>
#include <utility>

namespace tallora {
namespace {

// Ties a role to its spelling; the table is searched by role and by name. A new colour role needs
// an entry here as well as a case in roleColor: without the entry roleName returns an empty string
// and no sheet can use the role.
struct NamedRole {
  ColorRole role;
  const char* name;
};

// Every "@name" a style sheet may use; the layer checks read this list too.
constexpr NamedRole kColorRoles[] = {
    {ColorRole::accent, "@accent"},
    {ColorRole::accentHover, "@accentHover"},
    {ColorRole::accentPressed, "@accentPressed"},
    {ColorRole::accentSoft, "@accentSoft"},
    {ColorRole::accentFaint, "@accentFaint"},
    {ColorRole::accentText, "@accentText"},
    {ColorRole::onAccent, "@onAccent"},
    {ColorRole::onAccentText, "@onAccentText"},
    {ColorRole::accentContainer, "@accentContainer"},
    {ColorRole::onAccentContainer, "@onAccentContainer"},
    {ColorRole::inverseAccentText, "@inverseAccentText"},
    {ColorRole::voiceSecondary, "@voiceSecondary"},
    {ColorRole::voiceTertiary, "@voiceTertiary"},
    {ColorRole::onSurface, "@onSurface"},
    {ColorRole::onSurfaceVariant, "@onSurfaceVariant"},
    {ColorRole::onSurfaceDisabled, "@onSurfaceDisabled"},
    {ColorRole::onSurfaceFaint, "@onSurfaceFaint"},
    {ColorRole::pageBackground, "@pageBackground"},
    {ColorRole::surfaceBase, "@surfaceBase"},
    {ColorRole::surfaceLowest, "@surfaceLowest"},
    {ColorRole::surfaceLow, "@surfaceLow"},
    {ColorRole::surfaceLifted, "@surfaceLifted"},
    {ColorRole::surface, "@surface"},
    {ColorRole::surfaceHighest, "@surfaceHighest"},
    {ColorRole::fieldFill, "@fieldFill"},
    {ColorRole::outline, "@outline"},
    {ColorRole::outlineVariant, "@outlineVariant"},
    {ColorRole::divider, "@divider"},
    {ColorRole::cardBorder, "@cardBorder"},
    {ColorRole::scrollThumb, "@scrollThumb"},
    {ColorRole::barrier, "@barrier"},
    {ColorRole::shadow, "@shadow"},
    {ColorRole::trackInactive, "@trackInactive"},
    {ColorRole::thumbInactive, "@thumbInactive"},
    {ColorRole::paper, "@paper"},
    {ColorRole::paperShadow, "@paperShadow"},
    {ColorRole::inverseSurface, "@inverseSurface"},
    {ColorRole::onInverseSurface, "@onInverseSurface"},
    {ColorRole::error, "@error"},
    {ColorRole::onError, "@onError"},
    {ColorRole::errorContainer, "@errorContainer"},
    {ColorRole::onErrorContainer, "@onErrorContainer"},
    {ColorRole::danger, "@danger"},
    {ColorRole::authorized, "@authorized"},
    {ColorRole::authorizedSoft, "@authorizedSoft"},
    {ColorRole::refused, "@refused"},
    {ColorRole::refusedSoft, "@refusedSoft"},
    {ColorRole::pending, "@pending"},
    {ColorRole::pendingSoft, "@pendingSoft"},
    {ColorRole::warning, "@warning"},
    {ColorRole::warningSoft, "@warningSoft"},
    {ColorRole::success, "@success"},
    {ColorRole::tileGreen, "@tileGreen"},
    {ColorRole::tilePurple, "@tilePurple"},
    {ColorRole::tileOrange, "@tileOrange"},
    {ColorRole::documentCredit, "@documentCredit"},
    {ColorRole::documentCreditTile, "@documentCreditTile"},
    {ColorRole::documentDebit, "@documentDebit"},
    {ColorRole::documentDebitTile, "@documentDebitTile"},
    {ColorRole::documentRetention, "@documentRetention"},
    {ColorRole::documentRetentionTile, "@documentRetentionTile"},
    {ColorRole::documentLiquidation, "@documentLiquidation"},
    {ColorRole::documentLiquidationTile, "@documentLiquidationTile"},
    {ColorRole::documentGuide, "@documentGuide"},
    {ColorRole::documentGuideTile, "@documentGuideTile"},
    {ColorRole::toastBackground, "@toastBackground"},
    {ColorRole::toastOutline, "@toastOutline"},
    {ColorRole::toastText, "@toastText"},
};

// These names carry no "@", as they are property values for selectors to match and not
// placeholders to be replaced.
struct NamedTextRole {
  TextRole role;
  const char* name;
};

constexpr NamedTextRole kTextRoles[] = {
    {TextRole::title, "title"},           {TextRole::headline, "headline"},   {TextRole::muted, "muted"},
    {TextRole::fieldLabel, "fieldLabel"}, {TextRole::pill, "pill"},           {TextRole::iconTile, "iconTile"},
    {TextRole::icon, "icon"},             {TextRole::accentIcon, "accentIcon"}, {TextRole::accent, "accent"},
    {TextRole::error, "error"},           {TextRole::authorized, "authorized"}, {TextRole::refused, "refused"},
    {TextRole::pending, "pending"},       {TextRole::warning, "warning"},     {TextRole::heading, "heading"},
    {TextRole::subheading, "subheading"}, {TextRole::fieldError, "fieldError"}, {TextRole::version, "version"},
    {TextRole::status, "status"},         {TextRole::cardTitle, "cardTitle"}, {TextRole::cardSubtitle, "cardSubtitle"},
    {TextRole::avatar, "avatar"},         {TextRole::chevron, "chevron"},
};

// Hues (OKLCH degrees) of the states that have no scheme colour of their own.
constexpr double kGreenHue = 150.0;
constexpr double kOrangeHue = 55.0;
constexpr double kAmberHue = 80.0;
// Shared by the three status hues, so at one tone they are asked for with the same strength and
// differ by hue.
constexpr double kStatusChroma = 0.16;
constexpr double kDangerHue = 27.0;
constexpr double kDangerChroma = 0.25;

// The values index kHues and the inner arrays in statusTone, so their order must stay that of
// kHues. The last one is the count.
enum StatusHue { kGreen, kOrange, kAmber, kStatusHues };

// A state's colour as text: dark on the light theme's surfaces, light on the
// dark theme's, both well past 4.5:1 on a card and on the state's own tint,
// that tint laid over a sheet's tinted backdrop included.
// Found by a search over the gamut, dear for what is asked on every style
// sheet and paint, and fixed for each theme: worked out once.
QColor statusTone(StatusHue hue, bool dark) {
  static const auto tones = [] {
    constexpr double kHues[kStatusHues] = {kGreenHue, kOrangeHue, kAmberHue};
    std::array<std::array<QColor, kStatusHues>, 2> made;
    for (int h = 0; h < kStatusHues; ++h) {
      // Row 0 is for the light theme and row 1 for the dark one; the index in the return statement
      // relies on it.
      made[0][h] = TonalPalette(kHues[h], kStatusChroma).tone(35);
      made[1][h] = TonalPalette(kHues[h], kStatusChroma).tone(80);
    }
    return made;
  }();
  return tones[dark ? 1 : 0][hue];
}

// Same order as kSources in documentTone; a new kind goes before kDocumentHues and needs its
// source colour there.
enum DocumentHue { kCredit, kDebit, kRetention, kLiquidation, kGuide, kDocumentHues };

// A document kind's glyph (`tile` false) or its tile, in the kind's own hue.
// Tones 40 on 90 (light) and 80 on 30 (dark) are 50 L* apart, which keeps the
// glyph past 4.5:1 on its tile whatever the hue; a translucent tint of a
// bright hue reached only 2:1 on a light page.
QColor documentTone(DocumentHue hue, bool dark, bool tile) {
  static const auto tones = [] {
    constexpr QRgb kSources[kDocumentHues] = {0x30D158, 0xFF9F0A, 0xBF5AF2, 0x0A84FF, 0x12A87A};
    std::array<std::array<QColor, 4>, kDocumentHues> made;
    for (int h = 0; h < kDocumentHues; ++h) {
      // The sources have no alpha byte; fromRgb ignores alpha and makes them opaque.
      const TonalPalette palette = TonalPalette::of(QColor::fromRgb(kSources[h]));
      // Light glyph, light tile, dark glyph, dark tile. The index adds 2 for dark and 1 for a
      // tile, so a dark tile reads entry 3, tone 30.
      made[h] = {palette.tone(40), palette.tone(90), palette.tone(80), palette.tone(30)};
    }
    return made;
  }();
  return tones[hue][(dark ? 2 : 0) + (tile ? 1 : 0)];
}

// One tone for both themes, computed at the first call and kept.
QColor dangerTone() {
  static const QColor tone = TonalPalette(kDangerHue, kDangerChroma).tone(45);
  return tone;
}

// The names longest first, so "@accent" never eats the start of "@accentSoft".
const QList<std::pair<QString, ColorRole>>& namesLongestFirst() {
  static const QList<std::pair<QString, ColorRole>> names = [] {
    QList<std::pair<QString, ColorRole>> list;
    for (const NamedRole& entry : kColorRoles) list.append({QString::fromLatin1(entry.name), entry.role});
    // A name that begins another is shorter, so it lands behind it: "@surfaceLowest" (14
    // characters), then "@surfaceLow" (11), then "@surface" (8).
    std::stable_sort(list.begin(), list.end(),
                     [](const auto& a, const auto& b) { return a.first.size() > b.first.size(); });
    return list;
  }();
  return names;
}

}  // namespace

// Returns the name with its "@", or an empty string for a role the table lacks.
QString roleName(ColorRole role) {
  for (const NamedRole& entry : kColorRoles) {
    if (entry.role == role) return QString::fromLatin1(entry.name);
  }
  return {};
}

// Writes one rule for each colour role, which is what makes setTextColor work. The colours are
// still "@" names, so the text has to pass through resolveRoleNames before Qt can read it.
QString textColorRules() {
  QString rules;
  for (const NamedRole& entry : kColorRoles) {
    const QString name = QString::fromLatin1(entry.name);
    // For accent the selector asks for textColor "accent" and the colour is "@accent".
    rules += QStringLiteral("*[textColor=\"%1\"] { color: %2; }\n").arg(name.mid(1), name);
  }
  return rules;
}

// Picks the background tint that goes with a foreground role. Roles without a pair of their own,
// the accent among them, get the accent's tint.
ColorRole softRoleOf(ColorRole role) {
  switch (role) {
    case ColorRole::authorized: return ColorRole::authorizedSoft;
    case ColorRole::refused: return ColorRole::refusedSoft;
    case ColorRole::pending: return ColorRole::pendingSoft;
    case ColorRole::warning: return ColorRole::warningSoft;
    case ColorRole::error: return ColorRole::errorContainer;
    case ColorRole::onSurface:
    case ColorRole::onSurfaceVariant: return ColorRole::onSurfaceFaint;
    default: return ColorRole::accentSoft;
  }
}

// Works the colour out anew at each call, so it follows the theme it is given. The switch has no
// default label, which lets a compiler warn when a role has no case; a value without one ends in
// an invalid QColor.
QColor roleColor(ColorRole role, const AppThemeData& theme) {
  const ColorScheme& c = theme.scheme;
  // Taken from AppTheme and not from `theme`, so the roles built straight on the accent do not
  // look at the theme passed in.
  const QColor accent = AppTheme::accent();
  const bool dark = theme.dark;
  switch (role) {
    case ColorRole::accent: return accent;
    // The factors are percentages of the HSV brightness: 112 multiplies it by 1.12, so 200 becomes
    // 224, and darker(120) divides it by 1.2, giving about 167.
    case ColorRole::accentHover: return accent.lighter(112);
    case ColorRole::accentPressed: return accent.darker(120);
    case ColorRole::accentSoft: return withAlpha(accent, 0.12);
    case ColorRole::accentFaint: return withAlpha(accent, 0.06);
    case ColorRole::accentText: return c.primary;
    case ColorRole::onAccent: return QColor(Qt::white);
    case ColorRole::onAccentText: return c.onPrimary;
    case ColorRole::accentContainer: return c.primaryContainer;
    case ColorRole::onAccentContainer: return c.onPrimaryContainer;
    case ColorRole::inverseAccentText: return c.inversePrimary;
    case ColorRole::voiceSecondary: return c.secondary;
    case ColorRole::voiceTertiary: return c.tertiary;
    case ColorRole::onSurface: return c.onSurface;
    case ColorRole::onSurfaceVariant: return c.onSurfaceVariant;
    case ColorRole::onSurfaceDisabled: return withAlpha(c.onSurface, 0.38);
    case ColorRole::onSurfaceFaint: return withAlpha(c.onSurface, 0.12);
    case ColorRole::pageBackground: return theme.pageBackground;
    case ColorRole::surfaceBase: return c.surface;
    case ColorRole::surfaceLowest: return c.surfaceContainerLowest;
    case ColorRole::surfaceLow: return c.surfaceContainerLow;
    case ColorRole::surfaceLifted: return c.surfaceContainer;
    case ColorRole::surface: return c.surfaceContainerHigh;
    case ColorRole::surfaceHighest: return c.surfaceContainerHighest;
    // In the dark theme a field has the colour of the `surface` role, in the light theme that of
    // `surfaceLowest`.
    case ColorRole::fieldFill: return dark ? c.surfaceContainerHigh : c.surfaceContainerLowest;
    case ColorRole::outline: return c.outline;
    case ColorRole::outlineVariant: return c.outlineVariant;
    case ColorRole::divider: return theme.divider;
    // In the light theme a card's border is the same as the divider.
    case ColorRole::cardBorder: return dark ? c.outlineVariant : theme.divider;
    case ColorRole::scrollThumb: return withAlpha(c.onSurfaceVariant, 0.45);
    // Black at 82 of 255, about 32 % opaque, whatever the theme.
    case ColorRole::barrier: return QColor(0, 0, 0, 82);
    case ColorRole::shadow: return c.shadow;
    case ColorRole::trackInactive: return dark ? QColor(0x3A, 0x3F, 0x47) : QColor(0xD5, 0xD9, 0xE0);
    case ColorRole::thumbInactive: return dark ? QColor(0x4A, 0x4F, 0x57) : QColor(Qt::white);
    case ColorRole::paper: return QColor(Qt::white);
    case ColorRole::paperShadow: return QColor(0, 0, 0, 40);
    case ColorRole::inverseSurface: return c.inverseSurface;
    case ColorRole::onInverseSurface: return c.onInverseSurface;
    case ColorRole::error: return c.error;
    case ColorRole::onError: return c.onError;
    case ColorRole::errorContainer: return c.errorContainer;
    case ColorRole::onErrorContainer: return c.onErrorContainer;
    case ColorRole::danger: return dangerTone();
    case ColorRole::authorized: return statusTone(kGreen, dark);
    case ColorRole::authorizedSoft: return withAlpha(statusTone(kGreen, dark), 0.14);
    // Refused has no status hue of its own: it shares the scheme's error colour, and its soft form
    // is a tint of the same colour.
    case ColorRole::refused: return c.error;
    case ColorRole::refusedSoft: return withAlpha(c.error, 0.14);
    case ColorRole::pending: return statusTone(kOrange, dark);
    case ColorRole::pendingSoft: return withAlpha(statusTone(kOrange, dark), 0.14);
    case ColorRole::warning: return statusTone(kAmber, dark);
    case ColorRole::warningSoft: return withAlpha(statusTone(kAmber, dark), 0.16);
    case ColorRole::success:
    // Fixed in both themes, unlike `authorized`, whose green changes with the theme.
    case ColorRole::tileGreen: return QColor(0x31, 0xA2, 0x4C);
    case ColorRole::tilePurple: return QColor(0x8E, 0x44, 0xDB);
    case ColorRole::tileOrange: return QColor(0xD9, 0x6C, 0x00);
    case ColorRole::documentCredit: return documentTone(kCredit, dark, false);
    case ColorRole::documentCreditTile: return documentTone(kCredit, dark, true);
    case ColorRole::documentDebit: return documentTone(kDebit, dark, false);
    case ColorRole::documentDebitTile: return documentTone(kDebit, dark, true);
    case ColorRole::documentRetention: return documentTone(kRetention, dark, false);
    case ColorRole::documentRetentionTile: return documentTone(kRetention, dark, true);
    case ColorRole::documentLiquidation: return documentTone(kLiquidation, dark, false);
    case ColorRole::documentLiquidationTile: return documentTone(kLiquidation, dark, true);
    case ColorRole::documentGuide: return documentTone(kGuide, dark, false);
    case ColorRole::documentGuideTile: return documentTone(kGuide, dark, true);
    case ColorRole::toastBackground: return theme.toast.background;
    case ColorRole::toastOutline: return theme.toast.outline;
    case ColorRole::toastText: return theme.toast.text;
  }
  return {};
}

// Goes by the theme of the widget, which need not be the current one.
QColor roleColor(ColorRole role, const QWidget* widget) { return roleColor(role, AppTheme::themeOf(widget)); }

// Replaces every known "@name" in the sheet with its colour in `theme`. The result holds plain
// colours, so a change of theme means resolving the original sheet again.
QString resolveRoleNames(QString sheet, const AppThemeData& theme) {
  // A sheet without names skips the whole search.
  if (!sheet.contains(QLatin1Char('@'))) return sheet;
  for (const auto& [name, role] : namesLongestFirst()) {
    // The check spares working out a colour for a name the sheet does not use.
    if (sheet.contains(name)) sheet.replace(name, cssColor(roleColor(role, theme)));
  }
  // Known names are gone by now, so a match is one the table lacks, such as a misspelt "@acent".
  // It stays in the sheet, and only the first one is looked at.
  static const QRegularExpression leftOver(QStringLiteral("@[A-Za-z]\\w*"));
  const QRegularExpressionMatch unknown = leftOver.match(sheet);
  if (unknown.hasMatch()) {
    // Kept between calls, so a sheet resolved again and again warns once for a name.
    static QSet<QString> reported;
    if (!reported.contains(unknown.captured())) {
      reported.insert(unknown.captured());
      qWarning() << "style sheet names an unknown colour role:" << unknown.captured();
    }
  }
  return sheet;
}

QString textRoleName(TextRole role) {
  for (const NamedTextRole& entry : kTextRoles) {
    if (entry.role == role) return QString::fromLatin1(entry.name);
  }
  return {};
}

// Sets the property that selectors on "textRole" match. It repolishes even when the role is the
// same as before, where setStyleFlag returns early.
void setTextRole(QWidget* widget, TextRole role) {
  widget->setProperty("textRole", textRoleName(role));
  // Qt does not match selectors again when a dynamic property changes; taking the style off and
  // putting it back forces it.
  widget->style()->unpolish(widget);
  widget->style()->polish(widget);
}

void setStyleFlag(QWidget* widget, const char* name, bool on) {
  // A property never set is an invalid QVariant and differs from false, so a first call with false
  // still stores the flag and repolishes.
  if (widget->property(name) == QVariant(on)) return;
  widget->setProperty(name, on);
  widget->style()->unpolish(widget);
  widget->style()->polish(widget);
  // Asks for a repaint as well, for a widget whose own painting depends on the flag.
  widget->update();
}

}  // namespace tallora
