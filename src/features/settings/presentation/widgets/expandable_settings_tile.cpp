/*
 * Builds a section row that opens a card beneath itself and removes it again. A click on the
 * header runs toggle(), which either creates the content through buildContent() or deletes it.
 * content_ is both the open card and the expanded flag, so it has to change together with the
 * box's visibility and the chevron. Four sections have cards of their own, and the others share
 * PreferenceSettingsCard.
 */
#include "features/settings/presentation/widgets/expandable_settings_tile.h"

#include "features/settings/presentation/widgets/appearance_settings_card.h"
#include "features/settings/presentation/widgets/assistant_settings_card.h"
#include "features/settings/presentation/widgets/preference_settings_card.h"
#include "features/settings/presentation/widgets/printing_settings_card.h"
#include "presentation/theme/app_theme.h"
#include "presentation/theme/text_style.h"
#include "presentation/theme/theme_roles.h"
#include "presentation/theme/material_icons.h"
#include "presentation/widgets/elided_label.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>

namespace tallora {
namespace {

// Each section's icon, in a colour role on its soft tint.
struct SectionLook {
  char16_t icon;
  ColorRole color;
};

// Pairs a section with its glyph and colour role. The constructor derives the tint behind the
// glyph from the same role, so the two change together.
SectionLook lookOf(SettingsSection section) {
  switch (section) {
    case SettingsSection::printing: return {0xe8ad, ColorRole::accentText};            // print
    case SettingsSection::assistant: return {0xe029, ColorRole::accentText};           // mic
    case SettingsSection::permissions: return {0xe32a, ColorRole::authorized};         // security
    case SettingsSection::notifications: return {0xe7f4, ColorRole::warning};          // notifications
    case SettingsSection::appearance: return {0xe40a, ColorRole::pending};             // palette
    case SettingsSection::locale: return {0xe894, ColorRole::authorized};              // language
    case SettingsSection::security: return {0xe897, ColorRole::refused};               // lock
    case SettingsSection::privacy: return {0xe8e8, ColorRole::onSurfaceVariant};       // verified_user
  }
  // Only for a value outside the enum; the cases above cover every section.
  return {0, ColorRole::onSurfaceVariant};
}

constexpr int kRowHeight = 58;

// Leaves the width alone and raises the height to at least 58: 200 by 40 becomes 200 by 58, while
// 200 by 74 stays as it is.
QSize withRowHeight(QSize size) { return {size.width(), std::max(size.height(), kRowHeight)}; }

// The permissions section: where the device's permissions are managed.
QWidget* permissionsCard() {
  auto* text = new QLabel(
      QStringLiteral("Administra los permisos de Tallora desde los ajustes de privacidad de tu sistema o navegador."));
  text->setObjectName(QStringLiteral("DevicePermissionsSettings"));
  text->setWordWrap(true);
  return text;
}

// A row-sized button: as tall as its texts need (a subtitle that wraps on a
// phone's width adds its second line), never under the row's height. A push
// button's own size hint knows nothing of its layout.
class SectionHeader : public QPushButton {
 public:
  using QPushButton::QPushButton;

  // Both hints read the button's layout, which does not exist until the tile's constructor
  // installs it, so neither may be asked for before that.
  QSize sizeHint() const override { return withRowHeight(layout()->sizeHint()); }
  QSize minimumSizeHint() const override { return withRowHeight(layout()->minimumSize()); }

 protected:
  // The base class is not called, so the push button's usual frame and text are not drawn. The
  // wash is stronger while pressed (alpha 22) than on hover (10), and with neither nothing is
  // painted. The labels lie above it as child widgets.
  void paintEvent(QPaintEvent*) override {
    if (!underMouse() && !isDown()) return;
    QPainter painter(this);
    QColor wash = roleColor(ColorRole::onSurface, this);
    wash.setAlpha(isDown() ? 22 : 10);
    painter.fillRect(rect(), wash);
  }
};

}  // namespace

ExpandableSettingsTile::ExpandableSettingsTile(SettingsSection section, QWidget* parent)
    : QWidget(parent), section_(section) {
  setObjectName(QStringLiteral("ExpandableSettingsTile"));
  const SectionLook look = lookOf(section);
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(0);
  header_ = new SectionHeader(this);
  header_->setObjectName(QStringLiteral("SettingsSectionRow"));
  // The button has no text of its own, so assistive tools get the section's title from here.
  header_->setAccessibleName(settingsSectionTitle(section));
  header_->setCursor(Qt::PointingHandCursor);
  auto* row = new QHBoxLayout(header_);
  // The texts of a one-line row fill its 58 px between these margins.
  row->setContentsMargins(16, 8, 14, 8);
  row->setSpacing(14);
  auto* icon = new QLabel(MaterialIcons::glyph(look.icon), header_);
  icon->setObjectName(QStringLiteral("SettingsMenuIcon"));
  icon->setFont(MaterialIcons::font(20));
  icon->setAlignment(Qt::AlignCenter);
  icon->setFixedSize(36, 36);
  // The first placeholder is the soft tint for the background, the second the role itself for the
  // glyph. The sheet is given role names rather than fixed colours.
  AppTheme::setThemedStyleSheet(icon, QStringLiteral("QLabel#SettingsMenuIcon { background: %1; color: %2; border-radius: 10px; }")
                                          .arg(roleName(softRoleOf(look.color)), roleName(look.color)));
  row->addWidget(icon);
  auto* texts = new QVBoxLayout;
  texts->setSpacing(1);
  auto* title = new ElidedLabel(settingsSectionTitle(section), header_);
  setTextStyle(title, TextStyle::emphasis);
  texts->addWidget(title);
  auto* subtitle = new ElidedLabel(settingsSectionSubtitle(section), header_);
  subtitle->setProperty("textRole", "muted");
  // On a phone's width the subtitle takes a second line rather than lose its end.
  subtitle->setMaximumLines(2);
  texts->addWidget(subtitle);
  row->addLayout(texts, 1);
  chevron_ = new QLabel(MaterialIcons::glyph(MaterialIcons::chevronRight), header_);
  chevron_->setFont(MaterialIcons::font(20));
  chevron_->setProperty("textRole", "icon");
  row->addWidget(chevron_);
  // A click on a label has to reach the header button. The loop only finds labels that already
  // exist, so it comes after the last one is created.
  for (QLabel* label : header_->findChildren<QLabel*>()) label->setAttribute(Qt::WA_TransparentForMouseEvents);
  column->addWidget(header_);

  box_ = new QWidget(this);
  box_->setObjectName(QStringLiteral("SettingsSectionContent"));
  // Has the plain widget paint the background that its style sheet sets.
  box_->setAttribute(Qt::WA_StyledBackground);
  AppTheme::setThemedStyleSheet(box_, QStringLiteral("QWidget#SettingsSectionContent { background: @accentFaint; }"));
  auto* inner = new QVBoxLayout(box_);
  inner->setContentsMargins(18, 14, 18, 16);
  // The box starts hidden, matching a null content_ and the chevron pointing right.
  box_->hide();
  column->addWidget(box_);
  connect(header_, &QAbstractButton::clicked, this, &ExpandableSettingsTile::toggle);
}

// Decides by content_ alone: null means closed, so this call opens the section, and anything else
// closes it.
void ExpandableSettingsTile::toggle() {
  // The deletion is immediate, so a plain pointer taken from content() is no longer valid after
  // closing. Work still running for the card has to hold a QPointer, as the assistant and
  // preference cards do.
  if (content_) {
    // Removed, not hidden: the next opening starts afresh.
    delete content_;
    content_ = nullptr;
    box_->hide();
    chevron_->setText(MaterialIcons::glyph(MaterialIcons::chevronRight));
    return;
  }
  content_ = buildContent();
  // The content is created without a parent and gets one here. That must come before the box is
  // shown, because the cards look up their provider scope from their first show event.
  box_->layout()->addWidget(content_);
  box_->show();
  chevron_->setText(MaterialIcons::glyph(MaterialIcons::expandMore));
}

// Called on each opening and returns a new widget without a parent, which toggle() hands to the
// box. The default covers notifications, locale, security and privacy, the sections that
// preferenceTexts() describes; a new section falls there too and needs texts or a case of its own.
QWidget* ExpandableSettingsTile::buildContent() {
  switch (section_) {
    case SettingsSection::printing: return new PrintingSettingsCard;
    case SettingsSection::assistant: return new AssistantSettingsCard;
    case SettingsSection::permissions: return permissionsCard();
    case SettingsSection::appearance: return new AppearanceSettingsCard;
    default: return new PreferenceSettingsCard(section_);
  }
}

}  // namespace tallora
